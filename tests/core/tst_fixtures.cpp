// The theater fixtures are the ground truth of the reader tests, so their
// bytes are checked here against the formats by hand.
#include "tests/fixtures/notile.h"
#include "tests/fixtures/sampletheater.h"
#include "tests/fixtures/theaterbuilder.h"

#include <FreeImage.h>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <memory>

using namespace kv::fixtures;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file shows up as a failed
// size comparison rather than an exception.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Copies four bytes in host byte order into an int32. An offset whose four bytes do not all lie
// inside the array yields 0 instead of reading past its end.
int32_t i32At(const QByteArray &bytes, qsizetype offset)
{
    int32_t v = 0;
    if (offset >= 0 && offset + 4 <= bytes.size())
        std::memcpy(&v, bytes.constData() + offset, 4);
    return v;
}

// Reads the same four bytes as i32At and reinterprets their bits as a float, so an out-of-range
// offset gives 0.0f.
float f32At(const QByteArray &bytes, qsizetype offset)
{
    return std::bit_cast<float>(i32At(bytes, offset));
}

using Bitmap = std::unique_ptr<FIBITMAP, decltype(&FreeImage_Unload)>;

// The Bitmap owns the loaded image and unloads it when it goes out of scope. It is null when
// FreeImage cannot load the file, which callers check with QVERIFY before use. The path goes
// through QFile::encodeName because FreeImage_Load takes a local 8-bit name.
Bitmap load(FREE_IMAGE_FORMAT format, const QString &path)
{
    return Bitmap(FreeImage_Load(format, QFile::encodeName(path).constData(), 0), &FreeImage_Unload);
}

// FreeImage counts rows from the bottom.
QRgb pixelAt(FIBITMAP *dib, int x, int rowFromTop)
{
    RGBQUAD c{};
    // With a height of 4, row 0 from the top is scanline 3 and row 3 is scanline 0. rgbReserved
    // carries the alpha channel.
    FreeImage_GetPixelColor(dib, unsigned(x), FreeImage_GetHeight(dib) - 1 - unsigned(rowFromTop), &c);
    return qRgba(c.rgbRed, c.rgbGreen, c.rgbBlue, c.rgbReserved);
}

// Post whose fields tell where it is.
kv::LxPost tellingPost(int x, int y, int width)
{
    // The fields encode the 1-based position: TileOffset is a row-major serial, Palette is x, X1
    // is y and Elevation is -y, so a misplaced post differs in several bytes. For width 32, post
    // (1,2) gets serial 1 + 32 = 33 and elevation -2.
    kv::LxPost p;
    p.TileOffset = x + width * (y - 1);
    p.Elevation = int16_t(-y);
    p.Palette = uint8_t(x);
    p.X1 = uint8_t(y);
    p.X2 = 7;
    return p;
}

} // namespace

// QtTest runs each private slot as a test, and each _data slot supplies the rows its test reads
// with QFETCH. FreeImage is initialised before the first slot and deinitialised after the last.
class TestFixtures : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { FreeImage_Initialise(); }
    void cleanupTestCase() { FreeImage_DeInitialise(); }

    void writesEveryFileOfTheDefaultTheaterWhereTheSimulatorKeepsThem();
    void storesTheDefaultSeaOnceAndPointsEveryEmptySegmentAtIt();
    void placesPostsRowByRowFromTheSegmentsBottomRow();
    void storesReversedSegmentsAtTheOffsetsTheirEntriesName();
    void leavesJunkBytesOutsideEverySegment();
    void givesSharedSegmentsThePostsOfTheStoredOneOnReadBack_data();
    void givesSharedSegmentsThePostsOfTheStoredOneOnReadBack();
    void refusesAMapThatIsNotSquareInWholeSegments_data();
    void refusesAMapThatIsNotSquareInWholeSegments();
    void writesATileSetOfOneBareTileIn41Bytes();
    void writesNamesAreasAndPathsAtTheirOffsets();
    void refusesATileNameItCannotStore();
    void writesAColourMapOf1112BytesWithThePaletteAtOffset28();
    void writesTexturesThatFreeImageReadsAsDds_data();
    void writesTexturesThatFreeImageReadsAsDds();
    void derivesTextureNamesFromTileNames_data();
    void derivesTextureNamesFromTileNames();
    void writesDayAndNightTexturesUnderTheDerivedNames();
    void buildsTheSampleTheaterWithASettingsSectionPointingAtIt();
    void drawsTheNoTilePictureAsAJpeg();
};

void TestFixtures::writesEveryFileOfTheDefaultTheaterWhereTheSimulatorKeepsThem()
{
    QTemporaryDir dir;
    const Theater t = buildDefaultTheater(dir.path());
    QCOMPARE(t.L2Path, dir.filePath(QStringLiteral("terrain/theater.l2")));
    QCOMPARE(t.O2Path, dir.filePath(QStringLiteral("terrain/theater.o2")));
    QCOMPARE(t.MapPath, dir.filePath(QStringLiteral("terrain/theater.map")));
    QCOMPARE(t.TextureBinPath, dir.filePath(QStringLiteral("texture/texture.bin")));
    QCOMPARE(t.DdsFolder, dir.filePath(QStringLiteral("texture/texture/")));
    for (const QString &path : {t.L2Path, t.O2Path, t.MapPath, t.TextureBinPath})
        QVERIFY2(QFile::exists(path), qPrintable(path));
    QCOMPARE(t.MapWidth, 64);
    QCOMPARE(t.Posts.size(), size_t(64 * 64));
    // The expected count is twice a sum of per-set tile counts: one day and one night texture per
    // tile.
    QCOMPARE(t.DdsFiles.size(), 2 * (3 + 4 + 2 + 3));
    QVERIFY(QFile::exists(t.DdsFolder + QStringLiteral("URBN03N.dds")));
}

void TestFixtures::storesTheDefaultSeaOnceAndPointsEveryEmptySegmentAtIt()
{
    QTemporaryDir dir;
    const Theater t = buildDefaultTheater(dir.path());
    const QByteArray o = readAll(t.O2Path);
    // A 64-post map is 4 × 4 segments of 16 × 16 posts, so the O2 file holds 16 four-byte entries.
    QCOMPARE(o.size(), 4 * 4 * 4);
    // Segments (1,1), (2,1) and (1,2) are all sea; the first is stored, the others repeat it.
    const int32_t expected[16] = {0, 0, 1, 2, 0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    // Entries run row by row from the bottom, so entry 1 is segment (2,1) and entry 4 is (1,2).
    // Each expected value is a stored-segment index times 2304 bytes, which leaves 14 stored
    // segments.
    for (int e = 0; e < 16; ++e)
        QCOMPARE(i32At(o, 4 * e), expected[e] * 2304);
    QCOMPARE(readAll(t.L2Path).size(), 14 * 2304);
    // The first post lies in segment (1,1), the sea, and equals a default-constructed LxPost.
    QCOMPARE(t.Posts[0], kv::LxPost{});
}

void TestFixtures::placesPostsRowByRowFromTheSegmentsBottomRow()
{
    QTemporaryDir dir;
    TheaterPlan plan;
    // Width 32 gives 2 × 2 segments: four 4-byte entries and four stored segments, the second one
    // at offset 2304.
    plan.MapWidth = 32;
    plan.PostAt = [](int x, int y) { return tellingPost(x, y, 32); };
    const Theater t = buildTheater(dir.path(), plan);
    const QByteArray l = readAll(t.L2Path);
    const QByteArray o = readAll(t.O2Path);
    QCOMPARE(o.size(), 16);
    QCOMPARE(l.size(), 4 * 2304);
    // A post takes 9 bytes: a 4-byte TileOffset, a 2-byte Elevation, then Palette, X1 and X2. A
    // segment row of 16 posts is 144 bytes, so record 17 starts the second row at offset 144, and
    // 16 × 16 × 9 = 2304 bytes make a segment.
    QCOMPARE(i32At(o, 4), 2304);
    // Post (1,2) is record 17 of the first segment: serial 33, elevation -2, palette 1, X1 2, X2 7.
    QCOMPARE(l.mid(144, 9), QByteArray::fromHex("21000000feff010207"));
    // Post (17,1) opens the second entry's segment; post (17,17) the fourth's.
    QCOMPARE(i32At(l, i32At(o, 4)), 17);
    // 17 + 32 × 16 = 529 is the serial of post (17,17).
    QCOMPARE(i32At(l, i32At(o, 12)), 17 + 32 * 16);
    // Posts is row-major from (1,1): index (y - 1) × 32 + (x - 1) = 32 is post (1,2).
    QCOMPARE(t.Posts[size_t(32)], tellingPost(1, 2, 32));
}

void TestFixtures::storesReversedSegmentsAtTheOffsetsTheirEntriesName()
{
    // postsFrom builds the 32 × 32 array from the callback without writing files. encodePostMap
    // returns the L and O bytes together with the posts a reader would get back.
    const kv::LxArray posts = postsFrom(32, [](int x, int y) { return tellingPost(x, y, 32); });
    PostMapLayout layout;
    layout.Order = SegmentOrder::Reversed;
    const EncodedPostMap map = encodePostMap(posts, 32, layout);
    // With Reversed order, entry e is stored in slot 3 - e, so entry 0 points at 3 × 2304 = 6912
    // and entry 3 at 0.
    for (int e = 0; e < 4; ++e)
        QCOMPARE(i32At(map.O, 4 * e), (3 - e) * 2304);
    QCOMPARE(i32At(map.L, 0), 17 + 32 * 16); // post (17,17) stored first
    QCOMPARE(i32At(map.L, 3 * 2304), 1);
    // No segment is shared here, so reading back through the reordered entries restores the input
    // exactly.
    QCOMPARE(map.ReadBack, posts);
}

void TestFixtures::leavesJunkBytesOutsideEverySegment()
{
    PostMapLayout layout;
    // Leading junk shifts every entry by 100, and trailing junk only adds to the size: 100 + 4 ×
    // 2304 + 50 = 9366 bytes.
    layout.LeadingJunkBytes = 100;
    layout.TrailingJunkBytes = 50;
    const EncodedPostMap map = encodePostMap(kv::LxArray(32 * 32), 32, layout);
    QCOMPARE(map.L.size(), 100 + 4 * 2304 + 50);
    QCOMPARE(i32At(map.O, 0), 100);
    QCOMPARE(i32At(map.O, 12), 100 + 3 * 2304);
    // The first and last bytes of the file are filler, not segment data.
    QCOMPARE(map.L.at(0), char(0xAB));
    QCOMPARE(map.L.back(), char(0xAB));
}

void TestFixtures::givesSharedSegmentsThePostsOfTheStoredOneOnReadBack_data()
{
    QTest::addColumn<SegmentOrder>("order");
    QTest::addColumn<int>("storedEntry");
    QTest::addColumn<int>("repeatingEntry");
    // In entry order the first empty segment met, entry 0, is stored and entry 3 repeats it.
    // Reversed order meets entry 3 first.
    QTest::newRow("entry order") << SegmentOrder::EntryOrder << 0 << 3;
    QTest::newRow("reversed") << SegmentOrder::Reversed << 3 << 0;
}

void TestFixtures::givesSharedSegmentsThePostsOfTheStoredOneOnReadBack()
{
    QFETCH(SegmentOrder, order);
    QFETCH(int, storedEntry);
    QFETCH(int, repeatingEntry);
    // Segments (1,1) and (2,2) are empty but differ in Palette; (2,1) and (1,2) hold tiles.
    const kv::LxArray posts = postsFrom(32, [](int x, int y) {
        kv::LxPost p;
        // Only the off-diagonal segments get tile 5. The diagonal ones keep tile 0 with palette 4
        // on the left and 9 on the right.
        const bool mixed = (x > 16) != (y > 16);
        p.TileOffset = mixed ? 5 : 0;
        p.Palette = uint8_t(x > 16 ? 9 : 4);
        return p;
    });
    PostMapLayout layout;
    layout.ShareEmptySegments = true;
    layout.Order = order;
    layout.LeadingJunkBytes = 10;
    const EncodedPostMap map = encodePostMap(posts, 32, layout);
    // Two tiled segments plus one copy of the empty ones make 3 stored segments. After 10 junk
    // bytes, the stored empty segment lands at offset 10 in either order.
    QCOMPARE(map.StoredSegments, 3);
    QCOMPARE(map.L.size(), 10 + 3 * 2304);
    QCOMPARE(i32At(map.O, 4 * storedEntry), 10);
    QCOMPARE(i32At(map.O, 4 * repeatingEntry), 10);
    // On read-back, both empty segments carry the stored one's palette: 4 from (1,1) in entry
    // order, 9 from (2,2) when reversed.
    const uint8_t storedPalette = storedEntry == 0 ? 4 : 9;
    QCOMPARE(map.ReadBack[0].Palette, storedPalette);               // post (1,1)
    QCOMPARE(map.ReadBack[32 * 32 - 1].Palette, storedPalette);     // post (32,32)
    QCOMPARE(map.ReadBack[16].TileOffset, 5);                       // post (17,1) untouched
}

void TestFixtures::refusesAMapThatIsNotSquareInWholeSegments_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("posts");
    // Width 0, a width that is not a multiple of 16, a negative width, and 255 posts for a 16 × 16
    // map each break the square-in-whole-segments rule.
    QTest::newRow("width 0") << 0 << 0;
    QTest::newRow("width 24") << 24 << 24 * 24;
    QTest::newRow("negative width") << -16 << 256;
    QTest::newRow("one post short") << 16 << 255;
}

void TestFixtures::refusesAMapThatIsNotSquareInWholeSegments()
{
    QFETCH(int, width);
    QFETCH(int, posts);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, encodePostMap(kv::LxArray(size_t(posts)), width));
}

void TestFixtures::writesATileSetOfOneBareTileIn41Bytes()
{
    TilePlan tile;
    tile.Name = QStringLiteral("ABCD.PCX");
    // One set with type byte 4 and one tile. The 41 bytes are an 8-byte header, a 5-byte set
    // header and a 28-byte tile record.
    const QByteArray bin = encodeTextureBin({SetPlan{4, {tile}}});
    QCOMPARE(bin.size(), 41);
    // The header holds an int32 set count of 1 and an int32 taken from encodeTextureBin's second
    // argument, 1 when omitted. Then come the set's int32 tile count and its type byte.
    QCOMPARE(bin.left(13), QByteArray::fromHex("01000000" "01000000" "01000000" "04"));
    QCOMPARE(bin.mid(13, 20), QByteArray("ABCD.PCX") + QByteArray(12, '\0'));
    // The last 8 bytes are the tile's area count and path count, both zero.
    QCOMPARE(bin.mid(33), QByteArray(8, '\0'));
}

void TestFixtures::writesNamesAreasAndPathsAtTheirOffsets()
{
    TilePlan first;
    first.Name = QStringLiteral("MY TILE.PCX");
    first.Areas = {{7, 1200.5f, 10.f, 20.f}};
    first.Paths = {{10, 40.f, 1.f, 2.f, 3.f, 4.f}, {2, 8.f, 5.f, 6.f, 7.f, 8.f}};
    TilePlan second;
    second.Name = QStringLiteral("PAD.PCX");
    second.StoredName = QByteArray("PAD.PCX") + QByteArray(13, ' ');
    const QByteArray bin = encodeTextureBin({SetPlan{1, {first}}, SetPlan{9, {second}}}, 99);

    // tile1 skips the 8-byte file header and the first 5-byte set header. tile2 adds the first
    // tile's 28 fixed bytes, one 16-byte area, two 24-byte paths and the second set header: 13 +
    // 28 + 16 + 48 + 5 = 110.
    const int tile1 = 8 + 5;
    const int tile2 = tile1 + 28 + 16 + 2 * 24 + 5;
    QCOMPARE(bin.size(), tile2 + 28);
    QCOMPARE(i32At(bin, 4), 99);
    // The space in the name is stored as a NUL, and the 20-byte field is NUL-padded.
    QCOMPARE(bin.mid(tile1, 20), QByteArray("MY\0TILE.PCX", 11) + QByteArray(9, '\0'));
    QCOMPARE(i32At(bin, tile1 + 20), 1);
    QCOMPARE(i32At(bin, tile1 + 24), 2);
    // Areas start at byte 28 of the record as an int32 and three floats, so the third float, 20.f,
    // is at +40. Paths start at +44 after the single area, 24 bytes each.
    QCOMPARE(i32At(bin, tile1 + 28), 7);
    QCOMPARE(f32At(bin, tile1 + 32), 1200.5f);
    QCOMPARE(f32At(bin, tile1 + 40), 20.f);
    // These are the second path's int32 at +0 and its last float at +20.
    QCOMPARE(i32At(bin, tile1 + 44 + 24), 2);
    QCOMPARE(f32At(bin, tile1 + 44 + 24 + 20), 8.f);
    // The second set's header is its tile count 1 and then type byte 9, right before its tile.
    QCOMPARE(i32At(bin, tile2 - 5), 1);
    QCOMPARE(bin.at(tile2 - 1), char(9));
    // StoredName replaces the encoding of Name, so its trailing spaces are written as given rather
    // than as NULs.
    QCOMPARE(bin.mid(tile2, 20), *second.StoredName);
}

void TestFixtures::refusesATileNameItCannotStore()
{
    TilePlan tile;
    // Twenty characters plus the appended X make 21, one more than the 20-byte name field.
    tile.Name = QStringLiteral("A NAME OF 21 CHARS..");
    tile.Name += QLatin1Char('X');
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, encodeTextureBin({SetPlan{4, {tile}}}));
    // U+0416 lies outside Latin-1, so it has no single-byte form.
    tile.Name = QStringLiteral("\u0416ABC.PCX");
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, encodeTextureBin({SetPlan{4, {tile}}}));
}

void TestFixtures::writesAColourMapOf1112BytesWithThePaletteAtOffset28()
{
    QTemporaryDir dir;
    TheaterPlan plan = defaultTheaterPlan(64);
    // Palette entries are four bytes each from offset 28, so entry 5 sits at 28 + 20 = 48 and
    // entry 255 at 28 + 1020 = 1048. The palette ends at 1052, where the block widths follow.
    plan.ColorMap.Palette[5] = {10, 20, 30, 40};
    plan.ColorMap.Palette[255] = {1, 2, 3, 4};
    plan.ColorMap.Latitude = 38.25f;
    const Theater t = buildTheater(dir.path(), plan);
    const QByteArray map = readAll(t.MapPath);
    QCOMPARE(map.size(), 1112);
    QCOMPARE(f32At(map, 0), 820.21f);
    QCOMPARE(map.mid(48, 4), QByteArray::fromHex("0a141e28"));
    QCOMPARE(map.mid(1048, 4), QByteArray::fromHex("01020304"));
    QCOMPARE(i32At(map, 1052), 16); // L0 width in blocks
    QCOMPARE(i32At(map, 1068), 4);  // L2 width in blocks
    // Latitude fills the last four bytes, 1108 to 1111.
    QCOMPARE(f32At(map, 1108), 38.25f);
}

void TestFixtures::writesTexturesThatFreeImageReadsAsDds_data()
{
    QTest::addColumn<DdsFormat>("format");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // Square, wide and tall sizes in both formats catch a swapped width and height.
    QTest::newRow("32-bit square") << DdsFormat::Bgra32 << 16 << 16;
    QTest::newRow("32-bit wide") << DdsFormat::Bgra32 << 8 << 4;
    QTest::newRow("24-bit square") << DdsFormat::Bgr24 << 16 << 16;
    QTest::newRow("24-bit tall") << DdsFormat::Bgr24 << 4 << 8;
}

void TestFixtures::writesTexturesThatFreeImageReadsAsDds()
{
    QFETCH(DdsFormat, format);
    QFETCH(int, width);
    QFETCH(int, height);
    const bool alpha = format == DdsFormat::Bgra32;
    // The top colour is half transparent only where the format keeps alpha.
    const QRgb top = qRgba(200, 30, 10, alpha ? 128 : 255);
    const QRgb bottom = qRgb(10, 100, 220);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("T.dds"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Rows with y < height / 2 take the top colour; for height 4 those are rows 0 and 1.
        file.write(encodeDds(width, height, [&](int, int y) { return y < height / 2 ? top : bottom; }, format));
    }
    // FreeImage_GetFileType inspects the file's header, so this checks that the file identifies
    // itself as DDS, not only that it decodes.
    QCOMPARE(FreeImage_GetFileType(QFile::encodeName(path).constData(), 0), FIF_DDS);
    const Bitmap dib = load(FIF_DDS, path);
    QVERIFY(dib);
    QCOMPARE(int(FreeImage_GetWidth(dib.get())), width);
    QCOMPARE(int(FreeImage_GetHeight(dib.get())), height);
    QCOMPARE(int(FreeImage_GetBPP(dib.get())), alpha ? 32 : 24);
    // 24-bit pixels have no alpha, so 0xff is forced into the alpha byte before comparing with the
    // opaque expected colours.
    const auto opaque = [alpha](QRgb c) { return alpha ? c : (c | 0xff000000u); };
    QCOMPARE(opaque(pixelAt(dib.get(), 0, 0)), top);
    QCOMPARE(opaque(pixelAt(dib.get(), width - 1, height - 1)), bottom);
}

void TestFixtures::derivesTextureNamesFromTileNames_data()
{
    QTest::addColumn<QString>("tile");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("night");
    QTest::newRow("extension") << "WATR01.PCX" << "WATR01.dds" << "WATR01N.dds";
    // Surrounding spaces are dropped and the last four characters are removed, then ".dds" or
    // "N.dds" is appended. A nine-letter name keeps five letters, and a four-character name leaves
    // an empty stem.
    QTest::newRow("nine characters padded") << "ABCDEFGHI           " << "ABCDE.dds" << "ABCDEN.dds";
    QTest::newRow("letter case kept") << "  Mixed.Pcx" << "Mixed.dds" << "MixedN.dds";
    QTest::newRow("four characters") << "ABCD" << ".dds" << "N.dds";
}

void TestFixtures::derivesTextureNamesFromTileNames()
{
    QFETCH(QString, tile);
    QFETCH(QString, day);
    QFETCH(QString, night);
    QCOMPARE(ddsFileName(tile, false), day);
    QCOMPARE(ddsFileName(tile, true), night);
}

void TestFixtures::writesDayAndNightTexturesUnderTheDerivedNames()
{
    QTemporaryDir dir;
    TheaterPlan plan;
    plan.MapWidth = 16;
    // TextureSize 4 makes every texture 4 × 4 pixels.
    plan.TextureSize = 4;
    plan.DdsRelFolder = QStringLiteral("DDS");
    TilePlan lit;
    lit.Name = QStringLiteral("Lit01.pcx");
    lit.DayColor = qRgb(1, 2, 3);
    lit.NightColor = qRgb(200, 150, 100);
    TilePlan missing;
    missing.Name = QStringLiteral("GONE.PCX");
    // WriteDay false leaves out only the day texture, so GONE gets a night file but no day file.
    missing.WriteDay = false;
    plan.Sets = {SetPlan{9, {lit, missing}}};
    const Theater t = buildTheater(dir.path(), plan);

    QCOMPARE(t.DdsFolder, dir.filePath(QStringLiteral("DDS/")));
    // DdsFiles lists the files written, day before night for each tile, in plan order.
    QCOMPARE(t.DdsFiles, QStringList({t.DdsFolder + "Lit01.dds", t.DdsFolder + "Lit01N.dds", t.DdsFolder + "GONEN.dds"}));
    QVERIFY(!QFile::exists(t.DdsFolder + "GONE.dds"));
    const Bitmap night = load(FIF_DDS, t.DdsFolder + "Lit01N.dds");
    QVERIFY(night);
    QCOMPARE(int(FreeImage_GetWidth(night.get())), 4);
    // The bottom-right pixel holds the tile's NightColor, not its DayColor.
    QCOMPARE(pixelAt(night.get(), 3, 3), qRgb(200, 150, 100));
}

void TestFixtures::buildsTheSampleTheaterWithASettingsSectionPointingAtIt()
{
    QTemporaryDir dir;
    const Theater t = buildTheater(dir.path(), sampleTheaterPlan());
    // 1024 bytes are 256 four-byte entries, a 16 × 16 grid of segments.
    QCOMPARE(readAll(t.O2Path).size(), 1024);
    const qsizetype lSize = readAll(t.L2Path).size();
    // The L2 file must hold a whole number of 2304-byte segments.
    QCOMPARE(lSize % 2304, 0);
    QVERIFY(lSize < 256 * 2304); // the open sea is stored once
    const QByteArray bin = readAll(t.TextureBinPath);
    QCOMPARE(i32At(bin, 0), 8);
    QCOMPARE(bin.at(12), char(1)); // the first set is water
    QCOMPARE(i32At(readAll(t.MapPath), 1068), 16);

    // hills needs some post above 3000. coast starts true and turns false at the first post with
    // TileOffset 0 whose elevation is not 0.
    bool hills = false, coast = true;
    for (const kv::LxPost &p : t.Posts) {
        hills = hills || p.Elevation > 3000;
        coast = coast && (p.TileOffset != 0 || p.Elevation == 0);
    }
    QVERIFY(hills);
    QVERIFY(coast);

    const Bitmap tile = load(FIF_DDS, t.DdsFolder + "URBAN01.dds");
    QVERIFY(tile);
    QCOMPARE(int(FreeImage_GetWidth(tile.get())), 64);

    // The section uses CRLF line ends and paths in the local 8-bit encoding, and DDS_PATH keeps
    // the folder's trailing slash.
    const QByteArray ini = settingsFilesSection(t);
    QCOMPARE(ini, QByteArray("[FILES]\r\nL2_FILE=") + QFile::encodeName(t.L2Path) + "\r\nBIN_FILE="
                      + QFile::encodeName(t.TextureBinPath) + "\r\nMAP_FILE=" + QFile::encodeName(t.MapPath)
                      + "\r\nDDS_PATH=" + QFile::encodeName(t.DdsFolder) + "\r\n");
}

void TestFixtures::drawsTheNoTilePictureAsAJpeg()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("NoTile.jpg"));
    writeNoTilePicture(path);
    QCOMPARE(FreeImage_GetFileType(QFile::encodeName(path).constData(), 0), FIF_JPEG);
    const Bitmap dib = load(FIF_JPEG, path);
    QVERIFY(dib);
    QCOMPARE(int(FreeImage_GetWidth(dib.get())), 64);
    QCOMPARE(int(FreeImage_GetHeight(dib.get())), 64);
    // The qGray thresholds leave a margin for JPEG loss on both sides.
    QVERIFY(qGray(pixelAt(dib.get(), 32, 32)) < 100); // on the cross
    QVERIFY(qGray(pixelAt(dib.get(), 32, 12)) > 130); // grey field
    // No leftover ".part" file may remain beside the picture.
    QVERIFY(!QFile::exists(path + QStringLiteral(".part")));
}

QTEST_GUILESS_MAIN(TestFixtures)
#include "tst_fixtures.moc"
