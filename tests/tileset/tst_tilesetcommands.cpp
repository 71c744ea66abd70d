/*
 * Tests the tile set commands on a theater built on disk. load builds it, opens its texture bin
 * and counts tile use from its posts; run applies one command as the window does, replacing the
 * model and walking the posts with the matching rule. The tests check that every post still names
 * the same tile by name, that the index kept along the way equals one built afresh, which
 * deletions are refused, retyping, undo history and restore points following a renumbering, and
 * that a restore point that cannot follow is deleted.
 */
#include "core/programstate.h"
#include "core/texturebin.h"
#include "core/tileindex.h"
#include "editor/restorepoint.h"
#include "editor/undohistory.h"
#include "tests/fixtures/theaterbuilder.h"
#include "tests/support/failingdisk.h"
#include "tileset/renumber.h"
#include "tileset/restorefollow.h"
#include "tileset/tilesetedit.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace kv;
using namespace kv::fixtures;

namespace {

constexpr int kWidth = 64;

// Sets of 3, 16, 5, 1 and 4 tiles (or the first set alone), every tile
// named uniquely; posts run through every number of the table, its empty
// slots, negatives and numbers beyond it.
TheaterPlan plan(int sets)
{
    // Set 2 is full with 16 tiles, set 4 has a single tile, and the others leave empty slots; five
    // sets span numbers 0 to 79.
    static const int counts[] = {3, 16, 5, 1, 4};
    TheaterPlan p;
    p.MapWidth = kWidth;
    p.TextureSize = 4;
    for (int s = 1; s <= sets; ++s) {
        SetPlan set;
        set.SetType = uint8_t(s == 2 ? kTypeUrban : kTypePlains);
        for (int t = 1; t <= counts[s - 1]; ++t) {
            TilePlan tile;
            // Set 3, tile 2 gives "H302.PCX".
            tile.Name = QStringLiteral("H%1%2.PCX").arg(s).arg(t, 2, 10, QLatin1Char('0'));
            set.Tiles.push_back(tile);
        }
        p.Sets.push_back(set);
    }
    // (x*7 + y*13) % 103 - 3 runs from -3 to 99, so the posts hit negatives, every number up to 79
    // and numbers beyond: (0, 0) gives -3 and (1, 0) gives 4.
    p.PostAt = [](int x, int y) { return LxPost{(x * 7 + y * 13) % 103 - 3, int16_t(x), uint8_t(y), 1, 2}; };
    return p;
}

QString nameOf(const BinData &bin, int32_t number)
{
    const TileRecord *r = bin.findTile(number);
    // Empty for an empty slot, a negative number or one beyond the table.
    return r ? TrimTileName(r->Name) : QString();
}

// The tile set, its index with use counts and the map, as the theater load has them.
struct Loaded {
    Theater theater;
    TileSetModel model;
    LxArray posts;
};

Loaded load(const QString &folder, int sets)
{
    Loaded l;
    l.theater = buildTheater(folder, plan(sets));
    OpenedBinFile opened = OpenBinFile(l.theater.TextureBinPath, l.theater.DdsFolder, {});
    l.model = {opened.Bin, opened.Index};
    l.posts = l.theater.Posts;
    // Counts each tile's use in the index from the posts.
    CompareL2Tiles(l.model.TileIndex, l.posts, kWidth, false, QString());
    return l;
}

// A new set of two tiles at place (from 1), as the append command inserts it.
BinData withSetAt(const BinData &bin, int32_t place)
{
    BinData b = bin;
    TileSet set{{TileRecord{FixedTileName("HNEW1.PCX"), {}, {}}, TileRecord{FixedTileName("HNEW2.PCX"), {}, {}}},
                kTypeRocky};
    // Places count from 1, so place 3 inserts before the old set 3, and place 6 of five sets
    // appends.
    b.TileSets.insert(b.TileSets.begin() + (place - 1), set);
    b.NumTiles += 2;
    return b;
}

} // namespace


class TestTileSetCommands : public QObject {
    Q_OBJECT

    // Runs a command as the window does: new model first, both replaced,
    // then the walk. Returns the rule, and whether a post changed.
    static RenumberRule run(const QString &command, int32_t a, int32_t b, TileSetModel &model, LxArray &posts,
                            const QString &ddsFolder, bool *changed)
    {
        std::optional<TileSetModel> next;
        // Every branch below sets the rule; this value only gives it a start.
        RenumberRule rule = RenumberRule::append(1);
        if (command == "deleteSet") {
            next = DeletedSet(model.BinData, model.TileIndex, a);
            rule = RenumberRule::deleteSet(a);
        } else if (command == "deleteTile") {
            next = DeletedTile(model.BinData, model.TileIndex, a, b);
            rule = RenumberRule::deleteTile(a, b);
        } else if (command == "move") {
            // after is false, so set a goes before set b.
            const std::optional<MoveOrder> order = MoveSetOrder(model.BinData.NumSets(), a, b, false);
            next = MovedSets(model.BinData, *order, ddsFolder, {});
            rule = RenumberRule::move(order->NewIndex);
        } else {
            const BinData bin = withSetAt(model.BinData, a);
            // Append builds its index afresh instead of editing the old one.
            next = TileSetModel{bin, RebuildTileIndex(bin, ddsFolder, 50, 75, {})};
            rule = RenumberRule::append(a);
        }
        // A refused command stops the whole test run.
        if (!next)
            qFatal("command refused");
        // The model is replaced before the walk, in the window's order.
        model = std::move(*next);
        *changed = WalkPosts(posts, kWidth, rule, 0, 100, {});
        return rule;
    }

private slots:
    void everyPostKeepsItsTile_data()
    {
        QTest::addColumn<int>("sets");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int32_t>("a");
        QTest::addColumn<int32_t>("b");
        // For each old number: whether its tile went (its posts get 0).
        QTest::addColumn<int32_t>("goneFrom");
        QTest::addColumn<int32_t>("goneTo");
        // Deleting set 1 takes numbers 0 to 15.
        QTest::newRow("delete first set") << 5 << "deleteSet" << 1 << 0 << 0 << 15;
        QTest::newRow("delete middle set") << 5 << "deleteSet" << 3 << 0 << 32 << 47;
        QTest::newRow("delete last set") << 5 << "deleteSet" << 5 << 0 << 64 << 79;
        QTest::newRow("delete only set") << 1 << "deleteSet" << 1 << 0 << 0 << 15;
        // Tile 1 of set 2 is number 16; its 16th tile is 31.
        QTest::newRow("delete 1st tile of full set") << 5 << "deleteTile" << 2 << 0 << 16 << 16;
        QTest::newRow("delete 16th tile of full set") << 5 << "deleteTile" << 2 << 15 << 31 << 31;
        QTest::newRow("move 2 before 5") << 5 << "move" << 2 << 5 << 1 << 0;
        QTest::newRow("move last before 1") << 5 << "move" << 5 << 1 << 1 << 0;
        QTest::newRow("append at 3") << 5 << "append" << 3 << 0 << 1 << 0;
        QTest::newRow("append at 1") << 5 << "append" << 1 << 0 << 1 << 0;
        QTest::newRow("append after last") << 5 << "append" << 6 << 0 << 1 << 0;
    }

    void everyPostKeepsItsTile()
    {
        QFETCH(int, sets);
        QFETCH(QString, command);
        QFETCH(int32_t, a);
        QFETCH(int32_t, b);
        QFETCH(int32_t, goneFrom);
        QFETCH(int32_t, goneTo);
        QTemporaryDir dir;
        Loaded l = load(dir.path(), sets);
        const BinData before = l.model.BinData;
        const LxArray oldPosts = l.posts;
        bool changed = false;
        run(command, a, b, l.model, l.posts, l.theater.DdsFolder, &changed);
        // The plan's posts use every number, so each command moves at least one of them.
        QVERIFY(changed);

        for (std::size_t i = 0; i < oldPosts.size(); ++i) {
            const int32_t t = oldPosts[i].TileOffset;
            const int32_t now = l.posts[i].TileOffset;
            if (t >= goneFrom && t <= goneTo)
                QCOMPARE(now, 0);
            else
                QCOMPARE(nameOf(l.model.BinData, now), nameOf(before, t)); // empty: names no tile either way
            // Only the tile number may change.
            QCOMPARE(l.posts[i].Elevation, oldPosts[i].Elevation);
        }

        // The index has 16 entries a set and, recounted, is the one built afresh.
        QCOMPARE(qsizetype(l.model.TileIndex.size()), qsizetype(l.model.BinData.NumSets()) * 16);
        TileIndex fresh = BuildTileIndex(l.model.BinData, l.theater.DdsFolder);
        CompareL2Tiles(fresh, l.posts, kWidth, false, QString());
        CompareL2Tiles(l.model.TileIndex, l.posts, kWidth, false, QString());
        // Both indexes were recounted from the same posts, so equality means the command kept the
        // index as a rebuild would.
        QCOMPARE(l.model.TileIndex, fresh);
        int32_t tiles = 0;
        for (const TileSet &s : l.model.BinData.TileSets)
            tiles += s.TileCount();
        // NumTiles must still equal the sum over the sets.
        QCOMPARE(l.model.BinData.NumTiles, tiles);
    }

    void deleteTileNeedsAHeldSlotAndAnotherTile()
    {
        QTemporaryDir dir;
        const Loaded l = load(dir.path(), 5);
        const BinData &bin = l.model.BinData;
        // Set 1's three tiles hold places 0 to 2.
        QVERIFY(CanDeleteTile(bin, 1, 2));
        QVERIFY(!CanDeleteTile(bin, 1, 3));  // empty slot
        QVERIFY(!CanDeleteTile(bin, 4, 0));  // the set's only tile
        QVERIFY(!CanDeleteTile(bin, 6, 0));  // no such set
        QVERIFY(!DeletedTile(bin, l.model.TileIndex, 1, -1));
        // Places start at 0 and sets at 1, so -1 and 0 are refused.
        QVERIFY(!DeletedSet(bin, l.model.TileIndex, 0));
    }

    void retypeChangesTheSetsTilesOnly()
    {
        QTemporaryDir dir;
        Loaded l = load(dir.path(), 5);
        TileIndex index = l.model.TileIndex;
        QVERIFY(RetypeSet(l.model.BinData, index, 3, kTypeWater));
        QCOMPARE(l.model.BinData.set(3).SetType, kTypeWater);
        for (int k = 0; k < int(index.size()); ++k) {
            TileIndexEntry expected = l.model.TileIndex[std::size_t(k)];
            // Entries 32 to 36 are set 3's five tiles; its empty slots and every other set keep
            // their type.
            if (k >= 32 && k < 37)
                expected.SetType = kTypeWater;
            QCOMPARE(index[std::size_t(k)], expected);
        }
        QVERIFY(!RetypeSet(l.model.BinData, index, 6, kTypeWater));
    }

    void undoAfterRenumberingGivesTheOldTileBack()
    {
        QTemporaryDir dir;
        Loaded l = load(dir.path(), 5);
        const BinData before = l.model.BinData;
        // Paint post 100 from set 3's second tile to set 5's first, recorded.
        const int32_t serial = 100;
        // Post serials count from 1, so serial 100 is index 99.
        LxPost &post = l.posts[serial - 1];
        post.TileOffset = TileNumber(3, 2);
        const LxPost old = post;
        post.TileOffset = TileNumber(5, 1);
        L2UndoHistory history;
        history.record(L2UndoStep{serial, old, post});

        bool changed = false;
        const RenumberRule rule = run("deleteSet", 2, 0, l.model, l.posts, l.theater.DdsFolder, &changed);
        // Deleting set 2 moves sets 3 to 5 down by 16; the recorded old and new numbers are
        // renumbered with the same rule, so undo and redo still find the same tiles by name.
        RenumberUndoHistory(history, rule);

        QVERIFY(history.undo(l.posts));
        QCOMPARE(nameOf(l.model.BinData, l.posts[serial - 1].TileOffset), QStringLiteral("H302.PCX"));
        QVERIFY(history.redo(l.posts));
        QCOMPARE(nameOf(l.model.BinData, l.posts[serial - 1].TileOffset), QStringLiteral("H501.PCX"));
        // Shows that H501.PCX really was set 5's first tile before the deletion.
        QCOMPARE(nameOf(before, TileNumber(5, 1)), QStringLiteral("H501.PCX"));
    }

    void restoreGivesTheRenumberedMap()
    {
        QTemporaryDir dir;
        Loaded l = load(dir.path(), 5);
        resetState();
        // The restore point is written into the temporary folder.
        state().TempPath = dir.path() + "/";
        writeRestorePoint(l.posts); // "Create Restore Point"
        bool changed = false;
        const RenumberRule rule = run("move", 5, 1, l.model, l.posts, l.theater.DdsFolder, &changed);
        L2UndoHistory history;
        // No undo steps and nothing to report: the restore point was renumbered along with the
        // map, as the read below shows.
        QCOMPARE(FollowRenumbering(rule, history, kWidth), std::nullopt);

        LxArray restored(l.posts.size());
        QVERIFY(readRestorePoint(kWidth, restored)); // "RESTORE"
        QCOMPARE(restored, l.posts);
        // Put back so that later tests do not see this folder.
        resetState();
        // No restore point: nothing to do, nothing said.
        QCOMPARE(RenumberRestorePoint(rule, kWidth, dir.filePath("none.tmp")), std::nullopt);
    }

    void aRestorePointThatCannotFollowIsDeleted_data()
    {
        QTest::addColumn<bool>("fullDisk");
        QTest::newRow("disk full") << true;
        QTest::newRow("made for another map") << false;
    }

    void aRestorePointThatCannotFollowIsDeleted()
    {
        QFETCH(bool, fullDisk);
        // Built in both rows, but only the full-disk row needs it mounted.
        test::SmallDisk disk(128);
        QTemporaryDir dir;
        QString folder = dir.path();
        if (fullDisk) {
            if (!disk.isMounted())
                QSKIP(qPrintable(disk.skipReason()));
            folder = disk.path();
        }
        const QString path = folder + "/KVUndo.tmp";
        // Every post names tile number 20, which lies in set 2.
        LxArray posts(std::size_t(kWidth) * kWidth, LxPost{20, 0, 0, 0, 0});
        writeRestorePoint(posts, path);
        // Filled after the write, so the renumbered restore point has no room to be rewritten.
        if (fullDisk)
            disk.fill();
        const std::optional<QString> message =
            RenumberRestorePoint(RenumberRule::deleteSet(1), fullDisk ? kWidth : kWidth / 2, path);
        QVERIFY(message);
        // The message must name the file and say that it was deleted.
        QVERIFY2(message->contains(path) && message->contains("deleted"), qPrintable(*message));
        QVERIFY(!QFileInfo::exists(path));
    }
};

QTEST_GUILESS_MAIN(TestTileSetCommands)
#include "tst_tilesetcommands.moc"
