// The ".mea", ".tc" and ".tm" side files built from a post map: their
// bytes, the bar's steps, and the refusal of a tile number a file cannot hold.
#include "editor/sidefiles.h"

#include <QTest>
#include <QtEndian>

#include <functional>

using kv::LxArray;
using kv::LxPost;

// Lets a data column hold a lambda that shapes the map for each row.
Q_DECLARE_METATYPE(std::function<void(LxArray &)>)

namespace {

// The width used unless a test passes its own. With 8 × 8 posts per .mea cell, it gives 4 × 4
// cells.
constexpr int32_t W = 32;

LxArray flatMap(int32_t width = W, int16_t elevation = 0)
{
    LxPost post;
    post.Elevation = elevation;
    // Every post is a default LxPost apart from its elevation. The .tc tests show the default tile
    // number as 0.
    return LxArray(size_t(width) * size_t(width), post);
}

// Posts are numbered from (1, 1); y = 1 is the first row stored in the array.
LxPost &at(LxArray &posts, int x, int y, int32_t width = W)
{
    return posts[size_t(y - 1) * size_t(width) + size_t(x - 1)];
}

int16_t valueAt(const QByteArray &bytes, int element)
{
    return qFromLittleEndian<int16_t>(bytes.constData() + 2 * element);
}

kv::TileIndex indexOf(std::initializer_list<const char *> names)
{
    kv::TileIndex index;
    for (const char *name : names) {
        kv::TileIndexEntry e;
        e.Name = QString::fromLatin1(name);
        // An empty name marks an unused slot with set type -1; any named entry gets set type 1.
        e.SetType = e.Name.isEmpty() ? -1 : 1;
        index.push_back(e);
    }
    return index;
}

} // namespace

class TstSideFiles : public QObject {
    Q_OBJECT
private slots:
    void aMeaFileHoldsTheHighestPostOfEachCellNeverBelowZero_data();
    void aMeaFileHoldsTheHighestPostOfEachCellNeverBelowZero();
    void aMeaFileStepsTheBarToOneHundred();
    void aTcFileOfOneTileHasItsLineAndTheEndLine();
    void aTcFileListsTheTilesInUseByNumberInLatin1();
    void aTcFileOfFewerThanAThousandPostsHasABarRangeOfOne();
    void aTmFileRunsFromTheTopLeftPostToTheBottomRight();
    void aTileNumberTheFileCannotHoldIsRefusedNamingThePost_data();
    void aTileNumberTheFileCannotHoldIsRefusedNamingThePost();
};

void TstSideFiles::aMeaFileHoldsTheHighestPostOfEachCellNeverBelowZero_data()
{
    QTest::addColumn<std::function<void(LxArray &)>>("shape");
    QTest::addColumn<QList<int>>("elements"); // element, value pairs; every other element 0

    // Every post is at or below 0, so the floor of 0 leaves every value 0.
    QTest::newRow("all at or below 0 gives zeros") << std::function<void(LxArray &)>([](LxArray &p) {
        for (LxPost &post : p)
            post.Elevation = -40;
        at(p, 5, 5).Elevation = 0;
    }) << QList<int>{};
    // x = 9 falls in cell column 1 and y = 1 in cell row 0, so the peak lands in element 1.
    QTest::newRow("a peak at (9, 1) is the second value")
        << std::function<void(LxArray &)>([](LxArray &p) { at(p, 9, 1).Elevation = 1200; }) << QList<int>{1, 1200};
    // element = cell row × 4 + cell column, with cell row 0 holding y = 1 to 8. So (1, 9) goes to
    // element 4 and (32, 32) to element 15, where the higher 90 wins over 7.
    QTest::newRow("the cells' rows go up from the bottom") << std::function<void(LxArray &)>([](LxArray &p) {
        at(p, 1, 9).Elevation = 300;  // cell (0, 1)
        at(p, 32, 32).Elevation = 7;  // the top-right cell
        at(p, 31, 30).Elevation = 90; // the same cell, higher
        at(p, 8, 8).Elevation = -5;   // cell (0, 0) stays 0
    }) << QList<int>{4, 300, 15, 90};
}

void TstSideFiles::aMeaFileHoldsTheHighestPostOfEachCellNeverBelowZero()
{
    QFETCH(std::function<void(LxArray &)>, shape);
    QFETCH(QList<int>, elements);
    LxArray posts = flatMap();
    shape(posts);
    const QByteArray mea = kv::MeaFileBytes(posts, W);
    // 2 bytes × 4 × 4 cells = 32 bytes.
    QCOMPARE(mea.size(), 2 * (W / 8) * (W / 8));
    QList<int> nonZero;
    for (int e = 0; e < mea.size() / 2; ++e)
        if (valueAt(mea, e) != 0)
            nonZero << e << valueAt(mea, e);
    QCOMPARE(nonZero, elements);
}

void TstSideFiles::aMeaFileStepsTheBarToOneHundred()
{
    QList<int32_t> steps;
    // A 64-wide map has 8 × 8 cells. The bar's values climb in quarters up to the range of 100.
    kv::MeaFileBytes(flatMap(64), 64, [&](int32_t v) { steps << v; });
    QCOMPARE(kv::meaProgressRange(), 100);
    QCOMPARE(steps, (QList<int32_t>{25, 50, 75, 100}));
}

void TstSideFiles::aTcFileOfOneTileHasItsLineAndTheEndLine()
{
    const QByteArray tc = kv::TcFileBytes(flatMap(), W, indexOf({"SEA.PCX", "LAND.PCX"}));
    // Each line is the tile number in hex, a tab, the name, a tab and the count, ending in CR LF.
    // An unused tile (LAND.PCX) is left out, and the end line always follows. 1024 is every post
    // of the 32 × 32 map.
    QCOMPARE(tc, QByteArray("0\t SEA.PCX\t | Used 1024 times\r\nFFFF     END MARK    | Used 0 times\r\n"));
}

void TstSideFiles::aTcFileListsTheTilesInUseByNumberInLatin1()
{
    LxArray posts = flatMap(16);
    for (int x = 1; x <= 16; ++x)
        at(posts, x, 3, 16).TileOffset = 255;
    at(posts, 1, 1, 16).TileOffset = 17; // an empty slot: no name
    at(posts, 2, 1, 16).TileOffset = 10;
    kv::TileIndex index = indexOf({"SEA"});
    // The index is resized to 256 entries so that tile 255 is in range. The added entries have
    // empty names.
    index.resize(256);
    index[10].Name = QString::fromLatin1("CAF\xC9 HILL");
    index[255].Name = QStringLiteral("LAST");

    const QByteArray tc = kv::TcFileBytes(posts, 16, index);
    // Tiles are listed by ascending number in uppercase hex without padding (10 is "A", 17 is
    // "11"). An empty name leaves nothing between the tabs, and 0xC9 is written as the single
    // Latin-1 byte.
    QCOMPARE(tc, QByteArray("0\t SEA\t | Used 238 times\r\n"
                            "A\t CAF\xC9 HILL\t | Used 1 times\r\n"
                            "11\t \t | Used 1 times\r\n"
                            "FF\t LAST\t | Used 16 times\r\n"
                            "FFFF     END MARK    | Used 0 times\r\n"));
}

void TstSideFiles::aTcFileOfFewerThanAThousandPostsHasABarRangeOfOne()
{
    // 256 posts give a range of 1; a 64 × 64 map of 4096 posts gives 4, and its steps run 1, 2, 3,
    // 4.
    QCOMPARE(kv::tcProgressRange(flatMap(16)), 1);
    QCOMPARE(kv::tcProgressRange(flatMap(64)), 4);
    QList<int32_t> steps;
    kv::TcFileBytes(flatMap(64), 64, indexOf({"SEA"}), [&](int32_t v) { steps << v; });
    QCOMPARE(steps, (QList<int32_t>{1, 2, 3, 4}));
}

void TstSideFiles::aTmFileRunsFromTheTopLeftPostToTheBottomRight()
{
    LxArray posts = flatMap();
    for (int y = 1; y <= W; ++y)
        for (int x = 1; x <= W; ++x)
            at(posts, x, y).TileOffset = x + 100 * y;
    at(posts, 1, W).TileOffset = -32768;
    at(posts, W, 1).TileOffset = 32767;
    QList<int32_t> steps;
    const QByteArray tm = kv::TmFileBytes(posts, W, [&](int32_t v) { steps << v; });
    QCOMPARE(tm.size(), 2 * W * W);
    // Element 0 is post (1, W), the top-left. The top row is y = W, and the last element is post
    // (W, 1).
    QCOMPARE(valueAt(tm, 0), int16_t(-32768));
    QCOMPARE(valueAt(tm, W * W - 1), int16_t(32767));
    // The row from the top is W - y. So post (3, 5) is element (32 - 5) × 32 + 2 = 866.
    QCOMPARE(valueAt(tm, (W - 5) * W + (3 - 1)), int16_t(3 + 100 * 5)); // post (3, 5)
    // One step is reported per row, from 0 up to the range W - 1 = 31.
    QCOMPARE(kv::tmProgressRange(W), W - 1);
    QCOMPARE(steps.size(), W);
    QCOMPARE(steps.first(), 0);
    QCOMPARE(steps.last(), W - 1);
}

void TstSideFiles::aTileNumberTheFileCannotHoldIsRefusedNamingThePost_data()
{
    QTest::addColumn<char>("file");
    QTest::addColumn<int>("tile");
    QTest::addColumn<QString>("message");
    // The index below has two names, so -1 and 2 are out of range for tc. tm refuses only values
    // outside 16 bits.
    QTest::newRow("tc below 0") << 'c' << -1
                                << "ERROR number 9\r\nSubscript out of range: post (7, 3) has the tile number -1; "
                                   "the tile index holds the numbers 0 to 1.\r\n\"/t/x.tc\" was not written.";
    QTest::newRow("tc beyond the index") << 'c' << 2
                                         << "ERROR number 9\r\nSubscript out of range: post (7, 3) has the tile "
                                            "number 2; the tile index holds the numbers 0 to 1.\r\n\"/t/x.tc\" was "
                                            "not written.";
    QTest::newRow("tm above 16 bits") << 'm' << 32768
                                      << "ERROR number 6\r\nOverflow: post (7, 3) has the tile number 32768; a tm "
                                         "file holds the numbers -32768 to 32767.\r\n\"/t/x.tc\" was not written.";
    QTest::newRow("tm below 16 bits") << 'm' << -32769
                                      << "ERROR number 6\r\nOverflow: post (7, 3) has the tile number -32769; a tm "
                                         "file holds the numbers -32768 to 32767.\r\n\"/t/x.tc\" was not written.";
}

void TstSideFiles::aTileNumberTheFileCannotHoldIsRefusedNamingThePost()
{
    QFETCH(char, file);
    QFETCH(int, tile);
    QFETCH(QString, message);
    LxArray posts = flatMap();
    at(posts, 7, 3).TileOffset = tile;
    // Another one later in the file's order: the first one met is named.
    if (file == 'c')
        at(posts, 9, 30).TileOffset = tile; // tc counts from the bottom row
    else
        at(posts, 9, 1).TileOffset = tile; // tm writes from the top row
    try {
        if (file == 'c')
            kv::TcFileBytes(posts, W, indexOf({"SEA", "LAND"}));
        else
            kv::TmFileBytes(posts, W);
        QFAIL("not refused");
    } catch (const kv::SideFileRefusal &refused) {
        // message() puts the given path in the last line. TileNumber keeps the refused value.
        QCOMPARE(refused.message(QStringLiteral("/t/x.tc")), message);
        QCOMPARE(refused.TileNumber, tile);
    }
}

// The tests need no application object.
QTEST_APPLESS_MAIN(TstSideFiles)
#include "tst_sidefiles.moc"
