// The tile-set editor window, offscreen, through its named controls: its
// lists, pictures and hover texts, saving, the commands that move tile
// numbers with the map following, the removal of unused DDS files and the
// options dialog.
#include "core/programstate.h"
#include "core/texturebin.h"
#include "core/wholenumbermessage.h"
#include "core/ui/forms.h"
#include "editor/ui/frmkvtilepal.h"
#include "editor/ui/undocommands.h"
#include "tests/fixtures/ddswriter.h"
#include "tests/fixtures/fixturefile.h"
#include "tests/support/dialogscript.h"
#include "tests/support/failingdisk.h"
#include "tests/windows/pastetext.h"
#include "tests/windows/tst_frmkvmap_theater.h"
#include "tileset/ui/frmbinoptions.h"
#include "tileset/ui/frmbintileedit.h"
#include "tileset/ui/outlinerect.h"
#include "tileset/ui/tilepicture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using kv::MsgAnswer;

namespace {

// The default theater's tiles (sets Water 3, Plains 4, Thick Forest 2,
// Urban 3, each tile its own colour) spread over the whole map, except the
// last Urban tile (50), which no post uses; tile 5, an empty slot of set 1,
// is used by one post.
constexpr int32_t kUsedTiles[] = {0, 1, 2, 16, 17, 18, 19, 32, 33, 48, 49};

// Fills the default 32-post theater by cycling (x + 3y) mod 11 through kUsedTiles, so every listed
// tile appears on some post. For example, post (1, 0) gets index 1 and tile 1, and post (2, 1)
// gets index 5 and tile 17. Post (32, 32) is the one exception and gets the empty slot 5.
kv::fixtures::TheaterPlan spreadPlan()
{
    kv::fixtures::TheaterPlan plan = kv::fixtures::defaultTheaterPlan(32);
    plan.PostAt = [](int x, int y) {
        kv::LxPost p;
        p.TileOffset = x == 32 && y == 32 ? 5 : kUsedTiles[(x + 3 * y) % 11];
        return p;
    };
    return plan;
}

// A map-editor run with the tile-set editor shown. Auto_L2 is set to -1 first. CompareL2Tiles then
// runs over the 32-wide map and TileIndex before the editor appears, because the hover and colour
// tests read per-tile use counts.
struct EditorRun : kv::test::MapEditorRun {
    FrmBINTileEdit *Edit = nullptr;
    EditorRun() : MapEditorRun(spreadPlan())
    {
        kv::state().Settings.Auto_L2 = -1;
        Edit = kv::forms().FrmBINTileEdit;
        kv::CompareL2Tiles(kv::state().TileIndex, kv::state().LxArr, 32, false, QString());
        Edit->show();
    }
    // Finds a child of the editor by object name. The result is null when no child of that type
    // and name exists.
    template <typename T> T *control(const char *name) const { return Edit->findChild<T *>(QLatin1String(name)); }
};

// Scrolls the item into view first, because visualItemRect is only useful for a visible row. It
// then clicks the row's centre on the viewport, so the list handles a real mouse click.
void clickRow(QTreeWidget *list, int row)
{
    QTreeWidgetItem *item = list->topLevelItem(row);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

// Returns -1 when the list has no current item; otherwise the current item's top-level row.
int selectedRow(const QTreeWidget *list)
{
    return list->currentItem() ? list->indexOfTopLevelItem(list->currentItem()) : -1;
}

QColor textColour(const QTreeWidget *list, int row, int column)
{
    return list->topLevelItem(row)->foreground(column).color();
}

// The colour at the centre of every cell of the map's view.
QList<QRgb> cellColours(kv::test::MapEditorRun &r)
{
    // The picture array is rebuilt at the current zoom first, so the image shows the posts as they
    // are now.
    r.Map->RefreshPicArray(r.Map->Zoom);
    const QImage image = r.Map->PicShowImage();
    QList<QRgb> colours;
    // Reads row by row in the same order as cellTiles, so index i of both lists is the same cell.
    for (int row = 0; row < r.Map->TilesPerSide; ++row)
        for (int column = 0; column < r.Map->TilesPerSide; ++column)
            colours << image.pixel(r.cellCentre(column, row));
    return colours;
}

// Posts are addressed from 1, so the cell at column 0, row 0 is post(1, 1).
QList<int32_t> cellTiles(kv::test::MapEditorRun &r)
{
    QList<int32_t> tiles;
    for (int row = 0; row < r.Map->TilesPerSide; ++row)
        for (int column = 0; column < r.Map->TilesPerSide; ++column)
            tiles << r.post(column + 1, row + 1).TileOffset;
    return tiles;
}

} // namespace

class TstFrmBINTileEdit : public QObject {
    Q_OBJECT
private slots:
    void theListsShowRowsColoursAndTheCaption();
    void selectionFollowsTheListsAndPictures_data();
    void selectionFollowsTheListsAndPictures();
    void needSaveStarsTheCaptionOnceAndSaveClearsIt();
    void aFailedSaveKeepsTheFlagTheStarAndTheButton();
    void moveModeShowsThePositionAndMovesTheSet();
    void hoverTextsSayHowATileIsDrawnAndUsed();
    void aTextureReplacedBetweenCallsShowsTheNewPicture();
    void anUnreadableTextureShowsNoTileElseGrey();
    void closeDuringAWalkIsRefused();
    void deletingTheOnlySetLeavesAnEmptyEditor();
    void deleteUnusedDdsAsksTwiceAndDeletesOnlyUnusedFiles_data();
    void deleteUnusedDdsAsksTwiceAndDeletesOnlyUnusedFiles();
    void optionsOkStoresCancelKeepsAndSizesStopAt32767();
    void optionsRefuseASizeThatIsNotAWholeNumber_data();
    void optionsRefuseASizeThatIsNotAWholeNumber();
    void openKelvaneRedrawsTheMapAndRefillsThePalette();
    void theMapShowsTheSameTerrainAfterAMoveAndADelete();
    void locateFromTheMapOpensTheListsWithFreshUseCounts();
};

// Every set gets 16 tile rows, so four sets give 64 rows. Row r is slot r mod 16 of set r ÷ 16 +
// 1, and row 50 is therefore slot 2 of Urban.
void TstFrmBINTileEdit::theListsShowRowsColoursAndTheCaption()
{
    EditorRun r;
    QTreeWidget *sets = r.control<QTreeWidget>("ListView1");
    QTreeWidget *tiles = r.control<QTreeWidget>("ListView2");
    QCOMPARE(sets->topLevelItemCount(), 4);
    // The four sets hold 3 + 4 + 2 + 3 = 12 tiles; the other 52 rows are empty slots.
    QCOMPARE(tiles->topLevelItemCount(), 64);
    QCOMPARE(sets->topLevelItem(0)->text(1), QStringLiteral("Water"));
    QCOMPARE(sets->topLevelItem(0)->text(2), QStringLiteral("3"));
    // Set 1 holds 3 tiles: 3 named rows, 13 empty slots.
    QCOMPARE(tiles->topLevelItem(1)->text(2), QStringLiteral("WATR02.PCX"));
    QCOMPARE(tiles->topLevelItem(1)->text(3), QStringLiteral("1"));
    // An empty slot shows dashes for its name and use count, drawn in grey.
    QCOMPARE(tiles->topLevelItem(3)->text(2), QStringLiteral("----"));
    QCOMPARE(tiles->topLevelItem(3)->text(3), QStringLiteral("-"));
    QCOMPARE(textColour(tiles, 0, 0), QColor(Qt::black));
    QCOMPARE(textColour(tiles, 3, 2), QColor(0xC1, 0xC1, 0xC1));
    // The empty slot 5 is used by a post: black, not grey.
    QCOMPARE(textColour(tiles, 5, 0), QColor(Qt::black));
    // Tile 50 is used by no post: red, and counted.
    QCOMPARE(textColour(tiles, 50, 4), QColor(Qt::red));
    // Only tile 50 is counted as unused; the empty slot 5 is not counted, even though a post uses
    // it.
    QCOMPARE(r.control<QGroupBox>("FraTileSets")->title(),
             QStringLiteral("4 Sets || 12 Tiles || 1 Tiles not used in L2"));
    QVERIFY(r.Edit->windowTitle().startsWith(QStringLiteral("BIN Editor v")));
}

// Each action is split on spaces in the test: "lists" calls RefreshLists, "tiles" and "sets" click
// list rows, and "picture" clicks a tile picture. Tile row 16 maps to set 2, tile 0 (16 ÷ 16 + 1,
// 16 mod 16), and row 31 to set 2, tile 15.
void TstFrmBINTileEdit::selectionFollowsTheListsAndPictures_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("selSet");
    QTest::addColumn<int>("selTile");
    QTest::addColumn<int>("setRow");
    QTest::addColumn<int>("tileRow");
    // RefreshLists(-1, -1) falls back to set 1 with no tile selected, while both lists still show
    // their first row.
    QTest::newRow("RefreshLists(-1, -1)") << "lists -1 -1" << 1 << -1 << 0 << 0;
    QTest::newRow("RefreshLists(3, -1): the tile list's first row") << "lists 3 -1" << 3 << -1 << 2 << 0;
    QTest::newRow("RefreshLists(4, 15): the last row") << "lists 4 15" << 4 << 15 << 3 << 63;
    QTest::newRow("tile list index 17") << "tiles 16" << 2 << 0 << 1 << 16;
    QTest::newRow("tile list index 32") << "tiles 31" << 2 << 15 << 1 << 31;
    // Clicking set row 2 selects set 3, tile 0, and moves the tile list to that set's first row,
    // 32.
    QTest::newRow("set list row 3") << "sets 2" << 3 << 0 << 2 << 32;
    // Picture 2 after selecting set row 1 is set 2, tile 2, which is tile list row 16 + 2 = 18.
    QTest::newRow("picture 2 of set 2") << "picture 2" << 2 << 2 << 1 << 18;
}

void TstFrmBINTileEdit::selectionFollowsTheListsAndPictures()
{
    QFETCH(QString, action);
    QFETCH(int, selSet);
    QFETCH(int, selTile);
    QFETCH(int, setRow);
    QFETCH(int, tileRow);
    EditorRun r;
    const QStringList a = action.split(QLatin1Char(' '));
    if (a[0] == QLatin1String("lists")) {
        r.Edit->RefreshLists(a[1].toInt(), int16_t(a[2].toInt()));
    } else if (a[0] == QLatin1String("tiles")) {
        // Tab 1 is made current before the tile list row is clicked.
        r.Edit->TabStrip1->setCurrentIndex(1);
        clickRow(r.Edit->ListView2, a[1].toInt());
    } else if (a[0] == QLatin1String("sets")) {
        clickRow(r.Edit->ListView1, a[1].toInt());
    } else {
        // Selects set 2 first, so the pictures show that set's tiles.
        clickRow(r.Edit->ListView1, 1);
        QTest::mouseClick(r.Edit->PicTile.at(a[1].toInt()), Qt::LeftButton);
    }
    QCOMPARE(r.Edit->SelSet, selSet);
    QCOMPARE(r.Edit->SelTile, int16_t(selTile));
    QCOMPARE(selectedRow(r.Edit->ListView1), setRow);
    QCOMPARE(selectedRow(r.Edit->ListView2), tileRow);
    // The highlight is placed (x ≥ 0) and append is enabled only when a tile is selected.
    // isEnabledTo ignores whether the details frame's own parents are enabled.
    const bool tileShown = selTile >= 0;
    QCOMPARE(r.Edit->Highlightrect->x() >= 0, tileShown);
    QCOMPARE(r.Edit->cmdAppendTile->isEnabledTo(r.Edit->FraTileDetails), tileShown);
    if (selSet == 2 && selTile == 2) {
        QCOMPARE(r.Edit->txtTilename->text(), QStringLiteral("PLNS03.PCX"));
        QCOMPARE(r.Edit->lblTileNum->text(), QStringLiteral("Tile Number: 18"));
        QCOMPARE(r.Edit->lblAreasPaths->text(), QStringLiteral("1 Areas and 1 Paths"));
        // A used tile is highlighted green. An unused one turns 0x0000FF, as the hover test shows
        // for tile 50.
        QCOMPARE(r.Edit->Highlightrect->color(), 0x00FF00); // used
    }
}

void TstFrmBINTileEdit::needSaveStarsTheCaptionOnceAndSaveClearsIt()
{
    EditorRun r;
    const QString caption = r.Edit->windowTitle();
    QVERIFY(!r.Edit->cmdSaveBIN->isEnabled());
    // A second NeedSave does not add a second star.
    r.Edit->NeedSave();
    r.Edit->NeedSave();
    QCOMPARE(r.Edit->windowTitle(), QLatin1Char('*') + caption);
    QCOMPARE(r.Edit->BinChanged, int16_t(-1));
    // Changes one set's type, so the comparison below proves the save wrote the current data
    // rather than the file as loaded.
    kv::state().BinData.set(1).SetType = kv::kTypeUrban;
    QTest::mouseClick(r.Edit->cmdSaveBIN, Qt::LeftButton);
    QCOMPARE(r.Edit->windowTitle(), caption);
    QCOMPARE(r.Edit->BinChanged, int16_t(0));
    QVERIFY(!r.Edit->cmdSaveBIN->isEnabled());
    // Reads the written file back and parses it; it must equal the data in memory.
    const kv::BinData saved =
        kv::ParseBinFile(kv::test::readAll(r.Theater.TextureBinPath), r.Theater.TextureBinPath);
    QCOMPARE(saved, kv::state().BinData);
}

void TstFrmBINTileEdit::aFailedSaveKeepsTheFlagTheStarAndTheButton()
{
    EditorRun r;
    // A small disk that can be filled. The slot is skipped where it cannot be mounted.
    kv::test::SmallDisk disk(64);
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.skipReason()));
    // The bin is pointed at the small disk with known content. The disk is then filled, so the
    // save must fail.
    kv::state().BinPath = disk.path() + QStringLiteral("/texture.bin");
    kv::test::writeFile(kv::state().BinPath, "old");
    disk.fill();
    r.Edit->NeedSave();
    const QString caption = r.Edit->windowTitle();
    kv::test::DialogScript script;
    script.answerMessage(MsgAnswer::OK);
    QTest::mouseClick(r.Edit->cmdSaveBIN, Qt::LeftButton);
    QCOMPARE(script.calls().size(), 1);
    QCOMPARE(script.calls().at(0).title, QStringLiteral("Kelvane"));
    QVERIFY(script.calls().at(0).text.contains(QStringLiteral("texture.bin")));
    // The message carries the system's own error text; the failure message shows the actual text.
    QVERIFY2(script.calls().at(0).text.contains(QStringLiteral("No space left on device")),
             qPrintable(script.calls().at(0).text));
    QCOMPARE(r.Edit->windowTitle(), caption);
    QCOMPARE(r.Edit->BinChanged, int16_t(-1));
    QVERIFY(r.Edit->cmdSaveBIN->isEnabled());
    // The old file keeps its content, so the failed save left the existing file as it was.
    QCOMPARE(kv::test::readAll(kv::state().BinPath), QByteArray("old"));
}

// In move mode, the first clicked row is the set to move. Each later click picks the target;
// clicking the moving set itself clears the target, and Option1 switches between before and after.
void TstFrmBINTileEdit::moveModeShowsThePositionAndMovesTheSet()
{
    EditorRun r;
    clickRow(r.Edit->ListView1, 0);
    QTest::mouseClick(r.Edit->cmdMoveSet, Qt::LeftButton);
    QVERIFY(r.Edit->FraMoveSet->isVisible());
    QVERIFY(!r.Edit->FraActions->isVisible());
    QVERIFY(!r.Edit->TabStrip1->isEnabled());
    QVERIFY(!r.Edit->FraTiles->isEnabled());
    // Tabs, tiles and the action frame are locked until the move is confirmed or cancelled.
    QCOMPARE(r.Edit->Label1->text(), QStringLiteral("Selected Set to be Moved: 0"));
    QVERIFY(!r.Edit->cmdMoveOK->isEnabled());
    const QString head = QStringLiteral("Click on a set in the list above to define the move position.\r\n");
    clickRow(r.Edit->ListView1, 2);
    QCOMPARE(r.Edit->Label2->text(), head + QStringLiteral("Current move position: Before Set# 2"));
    QVERIFY(r.Edit->cmdMoveOK->isEnabled());
    // Row 0 is the set being moved, so it cannot be its own target and OK is disabled again.
    clickRow(r.Edit->ListView1, 0);
    QCOMPARE(r.Edit->Label2->text(), head + QStringLiteral("Current move position: NONE SELECTED"));
    QVERIFY(!r.Edit->cmdMoveOK->isEnabled());
    clickRow(r.Edit->ListView1, 2);
    // Option1 index 1 chooses After.
    QTest::mouseClick(r.Edit->Option1.at(1), Qt::LeftButton);
    QCOMPARE(r.Edit->Label2->text(), head + QStringLiteral("Current move position: After Set# 2"));

    QTest::mouseClick(r.Edit->cmdMoveOK, Qt::LeftButton);
    // Water now follows Forest: Plains, Forest, Water, Urban.
    QCOMPARE(r.Edit->ListView1->topLevelItem(2)->text(1), QStringLiteral("Water"));
    QCOMPARE(r.Edit->ListView1->topLevelItem(0)->text(1), QStringLiteral("Plains"));
    QVERIFY(!r.Edit->FraMoveSet->isVisible());
    QVERIFY(r.Edit->FraActions->isVisible());
    QVERIFY(r.Edit->TabStrip1->isEnabled());
    QVERIFY(r.Edit->isEnabled());
    // Moving a set renumbers tiles that the map's posts use, so both the bin and the map are
    // flagged as changed.
    QCOMPARE(r.Edit->BinChanged, int16_t(-1));
    QCOMPARE(r.Main->L2Changed, int16_t(-1));
}

void TstFrmBINTileEdit::hoverTextsSayHowATileIsDrawnAndUsed()
{
    EditorRun r;
    // Shows set 1 with tile 0 selected, so picture index i is tile i of Water.
    r.Edit->RefreshLists(1, 0);
    r.Edit->PicTile_MouseMove(1);
    // Taken from TileIndex, which EditorRun filled, so the expected text carries the real count.
    const int32_t used = kv::state().TileIndex.at(1).UseCount;
    QVERIFY(used > 0);
    QCOMPARE(r.Edit->HoverText(1),
             QStringLiteral("Loaded from DDS\r\nWATR02.PCX\r\nTile Number: 1\r\nUsed %1 times in L2").arg(used));
    // A used tile's hover uses black text on the pale yellow background 0xFFFFCC.
    QCOMPARE(r.Edit->ToolTips.ForeColor(), 0u);
    QCOMPARE(r.Edit->ToolTips.BackColor(), 0xFFFFCCu);
    // The empty slot 5 used by one post: red, as an empty tile.
    QTest::mouseMove(r.Edit->PicTile.at(5));
    r.Edit->PicTile_MouseMove(5);
    // An empty slot gets a text of its own, but it still reports the one post that uses it.
    QCOMPARE(r.Edit->HoverText(5), QStringLiteral("Empty Tile\r\nTile Number: 5\r\nUsed 1 times in L2"));
    QCOMPARE(r.Edit->ToolTips.ForeColor(), 0x0000FFu);
    r.Edit->RefreshLists(4, 2);
    r.Edit->PicTile_MouseMove(2);
    // Urban tile 2 is tile number 50, the tile no post uses, so the text says it is not used.
    QCOMPARE(r.Edit->HoverText(2), QStringLiteral("Loaded from DDS\r\nURBN03.PCX\r\nTile Number: 50\r\nNot used in L2"));
    QCOMPARE(r.Edit->ToolTips.ForeColor(), 0x0000FFu);
    QCOMPARE(r.Edit->Highlightrect->color(), 0x0000FF);
}

// Tile pictures are 52 × 52, even when the texture is only 16 × 16. The centre pixel is compared
// before and after the DDS is rewritten.
void TstFrmBINTileEdit::aTextureReplacedBetweenCallsShowsTheNewPicture()
{
    EditorRun r;
    r.Edit->RefreshTilePics(1, 0);
    const QImage before = r.Edit->PicTile.at(0)->pixmap().toImage();
    QCOMPARE(before.size(), QSize(52, 52));
    QCOMPARE(QColor(before.pixel(26, 26)), QColor(20, 40, 160));
    const QString path = r.Theater.DdsFolder + QStringLiteral("WATR01.dds");
    QTest::qWait(20); // a new modification time
    // Rewrites Water's first texture in a new colour between two refreshes.
    kv::fixtures::writeFixtureFile(path, kv::fixtures::encodeDds(16, 16, [](int, int) { return qRgb(250, 10, 10); }));
    r.Edit->RefreshTilePics(1, 0);
    // The second refresh shows the rewritten file, not the picture from the first refresh.
    QCOMPARE(QColor(r.Edit->PicTile.at(0)->pixmap().toImage().pixel(26, 26)), QColor(250, 10, 10));
}

// The first refresh shows the NoTile picture for an unreadable texture. The second, with
// NoTile.jpg removed, shows plain grey instead.
void TstFrmBINTileEdit::anUnreadableTextureShowsNoTileElseGrey()
{
    EditorRun r;
    kv::fixtures::writeFixtureFile(r.Theater.DdsFolder + QStringLiteral("WATR01.dds"), "not a texture");
    r.Edit->RefreshTilePics(1, 0);
    // Slot 5 of Water is empty, and its picture serves as the reference no-tile image.
    const QImage noTile = r.Edit->PicTile.at(5)->pixmap().toImage(); // an empty slot
    QCOMPARE(r.Edit->PicTile.at(0)->pixmap().toImage(), noTile);
    QFile::remove(r.Run.programFile(QStringLiteral("NoTile.jpg")));
    r.Edit->RefreshTilePics(1, 0);
    const QImage grey = r.Edit->PicTile.at(0)->pixmap().toImage();
    QCOMPARE(QColor(grey.pixel(26, 26)), QColor(Qt::gray));
    // Empty slot 7 also falls back to the same grey image once NoTile.jpg is gone.
    QCOMPARE(r.Edit->PicTile.at(7)->pixmap().toImage(), grey);
}

// The zero-delay timer fires only when the event loop turns, so it runs while the delete-set
// command processes events. During that time the editor must be disabled and refuse to close.
void TstFrmBINTileEdit::closeDuringAWalkIsRefused()
{
    EditorRun r;
    kv::test::DialogScript script; // no question may be asked
    bool closed = true;
    bool enabled = true;
    QTimer::singleShot(0, r.Edit, [&] {
        enabled = r.Edit->isEnabled();
        closed = r.Edit->close();
    });
    // Selects Plains, set 2, as the set to delete.
    r.Edit->RefreshLists(2, 0);
    QTest::mouseClick(r.Edit->cmdDeleteSet, Qt::LeftButton);
    QVERIFY(!enabled);
    QVERIFY(!closed);
    QVERIFY(r.Edit->isVisible());
    QVERIFY(r.Edit->isEnabled());
    // After the command finishes, the editor is enabled again and the PB5 widget is hidden.
    QVERIFY(!r.Edit->PB5->isVisible());
    QVERIFY(r.Run.exits.isEmpty());
    // The delete still completed, leaving three sets.
    QCOMPARE(kv::state().BinData.NumSets(), 3);
}

void TstFrmBINTileEdit::deletingTheOnlySetLeavesAnEmptyEditor()
{
    kv::fixtures::TheaterPlan plan = spreadPlan();
    // A single set. Every post uses tile 0, 1 or 2 (x mod 3), all of which belong to that set.
    plan.Sets.resize(1);
    plan.PostAt = [](int x, int) {
        kv::LxPost p;
        p.TileOffset = x % 3;
        return p;
    };
    kv::test::MapEditorRun r(plan);
    kv::state().Settings.Auto_L2 = -1;
    FrmBINTileEdit *edit = kv::forms().FrmBINTileEdit;
    edit->show();
    // Deletes the only set; no question is scripted, so none is expected.
    QTest::mouseClick(edit->cmdDeleteSet, Qt::LeftButton);
    QCOMPARE(edit->ListView1->topLevelItemCount(), 0);
    QCOMPARE(edit->ListView2->topLevelItemCount(), 0);
    QCOMPARE(edit->SelSet, 0);
    QVERIFY(kv::state().TileIndex.empty());
    QCOMPARE(edit->FraTileSets->title(), QStringLiteral("0 Sets || 0 Tiles || 0 Tiles not used in L2"));
    QVERIFY(!edit->cmdDeleteSet->isEnabled());
    QVERIFY(!edit->cmdMoveSet->isEnabled());
    QVERIFY(!edit->cmdChangeSet->isEnabled());
    QVERIFY(!edit->cmdDeleteTile->isEnabled());
    // Only Save stays enabled, because the deletion itself is an unsaved change.
    QVERIFY(edit->cmdSaveBIN->isEnabled());
    for (const kv::LxPost &p : kv::state().LxArr)
        QCOMPARE(p.TileOffset, 0);
    // Clicks into the empty lists and pictures do nothing.
    QTest::mouseClick(edit->ListView1->viewport(), Qt::LeftButton);
    QTest::mouseClick(edit->PicTile.at(0), Qt::LeftButton);
    // The file contents before the attempted save, to prove that a bin with no sets is not
    // written.
    const QByteArray before = kv::test::readAll(r.Theater.TextureBinPath);
    kv::test::DialogScript script;
    script.answerMessage(MsgAnswer::OK);
    // Saving with no sets shows one message titled Kelvane and writes nothing; BinChanged stays
    // -1.
    QTest::mouseClick(edit->cmdSaveBIN, Qt::LeftButton);
    QCOMPARE(script.calls().size(), 1);
    QCOMPARE(script.calls().at(0).title, QStringLiteral("Kelvane"));
    QCOMPARE(kv::test::readAll(r.Theater.TextureBinPath), before);
    QCOMPARE(edit->BinChanged, int16_t(-1));
}

void TstFrmBINTileEdit::deleteUnusedDdsAsksTwiceAndDeletesOnlyUnusedFiles_data()
{
    QTest::addColumn<QList<MsgAnswer>>("answers");
    QTest::addColumn<bool>("extraFiles");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QString>("lastTitle");
    // Answers are given in order: the first question is titled Confirm and the second Confirm
    // Again.... With no unused file, the second message is titled Info and is answered with OK.
    QTest::newRow("No at the first question") << QList<MsgAnswer>{MsgAnswer::No} << true << false << "Confirm";
    QTest::newRow("No at the second question")
        << QList<MsgAnswer>{MsgAnswer::Yes, MsgAnswer::No} << true << false << "Confirm Again...";
    QTest::newRow("Yes twice") << QList<MsgAnswer>{MsgAnswer::Yes, MsgAnswer::Yes} << true << true
                               << "Confirm Again...";
    QTest::newRow("every file used: Info")
        << QList<MsgAnswer>{MsgAnswer::Yes, MsgAnswer::OK} << false << false << "Info";
}

void TstFrmBINTileEdit::deleteUnusedDdsAsksTwiceAndDeletesOnlyUnusedFiles()
{
    QFETCH(QList<MsgAnswer>, answers);
    QFETCH(bool, extraFiles);
    QFETCH(bool, deleted);
    QFETCH(QString, lastTitle);
    EditorRun r;
    const QString folder = kv::state().DDSFolder;
    const QString unused = folder + QStringLiteral("OLD01.DDS");
    const QString notes = folder + QStringLiteral("notes.txt");
    // OLD01.DDS is an unused texture whose upper-case extension still counts as a DDS file.
    // notes.txt is not a DDS file and must survive every row.
    if (extraFiles) {
        kv::test::writeFile(unused, "x");
        kv::test::writeFile(notes, "x");
    }
    kv::test::DialogScript script;
    for (MsgAnswer a : answers)
        script.answerMessage(a);
    QTest::mouseClick(r.Edit->cmdDeleteUnusedDDS, Qt::LeftButton);
    // Each queued answer is used once; there are no extra or missing questions.
    QCOMPARE(script.calls().size(), answers.size());
    QCOMPARE(script.calls().last().title, lastTitle);
    QCOMPARE(script.calls().at(0).text,
             QStringLiteral("This will delete all *.dds files from '") + folder
                 + QStringLiteral("' that are not used in your BIN file. Are you sure you want to do this (no undo "
                                  "available)?"));
    // The second question counts one file: OLD01.DDS, not notes.txt.
    if (lastTitle == QLatin1String("Confirm Again..."))
        QCOMPARE(script.calls().last().text, QStringLiteral("1 files from '") + folder
                                                 + QStringLiteral("' are going to be deleted. Are you really sure?"));
    if (extraFiles) {
        QCOMPARE(QFile::exists(unused), !deleted);
        QVERIFY(QFile::exists(notes));
    }
    // The theater's own textures are used by the bin, so they are kept in every row.
    for (const QString &file : r.Theater.DdsFiles)
        QVERIFY(QFile::exists(file));
}

// The first dialog shows the stored values and is then cancelled, which must store nothing. The
// second is confirmed and stores its boxes.
void TstFrmBINTileEdit::optionsOkStoresCancelKeepsAndSizesStopAt32767()
{
    kv::test::ProgramRun run;
    kv::SettingsRecord &s = kv::state().Settings;
    s.Auto_L2 = 0;
    s.Def_Insert_After = -1;
    s.M_Tile = 64;
    s.L_Tile = 32;
    s.T_Tile = 16;
    {
        FrmBINOPtions dialog;
        QVERIFY(!dialog.chkAutomaticallyCorrect->isChecked());
        QVERIFY(dialog.OptAfterSelected_0->isChecked());
        QCOMPARE(dialog.txtT->text(), QStringLiteral("16"));
        dialog.txtM->clear();
        // The box refuses x, then refuses the last 0, because 40000 would exceed 32767; 4000
        // remains.
        QTest::keyClicks(dialog.txtM, QStringLiteral("4x0000"));
        QCOMPARE(dialog.txtM->text(), QStringLiteral("4000")); // the letter and the fifth 0 refused
        dialog.txtL->clear();
        QTest::keyClicks(dialog.txtL, QStringLiteral("32767"));
        QCOMPARE(dialog.txtL->text(), QStringLiteral("32767"));
        dialog.chkAutomaticallyCorrect->setChecked(true);
        QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton);
    }
    QCOMPARE(s.Auto_L2, int16_t(0));
    QCOMPARE(s.M_Tile, int16_t(64));
    {
        FrmBINOPtions dialog;
        dialog.txtL->setText(QStringLiteral("32767"));
        dialog.chkAutomaticallyCorrect->setChecked(true);
        // OptAfterSelected_0 is checked when Def_Insert_After is -1; checking _1 stores 0.
        dialog.OptAfterSelected_1->setChecked(true);
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    }
    // Boxes left unchanged store their old values; the checked box stores -1.
    QCOMPARE(s.Auto_L2, int16_t(-1));
    QCOMPARE(s.Def_Insert_After, int16_t(0));
    QCOMPARE(s.M_Tile, int16_t(64));
    QCOMPARE(s.L_Tile, int16_t(32767));
    QCOMPARE(s.T_Tile, int16_t(16));
}

void TstFrmBINTileEdit::optionsRefuseASizeThatIsNotAWholeNumber_data()
{
    // Pasted; the box refuses a paste that is not digits, so only an emptied
    // box reaches OK. An empty message means the size is stored.
    QTest::addColumn<QString>("boxName");
    // The box name is looked up at run time so one slot covers both M and L.
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("stored");
    // An emptied box fails the whole-number check with a message naming that size.
    QTest::newRow("M emptied") << "txtM" << "" << kv::notWholeNumberText("M Tile Size") << 64;
    QTest::newRow("L emptied") << "txtL" << "" << kv::notWholeNumberText("L Tile Size") << 32;
    QTest::newRow("M letters: the paste is refused") << "txtM" << "abc" << QString() << 64;
    QTest::newRow("M digits then letters: the paste is refused") << "txtM" << "12abc" << QString() << 64;
    QTest::newRow("M blanks around: the paste is refused") << "txtM" << " 7 " << QString() << 64;
    QTest::newRow("M -1: the paste is refused") << "txtM" << "-1" << QString() << 64;
    // A digits-only paste is accepted and stored when OK is pressed.
    QTest::newRow("M 128") << "txtM" << "128" << QString() << 128;
}

void TstFrmBINTileEdit::optionsRefuseASizeThatIsNotAWholeNumber()
{
    QFETCH(QString, boxName);
    QFETCH(QString, pasted);
    QFETCH(QString, message);
    QFETCH(int, stored);
    kv::test::ProgramRun run;
    kv::SettingsRecord &s = kv::state().Settings;
    s.Auto_L2 = 0;
    s.M_Tile = 64;
    s.L_Tile = 32;
    FrmBINOPtions dialog;
    dialog.show();
    // pasteInto goes through the box's paste handling, where non-digit text is refused.
    kv::test::pasteInto(dialog.findChild<QLineEdit *>(boxName), pasted);
    dialog.chkAutomaticallyCorrect->setChecked(true);
    kv::test::DialogScript script;
    if (!message.isEmpty())
        script.answerMessage(MsgAnswer::OK);
    QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    // Stops here if the script's check of the questions asked fails.
    if (!script.verify())
        return;
    // Compares whichever size the row pasted into.
    QCOMPARE(boxName == "txtM" ? s.M_Tile : s.L_Tile, int16_t(stored));
    if (message.isEmpty()) {
        QVERIFY(!dialog.isVisible());
        QCOMPARE(s.Auto_L2, int16_t(-1));
        return;
    }
    QCOMPARE(script.calls().at(0).text, message);
    QCOMPARE(script.calls().at(0).title, kv::kNotWholeNumberTitle);
    // On an error nothing is stored, not even the checkbox, and the dialog stays open.
    QVERIFY(dialog.isVisible()); // open for the correction
    QCOMPARE(s.Auto_L2, int16_t(0)); // nothing stored
    QCOMPARE(s.M_Tile, int16_t(64));
    QCOMPARE(s.L_Tile, int16_t(32));
}

// Water is first in the palette with tiles 0–2. After Water is moved after Plains, opening the
// main window must show Water as tiles 16–18.
void TstFrmBINTileEdit::openKelvaneRedrawsTheMapAndRefillsThePalette()
{
    EditorRun r;
    FrmKVTilePal *palette = kv::forms().FrmKVTilePal;
    // Combo index 0 is the first set, Water.
    palette->Combo1->setCurrentIndex(0); // Water
    const std::vector<int32_t> waterBefore = palette->shownTiles();
    QCOMPARE(waterBefore, (std::vector<int32_t>{0, 1, 2}));
    r.Edit->RefreshLists(1, 0);
    // Water (set 1) is moved after set 2, Plains, using row 1 and option After.
    QTest::mouseClick(r.Edit->cmdMoveSet, Qt::LeftButton);
    clickRow(r.Edit->ListView1, 1);
    QTest::mouseClick(r.Edit->Option1.at(1), Qt::LeftButton);
    QTest::mouseClick(r.Edit->cmdMoveOK, Qt::LeftButton);
    QSignalSpy redraws(r.Main, &FrmKVMain::mapRedrawn);
    // Opening the main window hides the editor and redraws the map at least once; the spy starts
    // after the move so it counts only this redraw.
    QTest::mouseClick(r.Edit->cmdOpenTerrain, Qt::LeftButton);
    QVERIFY(!r.Edit->isVisible());
    QVERIFY(r.Main->isVisible());
    QVERIFY(redraws.count() >= 1);
    QCOMPARE(palette->shownTiles(), (std::vector<int32_t>{16, 17, 18}));
}

void TstFrmBINTileEdit::theMapShowsTheSameTerrainAfterAMoveAndADelete()
{
    EditorRun r;
    // A paint before the commands, to be undone after them.
    const QRgb unpainted = cellColours(r).at(0);
    const kv::LxPost old = r.post(1, 1);
    kv::LxPost painted = old;
    // Paints 49 unless the post already shows 49, so the paint always changes the post.
    painted.TileOffset = old.TileOffset == 49 ? 48 : 49;
    r.post(1, 1) = painted;
    // Records the paint as an undo step, so the undo at the end has to cope with the renumbering
    // done in between.
    AddL2UndoStep(old, painted, 1);
    const QList<QRgb> before = cellColours(r);
    const QList<int32_t> tilesBefore = cellTiles(r);
    // The colour of tile 0 from a cell showing it. Posts of a deleted set are expected to take
    // this colour.
    QRgb tile0 = 0;
    for (int i = 0; i < tilesBefore.size(); ++i)
        if (tilesBefore[i] == 0)
            tile0 = before[i];
    QVERIFY(tile0 != 0);
    // Plains (set 2) moved after Urban (set 4).
    r.Edit->RefreshLists(2, 0);
    QTest::mouseClick(r.Edit->cmdMoveSet, Qt::LeftButton);
    clickRow(r.Edit->ListView1, 3);
    QTest::mouseClick(r.Edit->Option1.at(1), Qt::LeftButton);
    QTest::mouseClick(r.Edit->cmdMoveOK, Qt::LeftButton);
    QCOMPARE(r.Edit->ListView1->topLevelItem(3)->text(1), QStringLiteral("Plains"));
    // The move renumbers tiles, but every cell still shows the same picture as before.
    QCOMPARE(cellColours(r), before);
    // Delete Plains, now set 4: its posts show tile 0, the others their own.
    r.Edit->RefreshLists(4, 0);
    QTest::mouseClick(r.Edit->cmdDeleteSet, Qt::LeftButton);
    // Plains, now set 4, is deleted, leaving three sets.
    QCOMPARE(kv::state().BinData.NumSets(), 3);
    const QList<QRgb> after = cellColours(r);
    int plains = 0;
    for (int i = 0; i < before.size(); ++i) {
        // Plains tiles were 16–31 before the move. Those cells must now show tile 0; all other
        // cells keep their colours.
        const bool wasPlains = tilesBefore[i] >= 16 && tilesBefore[i] < 32;
        plains += wasPlains;
        QCOMPARE(after[i], wasPlains ? tile0 : before[i]);
    }
    QVERIFY(plains > 0);
    // The undo brings back the tile the post had, under its new number.
    QVERIFY(EditHistoryOfMapEditor().L2UndoList.undo(kv::state().LxArr));
    const bool oldWasPlains = old.TileOffset >= 16 && old.TileOffset < 32;
    // If the original tile was a Plains tile, it no longer exists, so the post shows tile 0's
    // colour.
    QCOMPARE(cellColours(r).at(0), oldWasPlains ? tile0 : unpainted);
}

// The run is built directly, without EditorRun, so no use counts exist until the locate action
// opens the editor.
void TstFrmBINTileEdit::locateFromTheMapOpensTheListsWithFreshUseCounts()
{
    kv::test::MapEditorRun r(spreadPlan()); // the editor not shown yet, no use counted
    kv::test::DialogScript script;
    r.Main->show();
    // Puts tile 50 on a post, so the previously unused tile is now used.
    r.post(3, 3).TileOffset = 50;
    // MenuSerial is set before the locate action is triggered from the map.
    r.Map->MenuSerial = 3 + 32 * 2;
    // Locating the tile shows the editor with set row 3 and tile row 50 selected.
    r.Map->findChild<QAction *>(QStringLiteral("mnuLocInBIN"))->trigger();
    FrmBINTileEdit *edit = kv::forms().FrmBINTileEdit;
    QVERIFY(edit->isVisible());
    QCOMPARE(selectedRow(edit->ListView1), 3);
    QCOMPARE(selectedRow(edit->ListView2), 50);
    // The lists were filled with the counts of the map as it is now.
    QCOMPARE(textColour(edit->ListView2, 50, 0), QColor(Qt::black));
    QCOMPARE(textColour(edit->ListView2, 0, 0), QColor(Qt::black));
    // The title counts 0 unused tiles, where the default map counts 1.
    QCOMPARE(edit->FraTileSets->title(), QStringLiteral("4 Sets || 12 Tiles || 0 Tiles not used in L2"));
    QCOMPARE(edit->Highlightrect->color(), 0x00FF00);
}

QTEST_MAIN(TstFrmBINTileEdit)
#include "tst_frmbintileedit.moc"
