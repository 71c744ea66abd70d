// Tile block files (".exp"): the region, the bytes, the checks of a file
// read back and the placing of a block on a map.
#include "mapview/tileblockfile.h"
#include "platform/fileerror.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using kv::LxArray;
using kv::LxPost;
using kv::TileBlock;
using kv::TileRegion;

namespace {

// A map whose posts carry tile x + 100 y (0-based) and distinct other fields.
LxArray numberedMap(int w)
{
    LxArray posts(std::size_t(w * w));
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < w; ++x) {
            // Posts are row-major, so post (x, y) is at y × w + x; in a 16-wide map, (2, 5) is
            // entry 82 and carries tile 502.
            LxPost &p = posts[std::size_t(y * w + x)];
            p.TileOffset = x + 100 * y;
            p.Elevation = int16_t(7 * x + y);
            p.Palette = uint8_t(x);
            p.X1 = uint8_t(y);
            p.X2 = uint8_t(x ^ y);
        }
    return posts;
}

QByteArray header(int32_t w, int32_t h)
{
    // The header is eight bytes, width then height, each a little-endian 32-bit integer, as a
    // block file begins.
    QByteArray b(8, '\0');
    qToLittleEndian<qint32>(w, b.data());
    qToLittleEndian<qint32>(h, b.data() + 4);
    return b;
}

} // namespace

class TstTileBlockFile : public QObject {
    Q_OBJECT
private slots:
    void cornersPickedInAnyOrderGiveTheSameRegion();
    void clipsARegionToTheMapOrFindsNothingLeft();
    void exportsRowsFromTheBottomEachFromTheLeft();
    void aRegionOfOnePostGivesATwelveByteFile();
    void readsBackWhatItWrote();
    void refusesABrokenFile_data();
    void refusesABrokenFile();
    void importChangesOnlyTileNumbers();
    void importLeavesOutPostsBeyondTheMapEdges();
    void reportsProgressPerRow();
    void aShorterExportLeavesNoTailOfTheOldFile();
};

void TstTileBlockFile::cornersPickedInAnyOrderGiveTheSameRegion()
{
    // Corners go in as x1, y1, x2, y2, and each axis is sorted on its own, so any pair of opposite
    // corners gives {2, 3, 5, 7}.
    const TileRegion expected{2, 3, 5, 7};
    QCOMPARE(kv::normalisedRegion(2, 3, 5, 7), expected);
    QCOMPARE(kv::normalisedRegion(5, 7, 2, 3), expected);
    QCOMPARE(kv::normalisedRegion(5, 3, 2, 7), expected);
    QCOMPARE(kv::normalisedRegion(2, 7, 5, 3), expected);
}

void TstTileBlockFile::clipsARegionToTheMapOrFindsNothingLeft()
{
    // Clipping to a 16-wide map keeps coordinates within 0..15, so a far corner of (20, 30)
    // becomes (15, 15) and negatives become 0.
    QCOMPARE(kv::clipRegionToMap({14, 2, 20, 30}, 16), TileRegion({14, 2, 15, 15}));
    QCOMPARE(kv::clipRegionToMap({-3, -1, 2, 2}, 16), TileRegion({0, 0, 2, 2}));
    // A region starting at 16 lies wholly off the map and gives no region, and a map of width 0
    // has no posts to clip to.
    QVERIFY(!kv::clipRegionToMap({16, 0, 20, 4}, 16));
    QVERIFY(!kv::clipRegionToMap({0, 0, 1, 1}, 0));
}

void TstTileBlockFile::exportsRowsFromTheBottomEachFromTheLeft()
{
    const LxArray map = numberedMap(16);
    // Region x 2..4, y 5..6 is 3 × 2 posts, with rows in increasing y and each row from its
    // smallest x, so tile x + 100 y gives 502, 503, 504, then 602 to 604.
    const TileBlock b = kv::ExportTileBlock(map, 16, {2, 5, 4, 6});
    QCOMPARE(b.Width, 3);
    QCOMPARE(b.Height, 2);
    QCOMPARE(b.Tiles, std::vector<int32_t>({502, 503, 504, 602, 603, 604}));
    const QByteArray bytes = kv::encodeTileBlock(b);
    // The file holds 8 header bytes plus 4 per tile, 32 in all; the last tile starts at 8 + 20.
    QCOMPARE(bytes.size(), 8 + 4 * 6);
    QCOMPARE(qFromLittleEndian<qint32>(bytes.constData()), 3);
    QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + 4), 2);
    QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + 8), 502);
    QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + 8 + 4 * 5), 604);
    // A region reaching x = 16 on a 16-wide map is refused here rather than clipped.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, kv::ExportTileBlock(map, 16, {14, 0, 16, 0}));
}

void TstTileBlockFile::aRegionOfOnePostGivesATwelveByteFile()
{
    const LxArray map = numberedMap(16);
    const QByteArray bytes = kv::encodeTileBlock(kv::ExportTileBlock(map, 16, {9, 4, 9, 4}));
    // Post (9, 4) carries 9 + 400 = 409 = 0x199, stored little-endian as 99 01 00 00 after the 1 ×
    // 1 header.
    QCOMPARE(bytes, header(1, 1) + QByteArray::fromHex("99010000")); // 409
}

void TstTileBlockFile::readsBackWhatItWrote()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("block.exp");
    // The tile numbers include a negative one and one above 65535, so the sign and values beyond
    // 16 bits survive the round trip.
    const TileBlock b{2, 2, {1, -2, 300000, 4}};
    kv::saveTileBlockFile(path, b);
    QCOMPARE(kv::readTileBlockFile(path), b);
}

void TstTileBlockFile::refusesABrokenFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("why");
    // Each row pairs bad bytes with a phrase that the error message must contain.
    QTest::newRow("empty") << QByteArray() << "too short";
    QTest::newRow("half a header") << QByteArray(6, '\1') << "too short";
    QTest::newRow("zero width") << header(0, 4) << "is not a size";
    // A negative height is refused as a size even with eight bytes of tiles following.
    QTest::newRow("negative height") << header(2, -1) + QByteArray(8, '\0') << "is not a size";
    QTest::newRow("one tile short") << header(2, 2) + QByteArray(12, '\0') << "needs 4 tile numbers";
    // A 1 × 1 block needs exactly 4 tile bytes; 6 is too many, so extra bytes are refused, not
    // ignored.
    QTest::newRow("trailing bytes") << header(1, 1) + QByteArray(6, '\0') << "needs 1 tile numbers";
    // 0x7FFFFFFF squared, times 4 bytes, exceeds the largest 64-bit signed value, yet the file
    // must still be refused with a tile-number message.
    QTest::newRow("huge size") << header(0x7FFFFFFF, 0x7FFFFFFF) + QByteArray(16, '\0') << "tile numbers";
}

void TstTileBlockFile::refusesABrokenFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, why);
    QTemporaryDir dir;
    const QString path = dir.filePath("broken.exp");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    // The message must name the file and the reason, and a read that succeeds fails the test.
    try {
        kv::readTileBlockFile(path);
        QFAIL("a broken block was read");
    } catch (const kv::FileError &e) {
        QVERIFY2(e.message().contains(path), qPrintable(e.message()));
        QVERIFY2(e.message().contains(why), qPrintable(e.message()));
    }
    // A file that does not exist is also a FileError.
    QVERIFY_THROWS_EXCEPTION(kv::FileError, kv::readTileBlockFile(dir.filePath("missing.exp")));
}

void TstTileBlockFile::importChangesOnlyTileNumbers()
{
    LxArray map = numberedMap(16);
    const LxArray before = map;
    const TileBlock b{2, 3, {1, 2, 3, 4, 5, 6}};
    // A 2 × 3 block placed with its first post at (4, 10) covers x 4..5, y 10..12: six posts,
    // which is the count returned.
    QCOMPARE(kv::ImportTileBlock(map, 16, b, 4, 10), int64_t(6));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const std::size_t e = std::size_t(y * 16 + x);
            LxPost expected = before[e];
            // Block entry (x - 4) + 2 × (y - 10) lands at (x, y); for example, (5, 11) takes entry
            // 3, tile 4. Every other field stays as before.
            if (x >= 4 && x <= 5 && y >= 10 && y <= 12)
                expected.TileOffset = 1 + (x - 4) + 2 * (y - 10);
            QCOMPARE(map[e], expected);
        }

    // A block exported from the same place changes nothing.
    LxArray again = map;
    // Exporting x 3..8, y 9..14 and importing it at (3, 9) writes each tile back onto itself.
    kv::ImportTileBlock(again, 16, kv::ExportTileBlock(map, 16, {3, 9, 8, 14}), 3, 9);
    QVERIFY(again == map);
}

void TstTileBlockFile::importLeavesOutPostsBeyondTheMapEdges()
{
    LxArray map = numberedMap(16);
    const LxArray before = map;
    const TileBlock b{3, 3, {-1, -1, -1, -1, -1, -1, -1, -1, -1}};
    // Lower-left post (14, 14): only 2 × 2 of its posts lie on the map; a
    // serial formula would wrap the rest onto the next row or past the end.
    QCOMPARE(kv::ImportTileBlock(map, 16, b, 14, 14), int64_t(4));
    int changed = 0;
    for (std::size_t e = 0; e < map.size(); ++e)
        if (map[e].TileOffset != before[e].TileOffset) {
            ++changed;
            // In row-major order, column e % 16 and row e / 16 must both be 14 or 15.
            QVERIFY(e % 16 >= 14 && e / 16 >= 14);
        }
    QCOMPARE(changed, 4);
    // At x 16 the whole block is off a 16-wide map, so nothing changes and 0 is returned.
    QCOMPARE(kv::ImportTileBlock(map, 16, b, 16, 0), int64_t(0));
    // At (-2, -2) only the block's corner post (2, 2) falls on the map, at (0, 0).
    QCOMPARE(kv::ImportTileBlock(map, 16, b, -2, -2), int64_t(1));
    QCOMPARE(map[0].TileOffset, -1);
}

void TstTileBlockFile::reportsProgressPerRow()
{
    LxArray map = numberedMap(16);
    QList<double> seen;
    const kv::Progress p{[&](double v) { seen << v; }, {}};
    // Region y 0..7 has eight rows with one report per row, 100 × k / 8; halves go to the even
    // neighbour, as 62.5 → 62 and 87.5 → 88 also show.
    const TileBlock b = kv::ExportTileBlock(map, 16, {0, 0, 1, 7}, p);
    QCOMPARE(seen, QList<double>({12, 25, 38, 50, 62, 75, 88, 100})); // 12.5 → 12, 37.5 → 38
    seen.clear();
    kv::ImportTileBlock(map, 16, b, 0, 0, p);
    // Import also reports once per block row and ends at 100.
    QCOMPARE(seen.size(), 8);
    QCOMPARE(seen.last(), 100.0);
}

void TstTileBlockFile::aShorterExportLeavesNoTailOfTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("block.exp");
    kv::saveTileBlockFile(path, TileBlock{3, 3, std::vector<int32_t>(9, 5)});
    // Saving a 12-byte block over a 44-byte one must truncate the file.
    kv::saveTileBlockFile(path, TileBlock{1, 1, {7}});
    QCOMPARE(QFileInfo(path).size(), qint64(12));
    QCOMPARE(kv::readTileBlockFile(path), TileBlock({1, 1, {7}}));
}

QTEST_GUILESS_MAIN(TstTileBlockFile)
#include "tst_tileblockfile.moc"
