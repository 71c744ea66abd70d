/*
 * Table tests of RenumberRule. Each row builds an append, deleteSet, deleteTile or move rule,
 * applies it to one tile number and checks the new number and the changed flag. WalkPosts must
 * then give the same number at two posts in different bands of a 32-post-square map. Further tests
 * check the order and new-index vectors of MoveSetOrder for five sets, the moves it refuses, and
 * the band percentages the walk reports.
 */
#include "tileset/renumber.h"
#include "tileset/tilesetedit.h"

#include <QtTest>

#include <climits>

using namespace kv;

// Lets std::vector<int32_t> serve as a QTest data column.
Q_DECLARE_METATYPE(std::vector<int32_t>)

namespace {

// Five sets, set 2 moved before set 5 (new order 1, 3, 4, 2, 5).
const std::vector<int32_t> kTwoBeforeFive{1, 4, 2, 3, 5};
// Five sets, set 5 moved before set 1 (new order 5, 1, 2, 3, 4).
const std::vector<int32_t> kLastBeforeFirst{2, 3, 4, 5, 1};

} // namespace

class TestRenumber : public QObject {
    Q_OBJECT

private slots:
    void rules_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<int32_t>("p1");
        QTest::addColumn<int32_t>("p2");
        QTest::addColumn<std::vector<int32_t>>("newIndex");
        QTest::addColumn<int32_t>("t");
        QTest::addColumn<int32_t>("expected");
        QTest::addColumn<bool>("changed");
        const std::vector<int32_t> none;

        // Append at place 3: first = 32.
        QTest::newRow("append b-1") << "append" << 3 << 0 << none << 31 << 31 << false;
        // Each set spans 16 numbers, so set 3 starts at 32 and every number from 32 up moves 16
        // higher.
        QTest::newRow("append b") << "append" << 3 << 0 << none << 32 << 48 << true;
        QTest::newRow("append b+15") << "append" << 3 << 0 << none << 47 << 63 << true;
        QTest::newRow("append b+16") << "append" << 3 << 0 << none << 48 << 64 << true;
        QTest::newRow("append negative") << "append" << 3 << 0 << none << -1 << -1 << false;
        QTest::newRow("append INT_MIN") << "append" << 3 << 0 << none << INT_MIN << INT_MIN << false;
        QTest::newRow("append beyond table") << "append" << 3 << 0 << none << 100000 << 100016 << true;
        // 2147483631 + 16 is exactly INT_MAX, so it still moves; one more would overflow, so
        // 2147483632 stays as it is and is not flagged.
        QTest::newRow("append at 2147483631") << "append" << 3 << 0 << none << 2147483631 << INT_MAX << true;
        QTest::newRow("append at 2147483632") << "append" << 3 << 0 << none << 2147483632 << 2147483632 << false;
        QTest::newRow("append at 2147483647") << "append" << 3 << 0 << none << INT_MAX << INT_MAX << false;
        QTest::newRow("append place 1, 0") << "append" << 1 << 0 << none << 0 << 16 << true;

        // Delete set 3: b = 32.
        QTest::newRow("delete set b-1") << "deleteSet" << 3 << 0 << none << 31 << 31 << false;
        // Numbers 32 to 47 belong to the deleted set and become 0; numbers from 48 up move down
        // 16.
        QTest::newRow("delete set b") << "deleteSet" << 3 << 0 << none << 32 << 0 << true;
        QTest::newRow("delete set b+15") << "deleteSet" << 3 << 0 << none << 47 << 0 << true;
        QTest::newRow("delete set b+16") << "deleteSet" << 3 << 0 << none << 48 << 32 << true;
        QTest::newRow("delete set negative") << "deleteSet" << 3 << 0 << none << -5 << -5 << false;
        QTest::newRow("delete set INT_MIN") << "deleteSet" << 3 << 0 << none << INT_MIN << INT_MIN << false;
        QTest::newRow("delete set beyond table") << "deleteSet" << 3 << 0 << none << 100000 << 99984 << true;
        QTest::newRow("delete set INT_MAX") << "deleteSet" << 3 << 0 << none << INT_MAX << INT_MAX - 16 << true;
        // Number 0 lies in the deleted set 1: it becomes 0 again, but it is flagged as changed.
        QTest::newRow("delete set 1, 0 stays 0") << "deleteSet" << 1 << 0 << none << 0 << 0 << true;

        // Delete tile 4 (place) of set 3: d = 36, e = 47.
        QTest::newRow("delete tile d-1") << "deleteTile" << 3 << 4 << none << 35 << 35 << false;
        // The deleted tile becomes 0, and the later tiles of the same set, up to 47, move down by
        // one.
        QTest::newRow("delete tile d") << "deleteTile" << 3 << 4 << none << 36 << 0 << true;
        QTest::newRow("delete tile d+1") << "deleteTile" << 3 << 4 << none << 37 << 36 << true;
        QTest::newRow("delete tile e") << "deleteTile" << 3 << 4 << none << 47 << 46 << true;
        // 48 is the next set, which keeps its numbers.
        QTest::newRow("delete tile e+1") << "deleteTile" << 3 << 4 << none << 48 << 48 << false;
        QTest::newRow("delete tile negative") << "deleteTile" << 3 << 4 << none << -1 << -1 << false;
        QTest::newRow("delete tile beyond table") << "deleteTile" << 3 << 4 << none << 100000 << 100000 << false;
        QTest::newRow("delete tile 16th") << "deleteTile" << 3 << 15 << none << 47 << 0 << true;
        // Tile 1 of set 1 moves into the freed place 0.
        QTest::newRow("delete tile 1st, 2nd follows") << "deleteTile" << 1 << 0 << none << 1 << 0 << true;

        // Move set 2 before set 5 of five: 2 -> 4, 3 -> 2, 4 -> 3.
        QTest::newRow("move 1 stays") << "move" << 0 << 0 << kTwoBeforeFive << 15 << 15 << false;
        // newIndex[i] is the new place of set i+1: set 2 goes to place 4, so 16 becomes 48.
        QTest::newRow("move 2 first") << "move" << 0 << 0 << kTwoBeforeFive << 16 << 48 << true;
        QTest::newRow("move 2 last slot") << "move" << 0 << 0 << kTwoBeforeFive << 31 << 63 << true;
        // 33 is tile 1 of set 3, which goes to place 2: 17.
        QTest::newRow("move 3 down") << "move" << 0 << 0 << kTwoBeforeFive << 33 << 17 << true;
        QTest::newRow("move 4 down") << "move" << 0 << 0 << kTwoBeforeFive << 63 << 47 << true;
        QTest::newRow("move 5 stays") << "move" << 0 << 0 << kTwoBeforeFive << 64 << 64 << false;
        QTest::newRow("move negative") << "move" << 0 << 0 << kTwoBeforeFive << -1 << -1 << false;
        QTest::newRow("move INT_MIN") << "move" << 0 << 0 << kTwoBeforeFive << INT_MIN << INT_MIN << false;
        // Five sets cover 0 to 79; 80 lies beyond and stays.
        QTest::newRow("move beyond table") << "move" << 0 << 0 << kTwoBeforeFive << 80 << 80 << false;
        QTest::newRow("move INT_MAX") << "move" << 0 << 0 << kTwoBeforeFive << INT_MAX << INT_MAX << false;
        // Set 5 of five before set 1: -16 × 4 for it, +16 for the others.
        QTest::newRow("move last to first") << "move" << 0 << 0 << kLastBeforeFirst << 70 << 6 << true;
        QTest::newRow("move first up") << "move" << 0 << 0 << kLastBeforeFirst << 6 << 22 << true;
        QTest::newRow("move 4 up") << "move" << 0 << 0 << kLastBeforeFirst << 63 << 79 << true;
    }

    void rules()
    {
        QFETCH(QString, rule);
        QFETCH(int32_t, p1);
        QFETCH(int32_t, p2);
        QFETCH(std::vector<int32_t>, newIndex);
        QFETCH(int32_t, t);
        QFETCH(int32_t, expected);
        QFETCH(bool, changed);

        RenumberRule r = rule == "append"       ? RenumberRule::append(p1)
                         : rule == "deleteSet"  ? RenumberRule::deleteSet(p1)
                         : rule == "deleteTile" ? RenumberRule::deleteTile(p1, p2)
                                                : RenumberRule::move(newIndex);
        QCOMPARE(r(t), (Renumbered{expected, changed}));

        // The walk gives the same, wherever the post lies.
        LxArray posts(32 * 32, LxPost{0, 5, 6, 7, 8});
        posts[0].TileOffset = t;
        posts[32 * 17 + 3].TileOffset = t; // second band
        const bool walked = WalkPosts(posts, 32, r, 0, 100, {});
        QCOMPARE(posts[0].TileOffset, expected);
        QCOMPARE(posts[32 * 17 + 3].TileOffset, expected);
        QCOMPARE(posts[32 * 17 + 3], (LxPost{expected, 5, 6, 7, 8}));
        // Every other post holds 0; only a rule that flags 0 flags them.
        QCOMPARE(walked, changed || r(0).Changed);
    }

    void moveOrder_data()
    {
        QTest::addColumn<int32_t>("moved");
        QTest::addColumn<int32_t>("target");
        QTest::addColumn<bool>("after");
        QTest::addColumn<std::vector<int32_t>>("order");
        QTest::addColumn<std::vector<int32_t>>("newIndex");
        QTest::newRow("2 before 5") << 2 << 5 << false << std::vector<int32_t>{1, 3, 4, 2, 5} << kTwoBeforeFive;
        QTest::newRow("2 after 5") << 2 << 5 << true << std::vector<int32_t>{1, 3, 4, 5, 2}
                                   << std::vector<int32_t>{1, 5, 2, 3, 4};
        QTest::newRow("5 before 1") << 5 << 1 << false << std::vector<int32_t>{5, 1, 2, 3, 4} << kLastBeforeFirst;
        // Moving a set to where it already is returns the unchanged order instead of a refusal.
        QTest::newRow("3 after 2") << 3 << 2 << true << std::vector<int32_t>{1, 2, 3, 4, 5}
                                   << std::vector<int32_t>{1, 2, 3, 4, 5};
        QTest::newRow("3 before 4") << 3 << 4 << false << std::vector<int32_t>{1, 2, 3, 4, 5}
                                    << std::vector<int32_t>{1, 2, 3, 4, 5};
    }

    void moveOrder()
    {
        QFETCH(int32_t, moved);
        QFETCH(int32_t, target);
        QFETCH(bool, after);
        QFETCH(std::vector<int32_t>, order);
        QFETCH(std::vector<int32_t>, newIndex);
        const std::optional<MoveOrder> o = MoveSetOrder(5, moved, target, after);
        QVERIFY(o);
        QCOMPARE(o->Order, order);
        QCOMPARE(o->NewIndex, newIndex);
    }

    void moveOrderRefusesSameOrOutsideSets()
    {
        // Refused: a set onto itself, set 0 (sets count from 1), a target beyond five sets, and
        // the only set onto itself.
        QVERIFY(!MoveSetOrder(5, 3, 3, false));
        QVERIFY(!MoveSetOrder(5, 0, 3, false));
        QVERIFY(!MoveSetOrder(5, 3, 6, true));
        QVERIFY(!MoveSetOrder(1, 1, 1, false));
    }

    void walkReportsEveryBandInTheCommandsRange()
    {
        // 64 posts a side: four bands; append's range 75..100.
        LxArray posts(64 * 64);
        std::vector<int32_t> seen;
        WalkPosts(posts, 64, RenumberRule::append(1), 75, 100, [&seen](int32_t p) { seen.push_back(p); });
        // The 25 points from 75 to 100 are shared over four bands: 81.25, 87.5, 93.75 and 100,
        // rounded.
        QCOMPARE(seen, (std::vector<int32_t>{81, 88, 94, 100})); // 81.25, 87.5 -> 88, 93.75
        // The values fit from + (to - from) × done / total, with halves going to the even
        // neighbour.
        QCOMPARE(WalkPercent(0, 100, 1, 8), 12); // 12.5 to the even neighbour
        // 50 + 25 × 2 / 4 = 62.5, which gives 62.
        QCOMPARE(WalkPercent(50, 75, 2, 4), 62);
        QCOMPARE(WalkPercent(66, 100, 1, 4), 74); // 74.5
    }
};

QTEST_GUILESS_MAIN(TestRenumber)
#include "tst_renumber.moc"
