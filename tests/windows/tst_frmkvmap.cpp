// The map window: layout, the saved view, scroll bars and wheel, the window
// switches, closing, the drawing it shows and saving the L2/O2 pair.
#include "tests/windows/tst_frmkvmap_theater.h"

#include "core/postmapfile.h"
#include "editor/ui/frmkvfeatures.h"
#include "editor/ui/frmkvsearchresults.h"
#include "mapview/ui/frmkvtheaterpreview.h"
#include "tests/support/dialogscript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using kv::test::MapEditorRun;
using kv::test::readAll;
using kv::test::writeFile;

namespace {

// Builds a wheel event at the local point (5, 5) with no pixel delta and only the angle delta,
// where 120 is one ordinary notch. sendEvent delivers it synchronously, so the window has scrolled
// by the time the call returns.
void turnWheel(QWidget *target, QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPointF at(5, 5);
    QWheelEvent e(at, target->mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &e);
}

// Masks off the alpha byte so only red, green and blue are compared. qRgb sets alpha to 0xFF, so
// the expected colours are masked the same way.
QRgb rgb(const QImage &image, QPoint p)
{
    return image.pixel(p) & 0xFFFFFFu;
}

} // namespace

// Each private slot runs as one test, and a slot ending in _data supplies the rows for the test of
// the same name. Every test builds its own MapEditorRun, so no scroll position, switch or flag
// carries over from one test to the next.
class TstFrmKVMap : public QObject {
    Q_OBJECT
private slots:
    void laysOutCellPictureAndBarsFromZoomTilesPerSideAndTileWidth();
    void aLargerViewKeepsTheWindowOnTheScreen();
    void takesTheSavedViewOverAndKeepsTheBarsInStep();
    void pullsASavedOriginOutsideTheMapBackAtBothEnds_data();
    void pullsASavedOriginOutsideTheMapBackAtBothEnds();
    void aSavedTileSizeOutsideTheListTakesTheDefault_data();
    void aSavedTileSizeOutsideTheListTakesTheDefault();
    void wheelScrollsByZoomCellsAndStopsAtTheEdges();
    void shiftWheelOrAHorizontalTurnScrollsEastAndWest();
    void middlePressMakesThePressedCellTheLowerLeftOne();
    void restoresTheWindowsAsTheSwitchesSay();
    void restoringWhileTheControlWindowIsHiddenChangesNothing();
    void closingHidesTheWindowAndUnticksItsSwitch();
    void showsTheTheaterWithPostOneOneAtTheBottomLeft();
    void anAbortShowsWhatWasDrawnAndClearsTheRequest();
    void savesTheLoadedPairWhereverItsLetterCaseLies();
    void aFailedSaveLeavesTheOldPairAndTheChangedFlag();
    void refusesASaveAsNameWithoutL2();
    void savesAsTheChosenNameBesideAPairNamedInAnotherCase();
};

// The vertical bar runs from -31 up to 0, so north is the negative direction, while the horizontal
// bar runs from 0 to 31. For the 32-post map both bars cover the 32 possible origins, 0 to 31.
void TstFrmKVMap::laysOutCellPictureAndBarsFromZoomTilesPerSideAndTileWidth()
{
    MapEditorRun r;
    r.Map->Zoom = 3;
    r.Map->TilesPerSide = 5;
    r.Map->TileWidth = 64;
    r.Map->LoadImageControls(3);
    QCOMPARE(r.Map->Image1Width(), 320.0f);
    QCOMPARE(r.Map->Image1Height(), 320.0f);
    QCOMPARE(r.Map->PicShow->geometry(), QRect(0, 0, 320, 320)); // 15 × 320 twips
    // The scroll bars are 17 pixels thick. The window is the picture plus one bar on each side:
    // 320 + 17 = 337.
    QCOMPARE(r.Map->HScroll1->geometry(), QRect(0, 320, 320, 17));
    QCOMPARE(r.Map->VScroll1->geometry(), QRect(320, 0, 17, 320));
    QCOMPARE(r.Map->size(), QSize(337, 337));
    QCOMPARE(r.Map->HScroll1->pageStep(), 9);
    QCOMPARE(r.Map->VScroll1->pageStep(), 9);
    QCOMPARE(r.Map->HScroll1->singleStep(), 1);
    QCOMPARE(r.Map->HScroll1->minimum(), 0);
    QCOMPARE(r.Map->HScroll1->maximum(), 31);
    QCOMPARE(r.Map->VScroll1->minimum(), -31);
    QCOMPARE(r.Map->VScroll1->maximum(), 0);

    // No tile width: nothing is laid out.
    r.Map->TileWidth = 0;
    // With a tile width of zero the call returns early, so the width of 320 from the last layout
    // is kept.
    r.Map->LoadImageControls(1);
    QCOMPARE(r.Map->Image1Width(), 320.0f);
}

// The window grows to the right and down with its view: placed near the
// screen's right edge, a larger view would put its scroll bar beyond it.
void TstFrmKVMap::aLargerViewKeepsTheWindowOnTheScreen()
{
    // The start view is 5 tiles of 32 pixels, a 160-pixel picture plus its bar. Placed 300 pixels
    // from the screen's right edge, that still fits.
    MapEditorRun r;
    const QRect screen = r.Map->screen()->availableGeometry();
    r.Map->Zoom = 1;
    r.Map->TilesPerSide = 5;
    r.Map->TileWidth = 32;
    r.Map->LoadImageControls(1);
    r.Map->move(screen.right() - 300, screen.top() + 10);
    r.Map->show();
    QVERIFY(QTest::qWaitForWindowExposed(r.Map));
    const QPoint placed = r.Map->pos();
    QVERIFY(screen.contains(r.Map->frameGeometry()));

    r.Map->TileWidth = 128; // 657 pixels with its bar
    r.Map->LoadImageControls(1);
    QVERIFY2(screen.contains(r.Map->frameGeometry()),
             qPrintable(QString("%1, %2 %3 × %4").arg(r.Map->x()).arg(r.Map->y()).arg(r.Map->frameGeometry().width())
                            .arg(r.Map->frameGeometry().height())));
    // The window is pulled back only horizontally, so its top edge stays where it was placed.
    QCOMPARE(r.Map->y(), placed.y()); // moved the least way: only to the left

    // Back to a small view: it stays where it was brought.
    const QPoint brought = r.Map->pos();
    r.Map->TileWidth = 32;
    r.Map->LoadImageControls(1);
    // Shrinking the view does not move the window back to where it was first placed.
    QCOMPARE(r.Map->pos(), brought);
}

// Tile_Size is an index into the list of tile widths, not a width: index 2 gives 64, index 3 gives
// 128 and index 5 gives 512. StartingUp is set to -1 only around InitForm, as the load does. It
// goes back to 0 afterwards because the editor counts as loaded only while it is zero.
void TstFrmKVMap::takesTheSavedViewOverAndKeepsTheBarsInStep()
{
    MapEditorRun r;
    kv::ProgramState &s = kv::state();
    s.Settings.Zoom = 2;
    s.Settings.Tile_Size = 2; // 64
    s.Settings.Grid_Size = 4;
    s.Settings.X = 7;
    s.Settings.Y = 11;
    // InitForm runs with StartingUp at -1, the same state the fixture sets before the settings are
    // read at load.
    s.StartingUp = -1;
    r.Map->InitForm();
    s.StartingUp = 0;
    QCOMPARE(r.Map->windowTitle(), r.Theater.L2Path);
    QCOMPARE(r.Map->Zoom, int16_t(2));
    QCOMPARE(r.Map->TileWidth, 64);
    QCOMPARE(r.Map->TilesPerSide, int16_t(4));
    QCOMPARE(s.ViewOriginX, 7);
    QCOMPARE(s.ViewOriginY, 11);
    // The vertical bar holds the negated origin row, so Y 11 is shown as -11.
    QCOMPARE(r.Map->HScroll1->value(), 7);
    QCOMPARE(r.Map->VScroll1->value(), -11);
    QCOMPARE(r.Map->Image1Width(), 480.0f); // 15 × 64 / 2
    // The control window shows the view it took.
    if (auto *label = r.Main->findChild<QLabel *>("Label2"))
        QCOMPARE(label->text(), QString("4 X 4"));
    if (auto *label = r.Main->findChild<QLabel *>("Label1"))
        QCOMPARE(label->text(), QString("2"));
    if (auto *box = r.Main->findChild<QLineEdit *>("LabelX"))
        QCOMPARE(box->text(), QString("7"));
    if (auto *box = r.Main->findChild<QLineEdit *>("LabelY"))
        QCOMPARE(box->text(), QString("11"));

    // The bars move the origin and the settings with it.
    r.Map->HScroll1->setValue(20);
    // A bar value of -3 becomes origin row 3. The settings follow, so the view is saved as the
    // user leaves it.
    r.Map->VScroll1->setValue(-3);
    QCOMPARE(s.ViewOriginX, 20);
    QCOMPARE(s.ViewOriginY, 3);
    QCOMPARE(s.Settings.X, 20);
    QCOMPARE(s.Settings.Y, 3);
    if (auto *box = r.Main->findChild<QLineEdit *>("LabelY"))
        QCOMPARE(box->text(), QString("3"));
}

// The default map is 32 posts wide, so a saved origin is clamped into 0..31 on each axis. For
// example, 5000 and 40 become 31, -4 and -9 become 0, and (12, 30) is already inside and stays.
void TstFrmKVMap::pullsASavedOriginOutsideTheMapBackAtBothEnds_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("expectedX");
    QTest::addColumn<int>("expectedY");
    QTest::newRow("beyond east and north") << 5000 << 40 << 31 << 31;
    QTest::newRow("west and south of the map") << -4 << -9 << 0 << 0;
    QTest::newRow("inside") << 12 << 30 << 12 << 30;
}

// The clamped value is written back to the settings, to the view origin and to both bars. The
// vertical bar gets it negated.
void TstFrmKVMap::pullsASavedOriginOutsideTheMapBackAtBothEnds()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, expectedX);
    QFETCH(int, expectedY);
    MapEditorRun r;
    kv::ProgramState &s = kv::state();
    s.Settings.X = x;
    s.Settings.Y = y;
    r.Map->InitForm();
    QCOMPARE(s.Settings.X, expectedX);
    QCOMPARE(s.Settings.Y, expectedY);
    QCOMPARE(s.ViewOriginX, expectedX);
    QCOMPARE(s.ViewOriginY, expectedY);
    QCOMPARE(r.Map->HScroll1->value(), expectedX);
    QCOMPARE(r.Map->VScroll1->value(), -expectedY);
}

// Indexes 32 and -1 are not in the list, so both fall back to index 3 (128 pixels). Index 5 is the
// list's last entry and is kept.
void TstFrmKVMap::aSavedTileSizeOutsideTheListTakesTheDefault_data()
{
    QTest::addColumn<int>("saved");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("width");
    QTest::newRow("a width typed in place of an entry") << 32 << 3 << 128;
    QTest::newRow("negative") << -1 << 3 << 128;
    QTest::newRow("last entry") << 5 << 5 << 512;
}

// The control window's tile width combo box shows the same index the map took, so the two windows
// do not disagree about the width.
void TstFrmKVMap::aSavedTileSizeOutsideTheListTakesTheDefault()
{
    QFETCH(int, saved);
    QFETCH(int, index);
    QFETCH(int, width);
    MapEditorRun r;
    kv::ProgramState &s = kv::state();
    s.Settings.Tile_Size = int16_t(saved);
    r.Map->InitForm();
    QCOMPARE(r.Map->TileWidth, width);
    QCOMPARE(int(s.Settings.Tile_Size), index);
    QCOMPARE(r.Main->ComTileWidth->currentIndex(), index);
    // A non-zero picture width shows that the fallback width was used to lay the picture out.
    QVERIFY(r.Map->PicShow->width() > 0);
}

// Each notch moves the view by Zoom cells (3 here), and the result is clipped to the bar's range.
// For example, from -2 a turn towards the user would reach +1, so it stops at 0. From -30 a turn
// away would reach -33, so it stops at -31.
void TstFrmKVMap::wheelScrollsByZoomCellsAndStopsAtTheEdges()
{
    MapEditorRun r;
    kv::ProgramState &s = kv::state();
    r.Map->Zoom = 3;
    r.Map->LoadImageControls(3);
    // Towards the user at the south edge: the bar stays at 0.
    turnWheel(r.Map->PicShow, QPoint(0, -120));
    // WheelDirection is read after each turn. It is 0 after this turn towards the user and -1
    // after the turn away below.
    QCOMPARE(r.Map->WheelDirection, int16_t(0));
    QCOMPARE(r.Map->VScroll1->value(), 0);
    // Away from the user: north by Zoom cells.
    turnWheel(r.Map->PicShow, QPoint(0, 120));
    QCOMPARE(r.Map->WheelDirection, int16_t(-1));
    QCOMPARE(s.ViewOriginY, 3);
    // Within Zoom of the south edge, towards the user: to the edge.
    r.Map->VScroll1->setValue(-2);
    // Turns sent to the vertical bar or to the window itself scroll the view just as turns over
    // the picture do.
    turnWheel(r.Map->VScroll1, QPoint(0, -120));
    QCOMPARE(r.Map->VScroll1->value(), 0);
    QCOMPARE(s.ViewOriginY, 0);
    // Near the north edge the bar stops at its minimum.
    r.Map->VScroll1->setValue(-30);
    turnWheel(r.Map, QPoint(0, 120));
    QCOMPARE(r.Map->VScroll1->value(), -31);
    // A fine wheel's small steps add up to one notch.
    r.Map->VScroll1->setValue(-10);
    // Three 40-unit steps add up to 120, one notch. That moves the bar from -10 to -7, three cells
    // south.
    for (int i = 0; i < 3; ++i)
        turnWheel(r.Map->PicShow, QPoint(0, -40));
    QCOMPARE(r.Map->VScroll1->value(), -7);
    // A vertical turn never touches the east-west origin.
    QCOMPARE(s.ViewOriginX, 0);
}

// With Zoom 2, Shift with the wheel turned towards the user moves the view east by two columns (0
// to 2). A horizontal turn of -120 does the same (2 to 4), and +120 moves it back west (4 to 2).
void TstFrmKVMap::shiftWheelOrAHorizontalTurnScrollsEastAndWest()
{
    MapEditorRun r;
    kv::ProgramState &s = kv::state();
    r.Map->Zoom = 2;
    r.Map->LoadImageControls(2);
    turnWheel(r.Map->PicShow, QPoint(0, -120), Qt::ShiftModifier);
    QCOMPARE(s.ViewOriginX, 2);
    turnWheel(r.Map->PicShow, QPoint(-120, 0)); // Shift+wheel as some systems deliver it
    QCOMPARE(s.ViewOriginX, 4);
    turnWheel(r.Map->PicShow, QPoint(120, 0));
    QCOMPARE(s.ViewOriginX, 2);
    // Shift held down over the window turns the plain wheel too.
    QTest::keyPress(r.Map, Qt::Key_Shift);
    QCOMPARE(r.Map->ShiftDown, int16_t(-1));
    turnWheel(r.Map->PicShow, QPoint(0, 120));
    QCOMPARE(s.ViewOriginX, 0);
    QTest::keyRelease(r.Map, Qt::Key_Shift);
    QCOMPARE(r.Map->ShiftDown, int16_t(0));
    // After the release the same turn scrolls north again: X stays 0 and Y goes to 2.
    turnWheel(r.Map->PicShow, QPoint(0, 120));
    QCOMPARE(s.ViewOriginX, 0);
    QCOMPARE(s.ViewOriginY, 2);
}

// A middle press moves the origin so that the pressed cell becomes the bottom-left one. With the
// view at (0, 0), cell (3, 2) gives origin (3, 2). Busy is back to 0 once the move is done.
void TstFrmKVMap::middlePressMakesThePressedCellTheLowerLeftOne()
{
    MapEditorRun r;
    kv::ProgramState &s = kv::state();
    r.Map->show();
    QTest::mousePress(r.Map->PicShow, Qt::MiddleButton, {}, r.cellCentre(3, 2));
    QCOMPARE(s.ViewOriginX, 3);
    QCOMPARE(s.ViewOriginY, 2);
    QCOMPARE(s.Settings.X, 3);
    QCOMPARE(r.Map->Busy, int16_t(0));

    // Beyond the east edge: the map's last column.
    r.Map->HScroll1->setValue(29);
    // From origin 29, view column 4 is column 33. That lies past the last column, 31, so the
    // origin is clamped to 31.
    QTest::mousePress(r.Map->PicShow, Qt::MiddleButton, {}, r.cellCentre(4, 0));
    QCOMPARE(s.ViewOriginX, 31);

    // Ignored while the window is busy.
    r.Map->Busy = -1;
    // While Busy is -1 the press is dropped and both origin values stay as they were.
    QTest::mousePress(r.Map->PicShow, Qt::MiddleButton, {}, r.cellCentre(0, 4));
    QCOMPARE(s.ViewOriginX, 31);
    QCOMPARE(s.ViewOriginY, 2);
}

// RestoreChildWindows shows or hides each window as its switch on the control window says. This
// holds even against the window's current state: the tile palette was shown and gets hidden. It
// also copies the overlay switches into the map's flags as -1 or 0.
void TstFrmKVMap::restoresTheWindowsAsTheSwitchesSay()
{
    MapEditorRun r;
    const kv::Forms &f = kv::forms();
    r.Main->show();
    r.Main->chkShowMain->setChecked(true);
    r.Main->chkShowTile->setChecked(false);
    r.Main->chkShowTheater->setChecked(true);
    r.Main->chkShowFeatures->setChecked(false);
    r.Main->chkShowResults->setChecked(false);
    r.Main->chkShowGrid->setChecked(true);
    r.Main->chkShowSegments->setChecked(true);
    r.Main->chkShowExport->setChecked(false);
    r.Main->chkShowHeights->setChecked(false);
    f.FrmKVTilePal->show();
    r.Map->hide();
    r.Map->RestoreChildWindows();
    QVERIFY(r.Map->isVisible());
    QVERIFY(!f.FrmKVTilePal->isVisible());
    QVERIFY(f.FrmKVTheaterPreview->isVisible());
    QVERIFY(!f.FrmKVFeatures->isVisible());
    QVERIFY(!f.frmKVSearchResults->isVisible());
    QCOMPARE(r.Map->ShowGrid, int16_t(-1));
    QCOMPARE(r.Map->ShowSegments, int16_t(-1));
    QCOMPARE(r.Map->ShowExpArea, int16_t(0));
    QCOMPARE(r.Map->ShowHeights, int16_t(0));
}

// With the control window hidden, the call returns without acting. The map stays hidden and its
// grid flag stays 0 even though both switches are ticked.
void TstFrmKVMap::restoringWhileTheControlWindowIsHiddenChangesNothing()
{
    MapEditorRun r;
    r.Main->hide();
    r.Main->chkShowMain->setChecked(true);
    r.Main->chkShowGrid->setChecked(true);
    r.Map->hide();
    r.Map->ShowGrid = 0;
    r.Map->RestoreChildWindows();
    QVERIFY(!r.Map->isVisible());
    QCOMPARE(r.Map->ShowGrid, int16_t(0));
}

// close() returns false here because the close is refused. The window is only hidden and its
// switch is unticked. The same object stays registered in the forms, and its state, such as Zoom,
// is kept.
void TstFrmKVMap::closingHidesTheWindowAndUnticksItsSwitch()
{
    MapEditorRun r;
    r.Main->chkShowMain->setChecked(true);
    r.Map->show();
    r.Map->Zoom = 2;
    QVERIFY(!r.Map->close());
    QVERIFY(!r.Map->isVisible());
    QVERIFY(!r.Main->chkShowMain->isChecked());
    QCOMPARE(kv::forms().FrmKVMap, r.Map);
    QCOMPARE(r.Map->Zoom, int16_t(2));

    // At the exit the window lets itself be closed.
    kv::state().Exiting = -1;
    r.Map->show();
    QVERIFY(r.Map->close());
}

void TstFrmKVMap::showsTheTheaterWithPostOneOneAtTheBottomLeft()
{
    // The plan wraps the default land function and changes only post (2, 1), 1-based, so that one
    // cell differs in colour from its neighbours.
    kv::fixtures::TheaterPlan plan = kv::fixtures::defaultTheaterPlan(32);
    const auto land = plan.PostAt;
    plan.PostAt = [land](int x, int y) {
        kv::LxPost p = land(x, y);
        if (x == 2 && y == 1)
            p.TileOffset = kv::fixtures::tileNumber(4, 1); // urban grey beside the sea
        return p;
    };
    MapEditorRun r(plan);
    r.Map->RefreshPicArray(r.Map->Zoom);
    const QImage picture = r.Map->PicShowImage();
    // The picture is 160 pixels square: five cells of 32 pixels. Cell (0, 0) is the bottom-left
    // post (1, 1), and cell (1, 0) is post (2, 1).
    QCOMPARE(picture.size(), QSize(160, 160));
    QCOMPARE(rgb(picture, r.cellCentre(0, 0)), qRgb(20, 40, 160) & 0xFFFFFFu); // tile 0: WATR01
    QCOMPARE(rgb(picture, r.cellCentre(1, 0)), qRgb(120, 120, 120) & 0xFFFFFFu);
    // Pixel (1, 159) is the picture's bottom-left corner. It belongs to post (1, 1), which shows
    // that row 1 is drawn at the bottom, not the top.
    QCOMPARE(rgb(picture, QPoint(1, 159)), qRgb(20, 40, 160) & 0xFFFFFFu);
    if (r.Main->PB3)
        QVERIFY(!r.Main->PB3->isVisible());

    // One column further east: post (2, 1) is now the bottom-left cell.
    r.Map->HScroll1->setValue(1);
    QCOMPARE(rgb(r.Map->PicShowImage(), r.cellCentre(0, 0)), qRgb(120, 120, 120) & 0xFFFFFFu);
}

// A full draw first records the colour of cell (1, 0). With AbortRequested set, the next draw
// clears the flag and stops early: the bottom-left cell still matches, but cell (1, 0) does not.
// The following draw has no abort pending and draws the whole picture again.
void TstFrmKVMap::anAbortShowsWhatWasDrawnAndClearsTheRequest()
{
    MapEditorRun r;
    r.Map->RefreshPicArray(r.Map->Zoom);
    const QRgb sea = rgb(r.Map->PicShowImage(), r.cellCentre(1, 0));
    kv::state().AbortRequested = -1;
    r.Map->RefreshPicArray(r.Map->Zoom);
    QCOMPARE(kv::state().AbortRequested, int16_t(0));
    QCOMPARE(rgb(r.Map->PicShowImage(), r.cellCentre(0, 0)), sea);
    QVERIFY(rgb(r.Map->PicShowImage(), r.cellCentre(1, 0)) != sea); // not drawn
    r.Map->RefreshPicArray(r.Map->Zoom);
    QCOMPARE(rgb(r.Map->PicShowImage(), r.cellCentre(1, 0)), sea);
}

// The pair on disk is named in three different letter cases, and the program's filenames are typed
// in yet another case. Saving with an empty name writes over the loaded pair.
void TstFrmKVMap::savesTheLoadedPairWhereverItsLetterCaseLies()
{
    kv::fixtures::TheaterPlan plan = kv::fixtures::defaultTheaterPlan(32);
    plan.L2RelPath = "Terrain/THEATER.L2";
    plan.O2RelPath = "Terrain/Theater.O2";
    plan.MapRelPath = "Terrain/theater.map";
    MapEditorRun r(plan);
    kv::test::DialogScript script;
    kv::ProgramState &s = kv::state();
    // As typed by the user, found without regard to case by the load.
    s.LFilename = r.Theater.Folder + "/terrain/theater.l2";
    s.OFilename = r.Theater.Folder + "/TERRAIN/THEATER.O2";
    r.post(9, 20).Elevation = 1234;
    QVERIFY(r.Map->SaveTheater(QString()));
    QVERIFY(script.verify());
    QStringList files = QDir(r.Theater.Folder + "/Terrain").entryList(QDir::Files);
    files.sort();
    // The folder still holds exactly the three names as they were on disk. So the save wrote to
    // the files it found and made no second pair in the typed case.
    QCOMPARE(files, QStringList({"THEATER.L2", "Theater.O2", "theater.map"}));
    const kv::PostMap back = kv::LoadLFile(r.Theater.L2Path, r.Theater.O2Path);
    QVERIFY(back.LxArr == s.LxArr);
    // After the save, Busy is cleared, the control window is enabled again and SaveAsMode is off.
    QCOMPARE(r.Map->Busy, int16_t(0));
    QVERIFY(r.Main->isEnabled());
    QCOMPARE(r.Main->SaveAsMode, int16_t(0));
}

// A folder named new.o2 makes the offset file impossible to write. The test checks that the level
// file, written as part of the same pair, keeps its old contents.
void TstFrmKVMap::aFailedSaveLeavesTheOldPairAndTheChangedFlag()
{
    MapEditorRun r;
    kv::test::DialogScript script;
    const QString folder = r.Run.scratch("out");
    writeFile(folder + "/new.l2", "old level file");
    QVERIFY(QDir(folder).mkpath("new.o2")); // the offset file cannot be written
    r.Main->L2Changed = -1;
    r.post(1, 1).TileOffset = 5;
    script.answerMessage(kv::MsgAnswer::OK);
    QVERIFY(!r.Map->SaveTheater(folder + "/new.l2"));
    QCOMPARE(script.calls().size(), 1);
    // The message starts with the error number and a CR LF, then names the file that failed.
    QVERIFY(script.calls().at(0).text.startsWith("ERROR number 75\r\n"));
    QVERIFY(script.calls().at(0).text.contains("new.o2"));
    QCOMPARE(script.calls().at(0).title, QString("Error..."));
    QCOMPARE(script.calls().at(0).icon, kv::MsgIcon::Critical);
    QCOMPARE(readAll(folder + "/new.l2"), QByteArray("old level file"));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({"new.l2"}));
    // L2Changed stays -1 after the failure, so the unsaved edits are still flagged.
    QCOMPARE(r.Main->L2Changed, int16_t(-1));
    QCOMPARE(r.Map->Busy, int16_t(0));
    QVERIFY(r.Main->isEnabled());
    if (r.Main->PB3)
        QVERIFY(!r.Main->PB3->isVisible());
}

// A Save As name must end in .L2 (in any letter case). Otherwise one message is shown and nothing
// is written.
void TstFrmKVMap::refusesASaveAsNameWithoutL2()
{
    MapEditorRun r;
    kv::test::DialogScript script;
    const QString folder = r.Run.scratch("out");
    script.answerMessage(kv::MsgAnswer::OK);
    QVERIFY(!r.Map->SaveTheater(folder + "/theater.bak"));
    QCOMPARE(script.calls().size(), 1);
    QVERIFY(script.calls().at(0).text.contains(".L2"));
    QVERIFY(QDir(folder).entryList(QDir::Files).isEmpty());

    // A name ending in .l2 in any case makes its pair beside it.
    QVERIFY(r.Map->SaveTheater(folder + "/copy.l2"));
    // The offset file's name is taken from the level file's name with the extension swapped, in
    // the same case: copy.l2 gives copy.o2.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({"copy.l2", "copy.o2"}));
    // Save As writes a copy. The loaded pair stays the program's level file.
    QCOMPARE(kv::state().LFilename, r.Theater.L2Path);
}

// Files that differ from the chosen name only in letter case are left untouched. The new pair is
// written under exactly the name given.
void TstFrmKVMap::savesAsTheChosenNameBesideAPairNamedInAnotherCase()
{
    MapEditorRun r;
    kv::test::DialogScript script;
    const QString folder = r.Run.scratch("out");
    writeFile(folder + "/COPY.L2", "another theater's level file");
    writeFile(folder + "/COPY.O2", "another theater's offset file");
    QVERIFY(r.Map->SaveTheater(folder + "/copy.l2"));
    QVERIFY(script.verify());
    QCOMPARE(readAll(folder + "/COPY.L2"), QByteArray("another theater's level file"));
    QCOMPARE(readAll(folder + "/COPY.O2"), QByteArray("another theater's offset file"));
    QVERIFY(kv::LoadLFile(folder + "/copy.l2", folder + "/copy.o2").LxArr == kv::state().LxArr);
}

QTEST_MAIN(TstFrmKVMap)
#include "tst_frmkvmap.moc"
