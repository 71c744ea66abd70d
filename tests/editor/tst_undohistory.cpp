/*
 * Tests the two undo histories: an L2 history of whole-post steps addressed by a serial from 1
 * into a flat post array, and an L0 history of height edits addressed by x and y from 1 into a
 * square grid. The helpers change the data first and then record a step holding the old and new
 * values. The tests check several behaviours: the L2 history keeps the newest hundred steps,
 * newest first; recording after an undo drops the undone steps; and undo and redo write the whole
 * recorded value. They also check how the button states follow the position, moves by goTo with
 * and without applying, and that steps outside the data count as moves but write nothing.
 */
#include "editor/undohistory.h"

#include <QtTest>

using namespace kv;

namespace {

// The map is kWidth by kWidth posts, 1024 in all, so serial 1025 is the first serial past the last
// post.
constexpr int kWidth = 32;

// Each post's fields come from its index, and the int16_t field equals the index for all 1024
// posts, so no two posts are equal and a write to the wrong post shows in any whole-array
// comparison.
LxArray freshMap()
{
    LxArray posts(kWidth * kWidth);
    for (std::size_t i = 0; i < posts.size(); ++i)
        posts[i] = LxPost{int32_t(i % 50), int16_t(i), uint8_t(i), uint8_t(i / 3), uint8_t(i / 7)};
    return posts;
}

// What the map window does for a paint: change the post, then record the step.
void paint(L2UndoHistory &history, LxArray &posts, int32_t serial, int32_t tile)
{
    // Serials count from 1, so serial n is element n - 1; the old value must be read before the
    // change for the step to hold it.
    const LxPost before = posts[std::size_t(serial - 1)];
    posts[std::size_t(serial - 1)].TileOffset = tile;
    // The step is recorded after the change, with After taken from the post as it now stands.
    history.record(L2UndoStep{serial, before, posts[std::size_t(serial - 1)]});
}

void editHeight(L0UndoHistory &history, L0GridRef grid, int32_t x, int32_t y, int16_t height)
{
    // Heights are stored row by row from (1, 1) at element (x - 1) + Side * (y - 1), so (3, 2) on
    // a grid of side 128 is element 130.
    int16_t &h = grid.Heights[std::size_t((x - 1) + grid.Side * (y - 1))];
    const int16_t old = h;
    h = height;
    // An L0 step lists the new height before the old one, the reverse of an L2 step's Before,
    // After order.
    history.record(L0UndoStep{x, y, height, old});
}

} // namespace

class TestUndoHistory : public QObject {
    Q_OBJECT

private slots:
    // 101 paints pass the hundred-step limit, so the first paint is dropped and can no longer be
    // undone: undoing everything stops at the map as it stood after that paint.
    void keepsTheNewestHundredStepsAndUndoesBackToTheFirstPaint()
    {
        LxArray posts = freshMap();
        L2UndoHistory history;
        paint(history, posts, 1, 900);
        const LxArray afterFirst = posts;
        for (int32_t serial = 2; serial <= 101; ++serial)
            paint(history, posts, serial, 900 + serial);

        QCOMPARE(history.count(), 100);
        QCOMPARE(history.step(1).Serial, 101);  // newest first
        QCOMPARE(history.step(100).Serial, 2);  // the first paint was dropped
        for (int i = 0; i < 100; ++i)
            QVERIFY(history.undo(posts));

        QVERIFY(posts == afterFirst);
        // position counts how many steps are undone, so after undoing all 100 it equals count().
        QCOMPARE(history.position(), 100);
        // UndoButtons gives the undo button first and the redo button second; with every step
        // undone only redo is enabled.
        QCOMPARE(history.buttons(), (UndoButtons{false, true}));
        QVERIFY(!history.undo(posts));  // nothing left to undo
        QVERIFY(posts == afterFirst);
    }

    // A and B are recorded and B is undone; recording C then discards B, leaving C then A with the
    // position back at 0.
    void aNewEditAfterAnUndoDiscardsTheUndoneSteps()
    {
        LxArray posts = freshMap();
        const LxArray original = posts;
        L2UndoHistory history;
        paint(history, posts, 10, 1);  // A
        paint(history, posts, 20, 2);  // B
        history.undo(posts);
        QCOMPARE(history.position(), 1);

        paint(history, posts, 30, 3);  // C

        QCOMPARE(history.count(), 2);
        QCOMPARE(history.step(1).Serial, 30);
        QCOMPARE(history.step(2).Serial, 10);
        QCOMPARE(history.position(), 0);
        QCOMPARE(history.buttons(), (UndoButtons{true, false}));
        // Index 19 is serial 20, the post B painted.
        QCOMPARE(posts[19], original[19]);  // B stays undone
        QVERIFY(!history.redo(posts));
    }

    void undoThenRedoRestoresTheWholePost()
    {
        LxArray posts = freshMap();
        L2UndoHistory history;
        const LxPost before = posts[99];
        // Every field differs from the old post's, so a restore of only some fields would fail the
        // comparisons below.
        const LxPost after{77, -300, 12, 34, 56};
        posts[99] = after;
        history.record(L2UndoStep{100, before, after});

        history.undo(posts);
        QCOMPARE(posts[99], before);
        history.redo(posts);

        QCOMPARE(posts[99], after);
        QCOMPARE(history.position(), 0);
    }

    void undoAndRedoWriteTheWholeRecordedPost()
    {
        // A later change of the post that was not recorded is overwritten.
        LxArray posts = freshMap();
        L2UndoHistory history;
        paint(history, posts, 5, 444);
        const L2UndoStep step = history.step(1);
        // Palette is changed after the step was recorded, yet undo puts back the recorded Before
        // in full.
        posts[4].Palette = 99;

        history.undo(posts);
        QCOMPARE(posts[4], step.Before);
        // Likewise this X2 change is lost when redo writes the recorded After.
        posts[4].X2 = 1;
        history.redo(posts);
        QCOMPARE(posts[4], step.After);
    }

    // Each row paints steps posts, undoes undone of them and gives the expected enabled state of
    // the undo and redo buttons.
    void theButtonsFollowThePosition_data()
    {
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("undone");
        QTest::addColumn<bool>("undo");
        QTest::addColumn<bool>("redo");
        QTest::newRow("empty history") << 0 << 0 << false << false;
        QTest::newRow("all in effect") << 3 << 0 << true << false;
        QTest::newRow("partly undone") << 3 << 2 << true << true;
        QTest::newRow("all undone") << 3 << 3 << false << true;
    }

    void theButtonsFollowThePosition()
    {
        QFETCH(int, steps);
        QFETCH(int, undone);
        QFETCH(bool, undo);
        QFETCH(bool, redo);
        LxArray posts = freshMap();
        L2UndoHistory history;
        for (int i = 1; i <= steps; ++i)
            paint(history, posts, i, -i);
        for (int i = 0; i < undone; ++i)
            history.undo(posts);

        QCOMPARE(history.buttons(), (UndoButtons{undo, redo}));
    }

    // With its flag true goTo only moves the position; a position outside 0 to count() returns
    // false and keeps the current one.
    void goingToAPositionWithoutApplyingLeavesTheMapAlone()
    {
        LxArray posts = freshMap();
        L2UndoHistory history;
        paint(history, posts, 1, 5);
        paint(history, posts, 2, 6);
        const LxArray painted = posts;

        QVERIFY(history.goTo(2, true, posts));

        QVERIFY(posts == painted);
        QCOMPARE(history.position(), 2);
        QVERIFY(!history.goTo(3, true, posts));  // beyond the history
        QVERIFY(!history.goTo(-1, false, posts));
        QCOMPARE(history.position(), 2);
    }

    // Serial 1 is painted twice, so only undoing newest first brings it back to its freshMap
    // value; undoing the oldest first would leave the first paint's tile.
    void aMoveOfSeveralStepsAppliesEveryStepPassed()
    {
        LxArray posts = freshMap();
        const LxArray original = posts;
        L2UndoHistory history;
        paint(history, posts, 1, 5);
        paint(history, posts, 1, 6);
        paint(history, posts, 2, 7);
        const LxArray painted = posts;

        QVERIFY(history.goTo(3, false, posts));
        QVERIFY(posts == original);
        // Going back to 0 redoes the steps oldest first, so serial 1 ends with the second paint's
        // tile.
        QVERIFY(history.goTo(0, false, posts));
        QVERIFY(posts == painted);
    }

    void aStepOutsideTheMapIsNeverWritten_data()
    {
        QTest::addColumn<int>("serial");
        QTest::newRow("serial 0") << 0;
        QTest::newRow("negative serial") << -5;
        // Serial 0 and negative serials would index before the first element, and 1025 one past
        // the last.
        QTest::newRow("one past the last post") << kWidth * kWidth + 1;
    }

    void aStepOutsideTheMapIsNeverWritten()
    {
        QFETCH(int, serial);
        LxArray posts = freshMap();
        const LxArray original = posts;
        L2UndoHistory history;
        history.record(L2UndoStep{serial, LxPost{1, 1, 1, 1, 1}, LxPost{2, 2, 2, 2, 2}});

        // Such a step still counts as undone and redone, so both calls return true though nothing
        // is written.
        QVERIFY(history.undo(posts));
        QVERIFY(history.redo(posts));

        QVERIFY(posts == original);
    }

    void theLevelZeroHistoryWorksOnTheGridApartFromTheL2History()
    {
        LxArray posts = freshMap();
        // The height grid is 128 by 128, four times the post map's side.
        const int32_t side = 4 * kWidth;
        std::vector<int16_t> heights(std::size_t(side * side), 10);
        L0GridRef grid{heights, side};
        EditHistory history;
        L2UndoHistory &l2 = history.L2UndoList;
        L0UndoHistory &l0 = history.L0UndoList;
        paint(l2, posts, 7, 70);
        editHeight(l0, grid, 3, 2, 500);  // element 2 + side
        // (side, side) is the last element, the one heights.back() reads.
        editHeight(l0, grid, side, side, -20);
        paint(l2, posts, 8, 80);

        // Undoing both L2 steps leaves the L0 list and the grid as they were.
        l2.undo(posts);
        l2.undo(posts);
        QCOMPARE(l0.position(), 0);
        QCOMPARE(heights[std::size_t(2 + side)], int16_t(500));

        // The L0 list undoes its newest step first, the edit at (side, side).
        l0.undo(grid);
        QCOMPARE(heights.back(), int16_t(10));
        l0.undo(grid);
        QCOMPARE(heights[std::size_t(2 + side)], int16_t(10));
        QCOMPARE(l0.buttons(), (UndoButtons{false, true}));
        // Position 2 comes from the two L2 undos above; the L0 moves did not change it.
        QCOMPARE(l2.position(), 2);
        l0.redo(grid);
        QCOMPARE(heights[std::size_t(2 + side)], int16_t(500));
        // Serial 7's paint stays undone while the L0 list is redone.
        QCOMPARE(posts[6], freshMap()[6]);

        // clear empties both lists of the EditHistory at once.
        history.clear();
        QCOMPARE(l2.count() + l0.count() + l2.position() + l0.position(), 0);
        QCOMPARE(l2.buttons(), (UndoButtons{false, false}));
    }

    void aLevelZeroStepOutsideTheGridIsNeverWritten_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("gridSide");
        QTest::newRow("x past the right edge") << 9 << 1 << 8;
        QTest::newRow("y 0") << 1 << 0 << 8;
        // A vector of 64 heights is too small for a grid of side 9, which needs 81, so the step is
        // not written even though (1, 1) would be element 0.
        QTest::newRow("grid smaller than its side") << 1 << 1 << 9;
    }

    void aLevelZeroStepOutsideTheGridIsNeverWritten()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, gridSide);
        std::vector<int16_t> heights(64, 3);
        L0UndoHistory l0;
        l0.record(L0UndoStep{x, y, 100, 200});

        QVERIFY(l0.undo(L0GridRef{heights, gridSide}));
        QVERIFY(l0.redo(L0GridRef{heights, gridSide}));

        QVERIFY(heights == std::vector<int16_t>(64, 3));
    }
};

QTEST_GUILESS_MAIN(TestUndoHistory)
#include "tst_undohistory.moc"
