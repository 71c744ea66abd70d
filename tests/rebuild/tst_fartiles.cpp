// The tile-code run with L3 to L5 and the far tiles, on theaters 128 posts
// wide whose tiles have solid-colour textures: the far-tile numbering, the
// level fields, both far-tile files read back far tile by far tile with
// FreeImage, batches, workers, refusals, and that a failure or a stop
// changes no file.
#include "core/numtext.h"
#include "core/postmapfile.h"
#include "core/texturebin.h"
#include "platform/fileerror.h"
#include "rebuild/fartiles.h"
#include "rebuild/rebuildruns.h"
#include "rebuild/theaterbuilder.h"
#include "tests/fixtures/levelpairs.h"
#include "tests/fixtures/sampletheater.h"
#include "tests/fixtures/theaterbuilder.h"
#include "tests/support/failingdisk.h"

#include <FreeImage.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <memory>

using namespace kv::rebuild;
using kv::LxPost;

namespace {

// Records what the run reports. Each KeepResponsive call counts as a wait, and StopRequested turns
// true once stopAfterWaits waits have passed; it never does while stopAfterWaits is -1.
struct Report : BuilderReport {
    QStringList statuses, times;
    QString counter;
    int waits = 0;
    int stopAfterWaits = -1;
    void SetPB1_Max(int32_t) override {}
    void SetPB1_val(int32_t) override {}
    void Increase_PBs() override {}
    void SetStatus(const QString &t) override { statuses << t; }
    void SetCounter(const QString &t) override { counter = t; }
    void SetTimeLeft(const QString &t) override { times << t; }
    void KeepResponsive() override { ++waits; }
    bool StopRequested() const override { return stopAfterWaits >= 0 && waits >= stopAfterWaits; }
};

QRgb dayColour(int tile)
{
    // Every channel stays within 0 to 255 for tiles 0 to 15, e.g. tile 15 is (240, 15, 40). The
    // night colours differ, so a swapped day and night file would fail the checks.
    return qRgb(tile * 16, 255 - tile * 16, (tile * 88) % 256);
}

QRgb nightColour(int tile)
{
    return qRgb((tile * 40) % 256, tile * 8, 200 - tile * 8);
}

// Sixteen tiles of solid colours, tile numbers 0 to 15.
struct Fixture {
    QTemporaryDir dir;
    kv::fixtures::Theater theater;
    QString terrain, textures;
    kv::TileIndex index;
    explicit Fixture(std::function<LxPost(int, int)> post)
    {
        // A theater 128 posts wide whose posts come from the given function, with one set of
        // sixteen tiles Tile00.dds to Tile15.dds in solid colours.
        kv::fixtures::TheaterPlan plan = kv::fixtures::defaultTheaterPlan(128);
        plan.Posts.clear();
        plan.PostAt = std::move(post);
        plan.Layout.ShareEmptySegments = true;
        kv::fixtures::SetPlan set{4, {}};
        for (int t = 0; t < 16; ++t) {
            kv::fixtures::TilePlan tile;
            tile.Name = QStringLiteral("Tile%1.dds").arg(t, 2, 10, QLatin1Char('0'));
            tile.DayColor = dayColour(t);
            tile.NightColor = nightColour(t);
            set.Tiles.push_back(tile);
        }
        plan.Sets = {set};
        theater = kv::fixtures::buildTheater(dir.path(), plan);
        // terrain and textures are the folders of the L2 file and of the texture bin, each ending
        // in a separator so file names can be appended directly.
        terrain = QFileInfo(theater.L2Path).absolutePath() + QLatin1Char('/');
        textures = QFileInfo(theater.TextureBinPath).absolutePath() + QLatin1Char('/');
        // The tile index read from the texture bin is where the far-tile run looks up each tile's
        // textures.
        index = kv::OpenBinFile(theater.TextureBinPath, theater.DdsFolder, {}).Index;
    }
    RunInput input() const { return RunInput{theater.MapWidth, theater.Posts, terrain, theater.L2Path, theater.O2Path}; }
    FarTileInput far(int workers = 0, int32_t size = 32) const
    {
        // Workers 0 and size 32 are what every test gets unless it asks for other values.
        return FarTileInput{size, textures, theater.DdsFolder, index, QString(), workers};
    }
    void run(int workers = 0, int32_t size = 32)
    {
        Report r;
        const FarTileInput f = far(workers, size);
        runTileCodes(input(), r, &f);
    }
    kv::PostMap level(int k) const
    {
        return kv::readLxPair(terrain + QStringLiteral("theater.l%1").arg(k), terrain + QStringLiteral("theater.o%1").arg(k));
    }
    QByteArray farFile(bool night = false) const
    {
        QFile f(textures + (night ? "fartilesN.dds" : "fartiles.dds"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // x and y count from 1 with rows of 128 posts, so post (1,1) is index 0 and (1,2) is index
    // 128.
    const LxPost &l2(int x, int y) const { return theater.Posts[std::size_t(x + 128 * (y - 1) - 1)]; }
};

LxPost allZero(int, int)
{
    return {};
}

// Every post a tile of its own position; the lower-left 16 × 16 is sea.
LxPost varied(int x, int y)
{
    // Outside the sea, tile numbers (3x + 5y) mod 16 span 0 to 15, and every other field varies
    // with position.
    if (x <= 16 && y <= 16)
        return {};
    return LxPost{(x * 3 + y * 5) % 16, int16_t(x + y), uint8_t(x % 9), uint8_t(y % 4), uint8_t((x * y) % 5)};
}

using Bitmap = std::unique_ptr<FIBITMAP, decltype(&FreeImage_Unload)>;

// Far tile n of a far-tile file as FreeImage reads it: "DDS ", the file's
// header and the far tile's data.
Bitmap decode(const QByteArray &file, int n, int size)
{
    // A far tile takes size × size / 2 bytes after the 124-byte file header: at size 32, far tile
    // 2 starts at 124 + 1024 and runs 512 bytes. Prefixing DDS and the shared header turns that
    // slice into a one-image file.
    QByteArray dds = "DDS " + file.left(124) + file.mid(124 + qsizetype(n) * size * size / 2, size * size / 2);
    FIMEMORY *memory = FreeImage_OpenMemory(reinterpret_cast<BYTE *>(dds.data()), DWORD(dds.size()));
    // The loaded bitmap holds its own pixels, so the memory stream over dds can be closed before
    // returning.
    Bitmap dib(FreeImage_LoadFromMemory(FIF_DDS, memory, 0), &FreeImage_Unload);
    FreeImage_CloseMemory(memory);
    return dib;
}

// The colour at column x, row y from the top.
QRgb pixel(const Bitmap &dib, int x, int y)
{
    RGBQUAD q{};
    // FreeImage counts rows from the bottom, so row y from the top is height − 1 − y.
    FreeImage_GetPixelColor(dib.get(), unsigned(x), FreeImage_GetHeight(dib.get()) - 1 - unsigned(y), &q);
    return qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

bool near(QRgb a, QRgb b)
{
    // A tolerance of 8 per channel absorbs the loss from the DXT1 compression the header names.
    return std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 && std::abs(qBlue(a) - qBlue(b)) <= 8;
}

// Every cell of far tile n shows the day (night) colour of its L2 post.
void checkFarTile(const Fixture &f, int n, int size = 32)
{
    const FarTileEntry &e = modTheaterBuilder().FarTiles[std::size_t(n)];
    // A far tile at level L covers s × s L2 posts with s = 2^(L−2), each drawn as a square cell of
    // size / s pixels: level 3 gives s = 2 and cells of 16 at size 32, and level 5 gives s = 8 and
    // cells of 4.
    const int s = 1 << (e.Level - 2), cell = size / s;
    for (bool night : {false, true}) {
        const Bitmap dib = decode(f.farFile(night), n, size);
        QVERIFY(dib);
        QCOMPARE(int(FreeImage_GetWidth(dib.get())), size);
        for (int u = 0; u < s * s; ++u) {
            // Far-tile entries hold 1-based L2 post numbers, hence the minus one.
            const int tile = f.theater.Posts[std::size_t(e.Tiles[std::size_t(u)]) - 1].TileOffset;
            // Cells run left to right and then upward from the bottom row, sampled at their
            // centres: with s = 2 and cells of 16, cell 0 is read at column 8, row 24 from the
            // top.
            const int x = (u % s) * cell + cell / 2, y = (s - 1 - u / s) * cell + cell / 2;
            const QRgb want = night ? nightColour(tile) : dayColour(tile);
            if (!near(pixel(dib, x, y), want))
                QFAIL(qPrintable(QStringLiteral("far tile %1 cell %2 (%3): %4 instead of %5").arg(n).arg(u + 1)
                                     .arg(night ? "night" : "day").arg(pixel(dib, x, y), 0, 16).arg(want, 0, 16)));
        }
    }
}

} // namespace

class TstFarTiles : public QObject {
    Q_OBJECT
private slots:
    // FreeImage is initialised once, before any test decodes a file.
    void initTestCase() { FreeImage_Initialise(); }
    void anAllZeroMapGivesThreeSharedFarTiles();
    void oneNonZeroPostGetsItsOwnFarTileBeforeTheShared();
    void newLevelsCopyTheNorthEastPostExistingOnesKeepTheirFields();
    void theFilesHoldTheHeaderAndEveryFarTileInNumberOrder();
    void batchesOf2000GiveTheSameFilesForOneWorkerOrMany();
    void theSampleTheaterGivesFarTilesFreeImageReads();
    void theWholeRunBarCountsTheCoarseLevels();
    void theFarTileSizeIsAMultipleOf8From8To256_data();
    void theFarTileSizeIsAMultipleOf8From8To256();
    void tilesWithoutTexturesAreRefusedBeforeAnythingIsWritten();
    void theRefusalNamesTwentyTilesAndCountsTheRest();
    void aFailureOrAStopChangesNoFile_data();
    void aFailureOrAStopChangesNoFile();
    void theEstimateReadsInHoursAndMinutes_data();
    void theEstimateReadsInHoursAndMinutes();
};

void TstFarTiles::anAllZeroMapGivesThreeSharedFarTiles()
{
    Fixture f(allZero);
    f.run();
    const TheaterBuilder &b = modTheaterBuilder();
    // With every post zero, each level from L3 to L5 needs only one far tile, shared by all its
    // posts: 3 in all, numbered by level.
    QCOMPARE(b.FarTileCount, 3);
    QCOMPARE(b.FarTiles.size(), std::size_t(4)); // and the spare entry
    for (int n = 0; n < 3; ++n) {
        QCOMPARE(b.FarTiles[std::size_t(n)].Level, n + 3);
        // Level n + 3 covers 4, 16 and 64 L2 posts for n = 0, 1 and 2.
        QCOMPARE(b.FarTiles[std::size_t(n)].Tiles.size(), std::size_t(4 << (2 * n)));
        const kv::PostMap m = f.level(n + 3);
        for (const LxPost &p : m.LxArr)
            QCOMPARE(p.TileOffset, n);
        QCOMPARE(QFileInfo(f.terrain + QStringLiteral("theater.l%1").arg(n + 3)).size(), qint64(2304));
    }
    QCOMPARE(b.FarTiles[3].Tiles.size(), std::size_t(0));
    // The header plus three far tiles of 32 × 32 / 2 = 512 bytes, in each file.
    QCOMPARE(f.farFile().size(), 124 + 3 * 512);
    QCOMPARE(f.farFile(true).size(), 124 + 3 * 512);
    // Far tile 2 is the level-5 one, with 64 cells to compare.
    checkFarTile(f, 2);
}

void TstFarTiles::oneNonZeroPostGetsItsOwnFarTileBeforeTheShared()
{
    // Only post (1,1) has a tile other than 0, so at each coarse level the post covering it
    // differs from all the others.
    Fixture f([](int x, int y) { return x == 1 && y == 1 ? LxPost{5, 0, 0, 0, 0} : LxPost{}; });
    f.run();
    const TheaterBuilder &b = modTheaterBuilder();
    QCOMPARE(b.FarTileCount, 6);
    // The first far tile covers L2 posts 1, 2, 129 and 130, the 2 × 2 corner block that holds the
    // odd post.
    QCOMPARE(b.FarTiles[0].Tiles, (std::vector<int32_t>{1, 2, 129, 130}));
    const kv::PostMap l3 = f.level(3), l4 = f.level(4), l5 = f.level(5);
    // At each level the corner post gets its own far tile first and every other post shares the
    // next one: L3 uses 0 and 1, L4 uses 2 and 3, L5 uses 4 and 5.
    QCOMPARE(l3.LxArr[0].TileOffset, 0);
    QCOMPARE(l3.LxArr[1].TileOffset, 1);
    QCOMPARE(l3.LxArr.back().TileOffset, 1);
    QCOMPARE(l4.LxArr[0].TileOffset, 2);
    QCOMPARE(l4.LxArr[1].TileOffset, 3);
    QCOMPARE(l5.LxArr[0].TileOffset, 4);
    QCOMPARE(l5.LxArr[1].TileOffset, 5);
    QCOMPARE(b.FarTiles[4].Level, 5);
    QCOMPARE(b.FarTiles[4].Tiles.size(), std::size_t(64));
    checkFarTile(f, 0);
    checkFarTile(f, 4);
}

void TstFarTiles::newLevelsCopyTheNorthEastPostExistingOnesKeepTheirFields()
{
    Fixture f(varied);
    // A level-4 pair already exists with its own fields and tile number 999; level 3 is made new.
    kv::fixtures::writeLevelPair(f.terrain, 4, 128, [](int x, int y) {
        return LxPost{999, int16_t(-x - y), 7, uint8_t(x % 3), uint8_t(y % 3)};
    });
    f.run();
    const kv::PostMap l3 = f.level(3), l4 = f.level(4);
    for (int y = 1; y <= 64; ++y)
        for (int x = 1; x <= 64; ++x) {
            // Each new L3 post copies every field of the L2 post at (2x, 2y) of its 2 × 2 block
            // except the tile number, which becomes its far-tile number.
            LxPost want = f.l2(2 * x, 2 * y);
            want.TileOffset = l3.LxArr[std::size_t(x - 1 + 64 * (y - 1))].TileOffset;
            QCOMPARE(l3.LxArr[std::size_t(x - 1 + 64 * (y - 1))], want);
        }
    for (int y = 1; y <= 32; ++y)
        for (int x = 1; x <= 32; ++x) {
            const LxPost &p = l4.LxArr[std::size_t(x - 1 + 32 * (y - 1))];
            // Existing L4 posts keep their other fields; only the tile number is replaced, and it
            // must name a level-4 far tile.
            QCOMPARE(p, (LxPost{p.TileOffset, int16_t(-x - y), 7, uint8_t(x % 3), uint8_t(y % 3)}));
            QCOMPARE(modTheaterBuilder().FarTiles[std::size_t(p.TileOffset)].Level, 4);
        }
}

void TstFarTiles::theFilesHoldTheHeaderAndEveryFarTileInNumberOrder()
{
    Fixture f(varied);
    f.run(0, 64);
    const int count = modTheaterBuilder().FarTileCount;
    const QByteArray day = f.farFile();
    // At size 64 each far tile takes 64 × 64 / 2 = 2048 bytes after the header.
    QCOMPARE(day.size(), 124 + count * 64 * 64 / 2);
    const uint32_t words[] = {124, 0x81007, 64, 64, 2048};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(qFromLittleEndian<uint32_t>(day.constData() + 4 * i), words[i]);
    QCOMPARE(day.mid(72, 12), QByteArray::fromHex("20000000" "04000000") + "DXT1");
    QCOMPARE(qFromLittleEndian<uint32_t>(day.constData() + 104), 0x1000u);
    QCOMPARE(day.left(124), farTileHeader(64));
    QCOMPARE(day.left(124).count('\0'), 124 - 14); // every other byte 0
    // The first, second, middle and last far tiles are decoded and checked cell by cell.
    for (int n : {0, 1, count / 2, count - 1})
        checkFarTile(f, n, 64);
}

void TstFarTiles::batchesOf2000GiveTheSameFilesForOneWorkerOrMany()
{
    // No sea: 4096 + 1024 + 256 far tiles, three batches.
    Fixture f([](int x, int y) { return LxPost{(x + 7 * y) % 15 + 1, 0, 0, 0, 0}; });
    Report r;
    const FarTileInput one = f.far(1);
    // One worker first; the files it writes become the reference for the run with four workers.
    runTileCodes(f.input(), r, &one);
    // Tile numbers 1 to 15 leave no post sharing: 64 × 64 + 32 × 32 + 16 × 16 = 5376 far tiles.
    // Batches of 2000 split them into 2000, 2000 and 1376, hence three compress statuses.
    QCOMPARE(modTheaterBuilder().FarTileCount, 5376);
    QCOMPARE(r.statuses.count("Compressing DDS images, please be patient..."), 3);
    QCOMPARE(r.statuses.last(), QStringLiteral("Making the fartiles, please be patient..."));
    QCOMPARE(r.times.size(), 3); // cleared, then from the second batch on
    QVERIFY(r.times[0].isEmpty());
    QVERIFY(r.times[1].startsWith("About ") && r.times[2].endsWith("mins remaining."));
    QCOMPARE(r.counter, QStringLiteral("FT: 0"));
    // Far tiles 1999 and 2000 sit on either side of the first batch boundary; 4001 falls in the
    // third batch and 5375 is the last.
    for (int n : {1999, 2000, 4001, 5375})
        checkFarTile(f, n);
    const QByteArray day = f.farFile(), night = f.farFile(true);
    f.run(4);
    // The run with four workers must give byte-identical day and night files.
    QVERIFY(f.farFile() == day);
    QVERIFY(f.farFile(true) == night);
}

void TstFarTiles::theSampleTheaterGivesFarTilesFreeImageReads()
{
    QTemporaryDir dir;
    const kv::fixtures::Theater t = kv::fixtures::buildTheater(dir.path(), kv::fixtures::sampleTheaterPlan());
    const QString textures = QFileInfo(t.TextureBinPath).absolutePath() + QLatin1Char('/');
    const RunInput in{t.MapWidth, t.Posts, QFileInfo(t.L2Path).absolutePath() + QLatin1Char('/'), t.L2Path, t.O2Path};
    // The sample theater goes through the same run at size 32, so more than the solid-colour
    // fixture is shown to be readable.
    const FarTileInput far{32, textures, t.DdsFolder, kv::OpenBinFile(t.TextureBinPath, t.DdsFolder, {}).Index, QString(), 0};
    Report r;
    runTileCodes(in, r, &far);
    const int count = modTheaterBuilder().FarTileCount;
    for (const char *name : {"fartiles.dds", "fartilesN.dds"}) {
        QFile file(textures + name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(bytes.size(), 124 + count * 512);
        // Every 997th far tile of each file is decoded and must come out 32 × 32.
        for (int n = 0; n < count; n += 997) {
            const Bitmap dib = decode(bytes, n, 32);
            QVERIFY(dib && FreeImage_GetWidth(dib.get()) == 32 && FreeImage_GetHeight(dib.get()) == 32);
        }
    }
}

void TstFarTiles::theWholeRunBarCountsTheCoarseLevels()
{
    // For a map 1024 posts wide, the flag adds 56 rows to the bar.
    QCOMPARE(tileCodeRunRows(1024, true), 440);
    QCOMPARE(tileCodeRunRows(1024, false), 384);
}

void TstFarTiles::theFarTileSizeIsAMultipleOf8From8To256_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fits");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("4") << "4" << false;
    QTest::newRow("20") << "20" << false;
    QTest::newRow("32") << "32" << true;
    QTest::newRow("264") << "264" << false;
}

void TstFarTiles::theFarTileSizeIsAMultipleOf8From8To256()
{
    QFETCH(QString, text);
    QFETCH(bool, fits);
    Fixture f(allZero);
    const auto before = kv::fixtures::filesIn(f.terrain);
    const auto texturesBefore = kv::fixtures::filesIn(f.textures);
    Report r;
    // The size is the text's leading number rounded half to even.
    const FarTileInput far = f.far(0, int32_t(kv::roundHalfEven(kv::leadingNumber(text))));
    try {
        runTileCodes(f.input(), r, &far);
        QVERIFY(fits);
    } catch (const kv::FileError &e) {
        QVERIFY(!fits);
        // A refused size throws before anything is written: 0 and 4 are below 8, 20 is not a
        // multiple of 8 and 264 is above 256.
        QCOMPARE(e.message(), QStringLiteral("The fartile size must be a multiple of 8 from 8 to 256."));
        QCOMPARE(kv::fixtures::filesIn(f.terrain), before);
        QCOMPARE(kv::fixtures::filesIn(f.textures), texturesBefore);
    }
}

void TstFarTiles::tilesWithoutTexturesAreRefusedBeforeAnythingIsWritten()
{
    Fixture f(varied);
    // Tile 3 loses its night texture and tiles 4 to 15 lose their index entries, so 13 tiles fail,
    // fewer than the 20 the message names before counting the rest.
    QVERIFY(QFile::remove(f.theater.DdsFolder + "Tile03N.dds"));
    kv::TileIndex lacking = f.index;
    for (std::size_t t = 4; t < 16; ++t)
        lacking[t] = kv::TileIndexEntry{};
    const auto before = kv::fixtures::filesIn(f.terrain);
    const auto texturesBefore = kv::fixtures::filesIn(f.textures);
    FarTileInput far = f.far();
    far.Index = lacking;
    Report r;
    try {
        runTileCodes(f.input(), r, &far);
        QFAIL("the run went ahead");
    } catch (const kv::FileError &e) {
        const QStringList lines = e.message().split('\n');
        QCOMPARE(lines.size(), 1 + 13); // the title line and 13 tiles: no "more"
        QCOMPARE(lines[0], QStringLiteral("The fartiles cannot be made; these tiles have no texture:"));
        QCOMPARE(lines[1], QStringLiteral("3 Tile03.dds: Tile03N.dds"));
        // Tiles are listed in number order, each with its name and missing texture, or with a note
        // when the index has no tile of that number.
        QCOMPARE(lines[2], QStringLiteral("4: no tile of this number"));
    }
    QCOMPARE(kv::fixtures::filesIn(f.terrain), before);
    QCOMPARE(kv::fixtures::filesIn(f.textures), texturesBefore);
}

void TstFarTiles::theRefusalNamesTwentyTilesAndCountsTheRest()
{
    // Tile numbers 0 to 39: 16 to 39 have no tile.
    Fixture f([](int x, int y) { return LxPost{(x + y) % 40, 0, 0, 0, 0}; });
    const FarTileInput far = f.far();
    // checkFarTileRun refuses on its own; the second call is there to read the message.
    QVERIFY_THROWS_EXCEPTION(kv::FileError, checkFarTileRun(f.input(), far));
    try {
        checkFarTileRun(f.input(), far);
    } catch (const kv::FileError &e) {
        const QStringList lines = e.message().split('\n');
        // 24 tiles lack a texture: the title line, 20 named tiles (16 to 35) and one line for the
        // 4 left over.
        QCOMPARE(lines.size(), 1 + 20 + 1);
        QCOMPARE(lines[20], QStringLiteral("35: no tile of this number"));
        QCOMPARE(lines.last(), QStringLiteral("and 4 more"));
    }
}

void TstFarTiles::aFailureOrAStopChangesNoFile_data()
{
    QTest::addColumn<QString>("failing");
    QTest::newRow("a write of fartilesN.dds") << "fartilesN.dds";
    QTest::newRow("a write of theater.l5") << "theater.l5";
    QTest::newRow("the move of fartiles.dds") << "move fartiles.dds";
    QTest::newRow("a damaged texture") << "damaged";
    QTest::newRow("a stop among the far tiles") << "stop";
}

void TstFarTiles::aFailureOrAStopChangesNoFile()
{
    QFETCH(QString, failing);
    Fixture f(varied);
    // The first run leaves level and far-tile files in place, so the failing run has old files it
    // could overwrite.
    f.run(); // old levels and far-tile files to keep
    // A level-1 pair is written before the snapshot, so it too must survive unchanged.
    kv::fixtures::writeLevelPair(f.terrain, 1, 128, [](int x, int y) { return LxPost{x, int16_t(y), 1, 2, 3}; });
    if (failing == "damaged") {
        // Tile 7's day texture is overwritten with text, so reading it must fail with an error
        // naming the file.
        QFile t(f.theater.DdsFolder + "Tile07.dds");
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write("not a picture");
    }
    const auto before = kv::fixtures::filesIn(f.terrain);
    const auto texturesBefore = kv::fixtures::filesIn(f.textures);
    // The seam lives until the end of the test, so it covers the whole run.
    kv::test::FailingStagedStep seam(failing);
    Report r;
    if (failing == "stop")
        r.stopAfterWaits = 20; // past the textures, among the far tiles' batches
    const FarTileInput far = f.far(2);
    try {
        runTileCodes(f.input(), r, &far);
        QFAIL("the run went ahead");
    } catch (const RunStopped &) {
        QCOMPARE(failing, QStringLiteral("stop"));
    } catch (const kv::FileError &e) {
        if (failing == "damaged")
            QVERIFY2(e.message().contains("Tile07.dds"), qPrintable(e.message()));
    }
    // Every file in both folders must be as it was before the run: the old levels, the level-1
    // pair and both far-tile files.
    QCOMPARE(kv::fixtures::filesIn(f.terrain), before);
    QCOMPARE(kv::fixtures::filesIn(f.textures), texturesBefore);
}

void TstFarTiles::theEstimateReadsInHoursAndMinutes_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << qint64(0) << "About 00mins remaining.";
    QTest::newRow("59") << qint64(59) << "About 00mins remaining.";
    QTest::newRow("600") << qint64(600) << "About 10mins remaining.";
    QTest::newRow("3600") << qint64(3600) << "About 1hour 00mins remaining.";
    // Minutes are truncated and written with two digits: 3725 s is 1 hour, 2 minutes and 5
    // seconds, giving 1hour 02mins; more than one hour takes the plural hours.
    QTest::newRow("3725") << qint64(3725) << "About 1hour 02mins remaining.";
    QTest::newRow("7384") << qint64(7384) << "About 2hours 03mins remaining.";
}

void TstFarTiles::theEstimateReadsInHoursAndMinutes()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    QCOMPARE(FormatTimeLeft(seconds), text);
}

QTEST_GUILESS_MAIN(TstFarTiles)
#include "tst_fartiles.moc"
