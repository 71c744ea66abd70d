/*
 * Checks the terrain search. Each of nine positions (0 the post itself, 1 to 8 the neighbours
 * around it) can hold a text condition per field. A condition is an optional "!", "<" or ">"
 * followed by a number, which normaliseSearchText tidies once the text is committed. SearchTerrain
 * clears its results, puts a 0 placeholder first and then appends the serial of every post whose
 * set conditions all hold, row by row from y = 1. A set condition on a neighbour that lies off the
 * map fails.
 */
#include "editor/tilesearch.h"

#include <QTest>

using kv::LxArray;
using kv::LxPost;
using kv::SearchCriteriaArray;

namespace {

using Serials = std::vector<int32_t>;

// A square map whose post of serial s (from 1) gets post(s).
LxArray mapOf(int width, const std::function<LxPost(int serial)> &post)
{
    LxArray posts(size_t(width * width));
    for (int s = 1; s <= width * width; ++s)
        posts[size_t(s - 1)] = post(s);
    return posts;
}

// The serials found, without the placeholder element 0.
Serials search(const LxArray &posts, int width, const SearchCriteriaArray &criteria)
{
    // The vector is filled with stale values first, so the test shows that SearchTerrain clears it
    // instead of appending.
    std::vector<int32_t> results{0, 77, 78}; // what an earlier search left
    kv::SearchTerrain(posts, width, criteria, results);
    if (results.empty() || results[0] != 0)
        return {-1};
    return Serials(results.begin() + 1, results.end());
}

Serials range(int from, int to)
{
    Serials s;
    for (int i = from; i <= to; ++i)
        s.push_back(i);
    return s;
}

// The serials of the posts (x, y) of a width × width map inside the box.
Serials box(int width, int x0, int x1, int y0, int y1)
{
    Serials s;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            s.push_back(x + width * (y - 1));
    return s;
}

QString &condition(SearchCriteriaArray &c, int position, const QString &field)
{
    kv::SearchCriterion &p = c[size_t(position)];
    // Any name other than Tile, Elv, Pal or X1 selects X2.
    return field == "Tile" ? p.Tile : field == "Elv" ? p.Elv : field == "Pal" ? p.Pal : field == "X1" ? p.X1 : p.X2;
}

} // namespace

class TstTileSearch : public QObject {
    Q_OBJECT
private slots:
    void normalisesACommittedText_data();
    void normalisesACommittedText();
    void letsThroughTheDigitsTheOperatorsAndBackspace_data();
    void letsThroughTheDigitsTheOperatorsAndBackspace();
    void testsEachFieldWithEachOperator_data();
    void testsEachFieldWithEachOperator();
    void findsTheNeighbourOfEachPositionAsTheMapIsShown_data();
    void findsTheNeighbourOfEachPositionAsTheMapIsShown();
    void failsASetConditionOnANeighbourOffTheMap_data();
    void failsASetConditionOnANeighbourOffTheMap();
    void reportsEveryRowBottomFirst();
};

void TstTileSearch::normalisesACommittedText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("leading zeros") << "007" << "7";
    QTest::newRow("not, leading zeros") << "!007" << "!7";
    QTest::newRow("number then operator") << "12<5" << "12";
    // Only one leading operator is kept. The rest, "<5", is not a number, so 0 is stored after the
    // operator.
    QTest::newRow("two operators") << "<<5" << "<0";
    // An operator with no number after it is dropped entirely.
    QTest::newRow("a lone operator") << "!" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("zero") << "000" << "0";
    QTest::newRow("beyond 64 bits, kept exactly") << "0123456789012345678901234" << "123456789012345678901234";
    // Fractions round half to even: 12.5 gives 12, while 19.51 gives 20 and 99.5 carries to 100.
    QTest::newRow("pasted fraction, half to even") << ">12.5" << ">12";
    QTest::newRow("pasted fraction rounds up") << "19.51" << "20";
    QTest::newRow("pasted fraction carries") << "<99.5" << "<100";
    QTest::newRow("pasted negative after an operator") << "<-007" << "<-7";
    // Pasted letters are stored as "a0". The "tile not a number" search row shows that this text
    // matches no post.
    QTest::newRow("pasted letters") << "ab" << "a0";
}

void TstTileSearch::normalisesACommittedText()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QCOMPARE(kv::normaliseSearchText(typed), stored);
}

void TstTileSearch::letsThroughTheDigitsTheOperatorsAndBackspace_data()
{
    QTest::addColumn<QChar>("key");
    QTest::addColumn<bool>("accepted");
    // The QByteArray built from a literal leaves out the terminating null, so no row is made for
    // code 0. Rows are named by character code because "\b" and the space have no readable name.
    for (char c : QByteArray("0123456789!<>\b"))
        QTest::newRow(qPrintable(QStringLiteral("code %1").arg(int(c)))) << QChar(c) << true;
    for (char c : QByteArray("-+.=a &"))
        QTest::newRow(qPrintable(QStringLiteral("code %1").arg(int(c)))) << QChar(c) << false;
}

void TstTileSearch::letsThroughTheDigitsTheOperatorsAndBackspace()
{
    QFETCH(QChar, key);
    QFETCH(bool, accepted);
    QCOMPARE(kv::searchBoxAcceptsKey(key), accepted);
}

void TstTileSearch::testsEachFieldWithEachOperator_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Serials>("found");
    // Post s: tile s - 1, elevation 10 (s - 1) - 50, palette 17 (s - 1),
    // X1 s - 1, X2 16 (s - 1).
    QTest::newRow("tile <5") << "Tile" << "<5" << range(1, 5);
    QTest::newRow("tile >5") << "Tile" << ">5" << range(7, 16);
    QTest::newRow("tile !5") << "Tile" << "!5" << Serials{1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    QTest::newRow("tile 5") << "Tile" << "5" << Serials{6};
    // Numbers beyond 32 or 64 bits compare by value, so every tile is below them and none is
    // equal.
    QTest::newRow("tile <99999999999") << "Tile" << "<99999999999" << range(1, 16);
    QTest::newRow("tile 99999999999") << "Tile" << "99999999999" << Serials{};
    QTest::newRow("tile !99999999999") << "Tile" << "!99999999999" << range(1, 16);
    QTest::newRow("tile >-99999999999") << "Tile" << ">-99999999999" << range(1, 16);
    QTest::newRow("tile beyond 64 bits") << "Tile" << "<123456789012345678901234" << range(1, 16);
    QTest::newRow("tile not a number") << "Tile" << "a0" << Serials{};
    // A lone operator with no number matches no post.
    QTest::newRow("tile operator without number") << "Tile" << "<" << Serials{};
    QTest::newRow("elevation <0") << "Elv" << "<0" << range(1, 5);
    // 10(s - 1) - 50 < -20 gives s - 1 < 3, so serials 1 to 3.
    QTest::newRow("elevation <-20") << "Elv" << "<-20" << range(1, 3);
    QTest::newRow("elevation 0") << "Elv" << "0" << Serials{6};
    QTest::newRow("palette <300") << "Pal" << "<300" << range(1, 16);
    // 17 × 15 = 255 for serial 16 only.
    QTest::newRow("palette >254") << "Pal" << ">254" << Serials{16};
    QTest::newRow("palette !0") << "Pal" << "!0" << range(2, 16);
    QTest::newRow("X1 3") << "X1" << "3" << Serials{4};
    // 16(s - 1) > 200 gives s - 1 ≥ 13, so serials 14 to 16.
    QTest::newRow("X2 >200") << "X2" << ">200" << range(14, 16);
}

void TstTileSearch::testsEachFieldWithEachOperator()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(Serials, found);
    const LxArray posts = mapOf(4, [](int s) {
        return LxPost{s - 1, int16_t(10 * (s - 1) - 50), uint8_t(17 * (s - 1)), uint8_t(s - 1), uint8_t(16 * (s - 1))};
    });
    SearchCriteriaArray criteria;
    condition(criteria, 0, field) = text;
    QCOMPARE(search(posts, 4, criteria), found);
}

void TstTileSearch::findsTheNeighbourOfEachPositionAsTheMapIsShown_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    // The marked post is (3, 3); y grows upward. The post found is the one
    // that has the marked post at the position.
    QTest::newRow("0 itself") << 0 << 3 << 3;
    QTest::newRow("1 above") << 1 << 3 << 2;
    QTest::newRow("2 above right") << 2 << 2 << 2;
    QTest::newRow("3 right") << 3 << 2 << 3;
    QTest::newRow("4 below right") << 4 << 2 << 4;
    QTest::newRow("5 below") << 5 << 3 << 4;
    QTest::newRow("6 below left") << 6 << 4 << 4;
    QTest::newRow("7 left") << 7 << 4 << 3;
    QTest::newRow("8 above left") << 8 << 4 << 2;
}

void TstTileSearch::findsTheNeighbourOfEachPositionAsTheMapIsShown()
{
    QFETCH(int, position);
    QFETCH(int, x);
    QFETCH(int, y);
    // Only post (3, 3), serial 3 + 5 × 2 = 13, has tile 9.
    const LxArray posts = mapOf(5, [](int s) { return LxPost{s == 3 + 5 * 2 ? 9 : 0, 0, 0, 0, 0}; });
    SearchCriteriaArray criteria;
    criteria[size_t(position)].Tile = QStringLiteral("9");
    // Each position finds exactly one post, the one whose neighbour at that position is (3, 3).
    // For position 1, above, that is (3, 2), because y grows upward.
    QCOMPARE(search(posts, 5, criteria), (Serials{x + 5 * (y - 1)}));
    QVERIFY(kv::CellMatchesCriteria(posts, 5, criteria, 3, 3, position));
}

void TstTileSearch::failsASetConditionOnANeighbourOffTheMap_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<Serials>("found");
    // Every post has tile 1: only posts whose neighbour lies off the map fail.
    QTest::newRow("itself: edges included") << 0 << box(4, 1, 4, 1, 4);
    // With y growing upward, the top row y = 4 has nothing above it and is left out.
    QTest::newRow("above: not the top row") << 1 << box(4, 1, 4, 1, 3);
    QTest::newRow("above right") << 2 << box(4, 1, 3, 1, 3);
    QTest::newRow("right: not the last column") << 3 << box(4, 1, 3, 1, 4);
    QTest::newRow("below: not the bottom row") << 5 << box(4, 1, 4, 2, 4);
    // Below left needs x - 1 and y - 1 on the map, so x and y run from 2 to 4.
    QTest::newRow("below left") << 6 << box(4, 2, 4, 2, 4);
    QTest::newRow("left: not the first column") << 7 << box(4, 2, 4, 1, 4);
    QTest::newRow("above left") << 8 << box(4, 2, 4, 1, 3);
}

void TstTileSearch::failsASetConditionOnANeighbourOffTheMap()
{
    QFETCH(int, position);
    QFETCH(Serials, found);
    const LxArray posts = mapOf(4, [](int) { return LxPost{1, 0, 0, 0, 0}; });
    SearchCriteriaArray criteria;
    criteria[size_t(position)].Tile = QStringLiteral("1");
    QCOMPARE(search(posts, 4, criteria), found);
    QCOMPARE(kv::CellMatchesCriteria(posts, 4, criteria, 0, 1, position), false);
    QCOMPARE(kv::CellMatchesCriteria(posts, 4, criteria, 1, 5, position), false);
}

void TstTileSearch::reportsEveryRowBottomFirst()
{
    const LxArray posts = mapOf(3, [](int) { return LxPost{}; });
    std::vector<int32_t> rows;
    std::vector<int32_t> results;
    // Empty criteria set no condition, so every post matches. The callback is called once per row,
    // bottom row first.
    kv::SearchTerrain(posts, 3, SearchCriteriaArray{}, results, [&](int32_t y) { rows.push_back(y); });
    QCOMPARE(rows, (std::vector<int32_t>{1, 2, 3}));
    // The placeholder 0 comes first, then all nine serials in order.
    QCOMPARE(results, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

QTEST_APPLESS_MAIN(TstTileSearch)
#include "tst_tilesearch.moc"
