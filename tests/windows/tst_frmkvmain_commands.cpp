// The commands of the main control window: save and save-as, the picks,
// zoom and view size, colours and font, brightness and transparency, go-to,
// the other editors, the screenshot, online help and About.
#include "colormap/ui/frmmapmain.h"
#include "core/postmapfile.h"
#include "core/ui/backcolor.h"
#include "editor/ui/frmkvfeatures.h"
#include "editor/ui/frmkvsearchresults.h"
#include "editor/ui/frmkvtilepal.h"
#include "mapview/ui/frmkvtheaterpreview.h"
#include "rebuild/ui/frmkvrebiuldtheater.h"
#include "tests/support/dialogscript.h"
#include "tests/support/failingdisk.h"
#include "tests/windows/tst_frmkvmain_fixture.h"
#include "tileset/ui/frmbintileedit.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>

#include <algorithm>

using kv::test::click;
using kv::test::LoadedEditor;
using kv::test::readAll;

namespace {

// Sends a Shift press to the main window so that the next click runs in its Shift mode. The
// save-as and TDF export tests depend on this.
void holdShift(FrmKVMain *m)
{
    QTest::keyPress(m, Qt::Key_Shift);
}

void releaseShift(FrmKVMain *m)
{
    QTest::keyRelease(m, Qt::Key_Shift);
}

// Paints one post the way the map does: the post changes and the L2 map is marked changed.
void paintPost(FrmKVMain *m, int32_t serial, int32_t tile)
{
    // Serials are 1-based, so serial 100 writes element 99. at() throws for a serial outside the
    // array instead of writing past it. L2NeedSave sets L2Changed to -1 and puts the '*' at the
    // start of the title, and the save tests check both.
    kv::state().LxArr.at(std::size_t(serial - 1)).TileOffset = tile;
    m->L2NeedSave();
}

kv::LxArray readPair(const QString &l2, const QString &o2)
{
    // Reads a written L2/O2 pair back into a post array, so a save can be checked by comparing it
    // with the in-memory LxArr.
    return kv::readLxPair(l2, o2).LxArr;
}

QWidget *topLevel(const QString &name)
{
    // Finds a top-level window by object name and returns the first match, or nullptr if none. The
    // rebuild test uses it to reach its tool window.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == name)
            return w;
    return nullptr;
}

} // namespace

// QtTest case for the commands of the main window. Each slot builds a fresh LoadedEditor and then
// checks three things: the editor's state, the files written, and the dialogs that a DialogScript
// answered and recorded.
class TstFrmKVMainCommands : public QObject {
    Q_OBJECT
private slots:
    void plainSaveRewritesTheLoadedPairAndTakesTheMarksOff();
    // Each _data slot fills the table that QFETCH reads in the slot of the same name without the
    // suffix, and that slot runs once per row.
    void saveAsKeepsTheChosenPathAndNamesTheO2FileInTheSameCase_data();
    void saveAsKeepsTheChosenPathAndNamesTheO2FileInTheSameCase();
    void saveAsRefusesANameWithoutTheL2Extension();
    void cancellingSaveAsWritesNothingAndEndsTheShiftMode();
    void aSaveWhoseO2CannotBeMovedInKeepsThePairAndTheMarks_data();
    void aSaveWhoseO2CannotBeMovedInKeepsThePairAndTheMarks();
    void savingTheL2MapLeavesTheLevel0FlagSet();
    void exportAndImportStartTheirPickWithThePrompt();
    void zoomButtonsMoveTheZoomScrollBarWithinItsRange();
    void zoomAndTileWidthDoNotRedrawWhileStartingUp();
    void tilesPerSideButtonsStopAtTwoAndTen();
    void tileWidthListSetsTheWidthAndTheSetting();
    void colourButtonsStoreTheChosenColourAndRedraw_data();
    void colourButtonsStoreTheChosenColourAndRedraw();
    void fontDialogSetsTheHeightsFontButNotItsColour();
    void brightnessButtonsStepTheSliderAndRedraw();
    void transparencyRedrawsOnlyWhileTheMapColourIsApplied();
    void goToMovesTheViewWithinTheMapAndRedrawsOnce_data();
    void goToMovesTheViewWithinTheMapAndRedrawsOnce();
    void openingTheTileSetEditorHidesTheMapEditorButTheSearchResults();
    void openingTheColourMapEditorHidesTheMapEditor();
    void eachEditorLeadsBackToTheMapEditor_data();
    void eachEditorLeadsBackToTheMapEditor();
    void theRebuildToolHandsBackToTheMapEditorWhenClosed();
    void screenshotFollowsTheChosenFilterWhateverTheName_data();
    void screenshotFollowsTheChosenFilterWhateverTheName();
    void aScreenshotThatCannotBeWrittenIsReported();
    void aCancelledScreenshotWritesNothing();
    void onlineHelpOpensOnlyWebAddresses();
    void aboutShowsTheAboutWindow();
    void exitClosesTheEditor();
};

// --- Save ---------------------------------------------------------------------------

void TstFrmKVMainCommands::plainSaveRewritesTheLoadedPairAndTakesTheMarksOff()
{
    // LoadedEditor opens the main window on a loaded theater pair. Every test first checks that
    // the load succeeded.
    LoadedEditor e;
    QVERIFY(e.loaded());
    paintPost(e.main, 100, 5);
    paintPost(e.main, 2000, 7);
    QVERIFY(e.main->windowTitle().startsWith('*'));
    // The script has no answers queued, so verify() together with an empty call list proves that a
    // plain save opens no dialog.
    kv::test::DialogScript script;
    click(e.main->CmdSaveTheater);
    QVERIFY(script.verify());
    QVERIFY(script.calls().isEmpty());

    // The files on disk must read back equal to the posts in memory, including both edits at
    // serials 100 and 2000.
    QVERIFY(readPair(e.theater.L2Path, e.theater.O2Path) == kv::state().LxArr);
    // After the save every mark comes off. L2Changed is back to 0, the '*' is gone and the map
    // title is the L2 path. Save is disabled, and the window and map are no longer busy.
    QCOMPARE(e.main->L2Changed, int16_t(0));
    QVERIFY(!e.main->windowTitle().startsWith('*'));
    QCOMPARE(e.map->windowTitle(), e.theater.L2Path);
    QVERIFY(!e.main->CmdSaveTheater->isEnabled());
    QVERIFY(e.main->isEnabled());
    QCOMPARE(e.map->Busy, int16_t(0));
}

void TstFrmKVMainCommands::saveAsKeepsTheChosenPathAndNamesTheO2FileInTheSameCase_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("o2Name");
    QTest::newRow("lower case") << "copy.l2" << "copy.o2";
    QTest::newRow("upper case") << "COPY.L2" << "COPY.O2";
    QTest::newRow("mixed folder and name") << "Saved/My Theater.L2" << "Saved/My Theater.O2";
}

void TstFrmKVMainCommands::saveAsKeepsTheChosenPathAndNamesTheO2FileInTheSameCase()
{
    QFETCH(QString, name);
    QFETCH(QString, o2Name);
    LoadedEditor e;
    QVERIFY(e.loaded());
    // scratch gives a folder for this run. Saved is created so that the third row's sub-folder
    // exists before the dialog answer names it.
    const QString folder = e.run.scratch("Out");
    QDir(folder).mkpath("Saved");
    const QString l2 = QDir(folder).filePath(name);
    const QString o2 = QDir(folder).filePath(o2Name);
    const QByteArray loadedL2 = readAll(e.theater.L2Path);

    // Nothing changed: Shift still offers the save under another name.
    kv::test::DialogScript script;
    // answerSaveFile queues the path that the save dialog will return. Shift makes the button
    // offer save-as even though nothing changed.
    script.answerSaveFile(l2);
    holdShift(e.main);
    click(e.main->CmdSaveTheater);
    releaseShift(e.main);
    QVERIFY(script.verify());

    // The only dialog must be a save dialog for L2 files. It must allow a new name and ask before
    // overwriting.
    const kv::DialogCall &dialog = script.calls().at(0);
    QCOMPARE(dialog.kind, kv::DialogKind::SaveFile);
    QCOMPARE(dialog.file.filter, QStringLiteral("L2 Files (*.l2)|*.l2"));
    QVERIFY(!dialog.file.fileMustExist);
    QVERIFY(dialog.file.overwritePrompt);
    // The O2 name takes the case of the L2 extension: COPY.L2 pairs with COPY.O2, and copy.l2 with
    // copy.o2.
    QVERIFY(QFileInfo::exists(l2));
    QVERIFY(QFileInfo::exists(o2));
    QVERIFY(readPair(l2, o2) == kv::state().LxArr);
    // The loaded pair stays the target of a plain save, untouched here.
    QCOMPARE(kv::state().LFilename, e.theater.L2Path);
    QCOMPARE(kv::state().OFilename, e.theater.O2Path);
    QCOMPARE(readAll(e.theater.L2Path), loadedL2);
    // Unmarked titles keep their first letter.
    QCOMPARE(e.main->windowTitle().at(0), QChar('K'));
    QCOMPARE(e.map->windowTitle(), e.theater.L2Path);
}

void TstFrmKVMainCommands::saveAsRefusesANameWithoutTheL2Extension()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    paintPost(e.main, 10, 3);
    // copy.bin lacks the .l2 extension. The second scripted answer dismisses the error message
    // that names it.
    const QString chosen = QDir(e.run.scratch("Out")).filePath("copy.bin");
    kv::test::DialogScript script;
    script.answerSaveFile(chosen).answerMessage(kv::MsgAnswer::OK);
    holdShift(e.main);
    click(e.main->CmdSaveTheater);
    QVERIFY(script.verify());
    QCOMPARE(script.calls().at(1).title, QStringLiteral("Error..."));
    QVERIFY(script.calls().at(1).text.contains("copy.bin"));
    // Nothing is written: the Out folder stays empty. The edit is still marked unsaved at -1, and
    // SaveAsMode is back to 0.
    QVERIFY(QDir(e.run.scratch("Out")).isEmpty());
    QCOMPARE(e.main->L2Changed, int16_t(-1));
    QVERIFY(e.main->windowTitle().startsWith('*'));
    QCOMPARE(e.main->SaveAsMode, int16_t(0));
}

void TstFrmKVMainCommands::cancellingSaveAsWritesNothingAndEndsTheShiftMode()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    paintPost(e.main, 10, 3);
    const QByteArray loadedL2 = readAll(e.theater.L2Path);
    kv::test::DialogScript script;
    // cancelSaveFile makes the dialog return as cancelled. The call count of 1 shows that no
    // message follows.
    script.cancelSaveFile();
    holdShift(e.main);
    click(e.main->CmdSaveTheater);
    QVERIFY(script.verify());
    QCOMPARE(script.calls().size(), 1);
    QCOMPARE(readAll(e.theater.L2Path), loadedL2);
    // SaveAsMode returns to 0 even though Shift is never released here, while the unsaved mark of
    // -1 remains.
    QCOMPARE(e.main->SaveAsMode, int16_t(0));
    QCOMPARE(e.main->L2Changed, int16_t(-1));
    // The button no longer offers a save-as that a click would not do.
    QCOMPARE(e.main->CmdSaveTheater->text(), QStringLiteral("Save L2"));
    QCOMPARE(e.main->CmdExport->text(), QStringLiteral("Export"));
}

// Both new files are complete; the O2 file cannot be replaced (a file
// mounted into the theater's folder, or a move the disk refuses). The L2
// file moved in before it goes back: a new L2 with the old O2 is a
// scrambled map.
void TstFrmKVMainCommands::aSaveWhoseO2CannotBeMovedInKeepsThePairAndTheMarks_data()
{
    // mounted picks which kind of unreplaceable O2 the helper sets up. Both kinds must end the
    // same way.
    QTest::addColumn<bool>("mounted");
    QTest::newRow("O2 is a mount point") << true;
    QTest::newRow("the O2 move refused") << false;
}

void TstFrmKVMainCommands::aSaveWhoseO2CannotBeMovedInKeepsThePairAndTheMarks()
{
    QFETCH(bool, mounted);
    LoadedEditor e;
    QVERIFY(e.loaded());
    paintPost(e.main, 100, 5);
    const QByteArray l2 = readAll(e.theater.L2Path), o2 = readAll(e.theater.O2Path);
    const QString folder = QFileInfo(e.theater.L2Path).path();
    // The listing is taken before the save, hidden files included, so any file the save leaves
    // behind in the folder shows up as a difference.
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    // pinned makes the O2 path impossible to replace while it lives. Where that cannot be
    // arranged, the row is skipped rather than failed.
    const kv::test::UnreplaceableFile pinned(
        e.theater.O2Path, mounted ? kv::test::UnreplaceableFile::MountPoint : kv::test::UnreplaceableFile::RefusedMove);
    if (!pinned.isReady())
        QSKIP(qPrintable(pinned.skipReason()));
    kv::test::DialogScript script;
    // One OK answer is queued for the error message. Exactly one dialog is expected, and its text
    // must carry the O2 path with native separators.
    script.answerMessage(kv::MsgAnswer::OK);
    click(e.main->CmdSaveTheater);
    QVERIFY(script.verify());
    QCOMPARE(script.calls().size(), 1);
    QCOMPARE(script.calls().at(0).title, QStringLiteral("Error..."));
    QVERIFY2(script.calls().at(0).text.contains(QDir::toNativeSeparators(e.theater.O2Path)),
             qPrintable(script.calls().at(0).text));

    // Both files keep their loaded bytes, so the L2 that was moved in first has been put back. The
    // marks stay on, so the edit can still be saved.
    QCOMPARE(readAll(e.theater.L2Path), l2);
    QCOMPARE(readAll(e.theater.O2Path), o2);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), files);
    QCOMPARE(e.main->L2Changed, int16_t(-1));
    QVERIFY(e.main->windowTitle().startsWith('*'));
    QVERIFY(e.main->CmdSaveTheater->isEnabled());
    QVERIFY(e.main->isEnabled());
    QCOMPARE(e.map->Busy, int16_t(0));
}

void TstFrmKVMainCommands::savingTheL2MapLeavesTheLevel0FlagSet()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    paintPost(e.main, 10, 3);
    // L0NeedSave sets the separate level 0 flag. Saving the L2 map clears L2Changed to 0 but must
    // leave L0Changed at -1.
    e.main->L0NeedSave();
    kv::test::DialogScript script;
    click(e.main->CmdSaveTheater);
    QCOMPARE(e.main->L2Changed, int16_t(0));
    QCOMPARE(e.main->L0Changed, int16_t(-1));
}

// --- Picks ----------------------------------------------------------------------------

void TstFrmKVMainCommands::exportAndImportStartTheirPickWithThePrompt()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    // A plain click on Export starts the pick of the export start with ExportTDFMode at 0. The
    // prompt frame shows the export label and hides the import one.
    click(e.main->CmdExport);
    QCOMPARE(e.main->ExportTDFMode, int16_t(0));
    QCOMPARE(e.map->PickExportStart, int16_t(-1));
    QVERIFY(e.main->Frame7->isVisible());
    QVERIFY(e.main->lblExport->isVisible());
    QVERIFY(e.main->lblImport->isHidden());

    // With Shift held, the same button sets ExportTDFMode to -1 instead.
    holdShift(e.main);
    click(e.main->CmdExport);
    releaseShift(e.main);
    QCOMPARE(e.main->ExportTDFMode, int16_t(-1));

    // Import starts its own pick and swaps which label is shown. Starting a pick never redraws the
    // map.
    click(e.main->CmdImport);
    QCOMPARE(e.map->PickImport, int16_t(-1));
    QVERIFY(e.main->lblExport->isHidden());
    QVERIFY(e.main->lblImport->isVisible());
    QCOMPARE(e.redraws->count(), 0);
}

// --- Zoom and view size ------------------------------------------------------------------

void TstFrmKVMainCommands::zoomButtonsMoveTheZoomScrollBarWithinItsRange()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    // Zoom starts at 1, the bottom of its range. cmdplus lowers the value, so at 1 it does nothing
    // and does not redraw.
    QCOMPARE(e.main->ZoomScroll->value(), 1);
    click(e.main->cmdplus);
    QCOMPARE(e.main->ZoomScroll->value(), 1);
    QCOMPARE(e.redraws->count(), 0);

    // cmdminus raises the zoom to 2 and passes it to the map, the saved settings and Label1, with
    // one redraw.
    click(e.main->cmdminus);
    QCOMPARE(e.main->ZoomScroll->value(), 2);
    QCOMPARE(e.map->Zoom, int16_t(2));
    QCOMPARE(kv::state().Settings.Zoom, int16_t(2));
    QCOMPARE(e.main->Label1->text(), QStringLiteral("2"));
    QCOMPARE(e.redraws->count(), 1);

    // Setting the bar to 20 redraws once, making the count 2. At 20, the top, cmdminus does
    // nothing. cmdplus then goes to 19, which is the third redraw.
    e.main->ZoomScroll->setValue(20);
    click(e.main->cmdminus);
    QCOMPARE(e.main->ZoomScroll->value(), 20);
    click(e.main->cmdplus);
    QCOMPARE(e.map->Zoom, int16_t(19));
    QCOMPARE(e.redraws->count(), 3);
}

void TstFrmKVMainCommands::zoomAndTileWidthDoNotRedrawWhileStartingUp()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    // StartingUp at -1 marks start-up. Zoom, tile width and brightness still take their new
    // values, but none of them redraws.
    kv::state().StartingUp = -1;
    e.main->ZoomScroll->setValue(4);
    e.main->ComTileWidth->setCurrentIndex(1);
    e.main->sldrBrightness->setValue(20);
    QCOMPARE(e.map->Zoom, int16_t(4));
    // Index 1 of the list gives a width of 32, alongside index 3 giving 128 and index 4 giving 256
    // in the test below.
    QCOMPARE(e.map->TileWidth, 32);
    QCOMPARE(e.main->CurrentBrightness, 20.0);
    QCOMPARE(e.redraws->count(), 0);
}

void TstFrmKVMainCommands::tilesPerSideButtonsStopAtTwoAndTen()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    // The grid starts at 5 tiles per side. CmdZoomIn lowers it by one, writes "4 X 4" to Label2
    // and 4 to Grid_Size, and redraws.
    QCOMPARE(e.map->TilesPerSide, int16_t(5));
    click(e.main->CmdZoomIn);
    QCOMPARE(e.map->TilesPerSide, int16_t(4));
    QCOMPARE(e.main->Label2->text(), QStringLiteral("4 X 4"));
    QCOMPARE(kv::state().Settings.Grid_Size, int16_t(4));
    QCOMPARE(e.redraws->count(), 1);

    // Writing TilesPerSide directly does not redraw. At 2, CmdZoomIn is refused, and at 10,
    // CmdZoomOut is refused; neither redraws.
    e.map->TilesPerSide = 2;
    click(e.main->CmdZoomIn);
    QCOMPARE(e.map->TilesPerSide, int16_t(2));
    QCOMPARE(e.redraws->count(), 1);

    e.map->TilesPerSide = 10;
    click(e.main->CmdZoomOut);
    QCOMPARE(e.map->TilesPerSide, int16_t(10));
    QCOMPARE(e.redraws->count(), 1);
    // From 9, CmdZoomOut reaches 10, the upper end, with the second redraw.
    e.map->TilesPerSide = 9;
    click(e.main->CmdZoomOut);
    QCOMPARE(e.main->Label2->text(), QStringLiteral("10 X 10"));
    QCOMPARE(e.redraws->count(), 2);
}

void TstFrmKVMainCommands::tileWidthListSetsTheWidthAndTheSetting()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    QCOMPARE(e.main->ComTileWidth->currentIndex(), 3); // the settings' default, 128
    QCOMPARE(e.map->TileWidth, 128);
    // Tile_Size stores the list index (4), not the width in pixels (256).
    e.main->ComTileWidth->setCurrentIndex(4);
    QCOMPARE(e.map->TileWidth, 256);
    QCOMPARE(kv::state().Settings.Tile_Size, int16_t(4));
    QCOMPARE(e.redraws->count(), 1);
}

// --- Colours and font -----------------------------------------------------------------------

void TstFrmKVMainCommands::colourButtonsStoreTheChosenColourAndRedraw_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("grid") << "CmdGridCol";
    QTest::newRow("export area") << "CmdExpAreaCol";
    QTest::newRow("segments") << "CmdSegCol";
}

void TstFrmKVMainCommands::colourButtonsStoreTheChosenColourAndRedraw()
{
    QFETCH(QString, name);
    LoadedEditor e;
    QVERIFY(e.loaded());
    kv::ProgramState &s = kv::state();
    // Binds to whichever of the three colour settings the row's button edits, so one body checks
    // all three.
    int32_t &colour = name == "CmdGridCol" ? s.GridColor : name == "CmdExpAreaCol" ? s.ExpAreaColor : s.SegmentColor;
    auto *button = e.main->findChild<QPushButton *>(name);
    // A known colour makes two things checkable: that a cancel keeps it, and that the dialog is
    // offered it as its starting colour.
    colour = 0x010203;

    kv::test::DialogScript script;
    // The first answer cancels the colour dialog and the second picks 0x4080C0. The cancel leaves
    // the colour unchanged and skips the redraw.
    script.cancelColor().answerColor(0x4080C0);
    click(button);
    QCOMPARE(colour, 0x010203);
    QCOMPARE(e.redraws->count(), 0);
    click(button);
    QVERIFY(script.verify());
    QCOMPARE(script.calls().at(1).initialColor, 0x010203u);
    QCOMPARE(colour, 0x4080C0);
    // The button's own back colour changes to the chosen colour as well.
    QCOMPARE(kv::backColor(button), 0x4080C0);
    QCOMPARE(e.redraws->count(), 1);
}

void TstFrmKVMainCommands::fontDialogSetsTheHeightsFontButNotItsColour()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    kv::ProgramState &s = kv::state();
    // Bold is given as -1 here, and the dialog below receives it as bold set.
    s.HeightsFont = kv::FontSetting{QStringLiteral("Arial"), 8.0f, -1, 0, 0, 0, 0};
    s.HeightsColor = 0x00FF00;
    kv::FontChoice chosen;
    chosen.name = QStringLiteral("Courier New");
    chosen.size = 12;
    chosen.italic = true;
    chosen.underline = true;
    chosen.strikeout = true;
    chosen.color = 0x0000FF;
    kv::test::DialogScript script;
    script.answerFont(chosen);
    click(e.main->cmdFont);
    QVERIFY(script.verify());

    // The dialog starts from the stored font and from HeightsColor, even though no colour is
    // written back afterwards.
    const kv::FontChoice &offered = script.calls().at(0).initialFont;
    QCOMPARE(offered.name, QStringLiteral("Arial"));
    QCOMPARE(offered.size, 8.0);
    QVERIFY(offered.bold);
    QCOMPARE(offered.color, 0x00FF00u);
    QCOMPARE(s.HeightsFont.Name, QStringLiteral("Courier New"));
    QCOMPARE(s.HeightsFont.Size, 12.0f);
    // chosen.bold is left at its default, so Bold ends at 0. The three flags set true come back as
    // -1.
    QCOMPARE(s.HeightsFont.Bold, int16_t(0));
    QCOMPARE(s.HeightsFont.Italic, int16_t(-1));
    QCOMPARE(s.HeightsFont.Underline, int16_t(-1));
    QCOMPARE(s.HeightsFont.Strike, int16_t(-1));
    // The chosen colour goes nowhere: the heights keep theirs.
    QCOMPARE(s.HeightsColor, 0x00FF00);
    QCOMPARE(s.HeightsFont.Color, 0);
    QCOMPARE(e.redraws->count(), 1);
}

// --- Brightness and transparency ---------------------------------------------------------------

void TstFrmKVMainCommands::brightnessButtonsStepTheSliderAndRedraw()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    FrmKVMain *m = e.main;
    // The slider starts at 90 and the count is cleared, so only redraws caused by the buttons are
    // counted.
    m->sldrBrightness->setValue(90);
    e.redraws->clear();
    // From 90, cmdBPlus reaches the top of 100 and writes it to CurrentBrightness and
    // Option_Brightness. A second click at 100 changes nothing and does not redraw.
    click(m->cmdBPlus);
    QCOMPARE(m->sldrBrightness->value(), 100);
    QCOMPARE(m->CurrentBrightness, 100.0);
    QCOMPARE(kv::state().Settings.Option_Brightness, 100);
    QCOMPARE(e.redraws->count(), 1);
    click(m->cmdBPlus);
    QCOMPARE(e.redraws->count(), 1);

    // From -85, cmdBMinus stops at the bottom of -100. cmdBrightReset then puts the slider, the
    // value and the setting back to 0.
    m->sldrBrightness->setValue(-85);
    click(m->cmdBMinus);
    QCOMPARE(m->sldrBrightness->value(), -100);
    click(m->cmdBrightReset);
    QCOMPARE(m->sldrBrightness->value(), 0);
    QCOMPARE(m->CurrentBrightness, 0.0);
    QCOMPARE(kv::state().Settings.Option_Brightness, 0);
}

void TstFrmKVMainCommands::transparencyRedrawsOnlyWhileTheMapColourIsApplied()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    FrmKVMain *m = e.main;
    // With ApplyMAP not set, cmdTransPlus still moves the slider to 159 and stores it, but the map
    // is not redrawn.
    click(m->cmdTransPlus);
    QCOMPARE(m->sldrTrans->value(), 159);
    QCOMPARE(kv::state().Settings.MapTransparency, uint8_t(159));
    QCOMPARE(e.redraws->count(), 0);

    // Once ApplyMAP is -1, the setValue call and both button clicks each redraw, three redraws in
    // all.
    kv::state().Settings.ApplyMAP = -1;
    m->sldrTrans->setValue(240);
    click(m->cmdTransPlus);
    // From 240, a plus step stops at 255, the top of the uint8_t setting. A minus step then gives
    // 223, which is 32 lower.
    QCOMPARE(kv::state().Settings.MapTransparency, uint8_t(255));
    click(m->cmdTransMinus);
    QCOMPARE(kv::state().Settings.MapTransparency, uint8_t(223));
    QCOMPARE(e.redraws->count(), 3);
}

// --- Go to a tile -------------------------------------------------------------------------------

void TstFrmKVMainCommands::goToMovesTheViewWithinTheMapAndRedrawsOnce_data()
{
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    QTest::addColumn<int>("expectedX");
    QTest::addColumn<int>("expectedY");
    // The rows show the clamp to 0..63 for this theater. Empty text and a leading minus both give
    // 0, and a number too long for an int gives 63.
    QTest::newRow("inside") << "20" << "30" << 20 << 30;
    QTest::newRow("beyond the last column") << "500" << "7" << 63 << 7;
    QTest::newRow("beyond the last row") << "3" << "64" << 3 << 63;
    QTest::newRow("empty boxes") << "" << "" << 0 << 0;
    QTest::newRow("pasted minus") << "-4" << "9" << 0 << 9;
    QTest::newRow("pasted long number") << "12345678901234567890" << "1" << 63 << 1;
}

void TstFrmKVMainCommands::goToMovesTheViewWithinTheMapAndRedrawsOnce()
{
    QFETCH(QString, x);
    QFETCH(QString, y);
    QFETCH(int, expectedX);
    QFETCH(int, expectedY);
    LoadedEditor e;
    QVERIFY(e.loaded());
    e.main->LabelX->setText(x);
    e.main->LabelY->setText(y);
    click(e.main->cmdGoXY);

    const kv::ProgramState &s = kv::state();
    QCOMPARE(s.Settings.X, expectedX);
    QCOMPARE(s.Settings.Y, expectedY);
    QCOMPARE(s.ViewOriginX, expectedX);
    QCOMPARE(s.ViewOriginY, expectedY);
    QCOMPARE(e.map->HScroll1->value(), expectedX);
    // The vertical bar runs negative, so row 30 puts it at -30.
    QCOMPARE(e.map->VScroll1->value(), -expectedY);
    // The boxes are rewritten with the clamped values, and the view moves with exactly one redraw.
    QCOMPARE(e.main->LabelX->text(), QString::number(expectedX));
    QCOMPARE(e.main->LabelY->text(), QString::number(expectedY));
    QCOMPARE(e.map->Busy, int16_t(0));
    QCOMPARE(e.redraws->count(), 1);
}

// --- The other editors ----------------------------------------------------------------------------

void TstFrmKVMainCommands::openingTheTileSetEditorHidesTheMapEditorButTheSearchResults()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    // The map, palette and search results are shown first so that their hiding can be observed.
    const kv::Forms &f = kv::forms();
    f.FrmKVMap->show();
    f.FrmKVTilePal->show();
    f.frmKVSearchResults->show();
    // A use count that no recount would give, to prove the count is redone when the tile-set
    // editor opens.
    kv::state().TileIndex.at(1).UseCount = 12345;
    click(e.main->cmdOpenBIN);
    // Every map editor window is hidden, the main window included. Only the search results stay up
    // beside the tile-set editor.
    for (QWidget *w : {static_cast<QWidget *>(f.FrmKVTheaterPreview), static_cast<QWidget *>(f.FrmKVMap),
                       static_cast<QWidget *>(f.FrmKVTilePal), static_cast<QWidget *>(f.FrmKVFeatures),
                       static_cast<QWidget *>(f.FrmKVMain)})
        QVERIFY2(w->isHidden(), qPrintable(w->objectName()));
    QVERIFY(f.frmKVSearchResults->isVisible());
    QVERIFY(f.FrmBINTileEdit->isVisible());
    // The tile use is counted afresh for the tile-set editor.
    QVERIFY(kv::state().TileIndex.at(1).UseCount != 12345);
}

void TstFrmKVMainCommands::openingTheColourMapEditorHidesTheMapEditor()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    click(e.main->cmdOpenMap);
    QVERIFY(e.main->isHidden());
    QVERIFY(e.map->isHidden());
    QVERIFY(kv::forms().frmMAPMain->isVisible());
}

void TstFrmKVMainCommands::eachEditorLeadsBackToTheMapEditor_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Open BIN Editor") << "cmdOpenBIN";
    QTest::newRow("Locate Tile in BIN Editor") << "mnuLocInBIN";
    QTest::newRow("Open MAP Editor") << "cmdOpenMap";
    QTest::newRow("Locate Color in MAP Editor") << "mnuLocColMAP";
}

void TstFrmKVMainCommands::eachEditorLeadsBackToTheMapEditor()
{
    QFETCH(QString, way);
    LoadedEditor e;
    QVERIFY(e.loaded());
    kv::test::DialogScript script;
    const kv::Forms &f = kv::forms();
    // Turns on the show boxes for the map and the tile palette, so both are up before leaving and
    // must be up again on return.
    for (QCheckBox *b : {e.main->chkShowMain, e.main->chkShowTile})
        if (!b->isChecked())
            click(b);
    QVERIFY(e.map->isVisible() && f.FrmKVTilePal->isVisible());

    // Rows containing BIN lead to the tile-set editor, the others to the colour map editor. Rows
    // starting with cmd are main window buttons; the rest are map menu actions.
    const bool tileSet = way.contains("BIN");
    if (way.startsWith("cmd")) {
        click(e.main->findChild<QPushButton *>(way));
    } else {
        // The Locate actions are triggered on the map window with MenuSerial set to 1, the first
        // post.
        e.map->MenuSerial = 1;
        e.map->findChild<QAction *>(way)->trigger();
    }
    QWidget *editor = tileSet ? static_cast<QWidget *>(f.FrmBINTileEdit) : static_cast<QWidget *>(f.frmMAPMain);
    QVERIFY(editor->isVisible());
    QVERIFY(e.main->isHidden() && e.map->isHidden() && f.FrmKVTilePal->isHidden());

    // Closing it asks the exit question; No keeps it, and the way back is there.
    e.main->L2NeedSave();
    script.answerMessage(kv::MsgAnswer::No);
    QVERIFY(!editor->close());
    QVERIFY(editor->isVisible());
    QVERIFY(e.run.exits.isEmpty());

    // A tile renamed away in the tile-set editor leaves the palette.
    const int32_t gone = f.FrmKVTilePal->shownTiles().at(0);
    kv::state().TileIndex.at(std::size_t(gone)).Name.clear();
    e.redraws->clear();
    // The way back is cmdOpenTerrain in the tile-set editor and cmdKelvane in the colour map
    // editor. Both must carry the same text and back colour.
    auto *back = editor->findChild<QPushButton *>(tileSet ? "cmdOpenTerrain" : "cmdKelvane");
    QVERIFY(back);
    QCOMPARE(back->text(), QStringLiteral("Open Kelvane"));
    QCOMPARE(kv::backColor(back), 0xC0E0FF);
    click(back);
    QVERIFY(script.verify());

    // Returning hides the editor, shows the three map editor windows again, and redraws once.
    QVERIFY(editor->isHidden());
    QVERIFY(e.main->isVisible() && e.map->isVisible() && f.FrmKVTilePal->isVisible());
    QCOMPARE(e.redraws->count(), 1);
    const std::vector<int32_t> &shown = f.FrmKVTilePal->shownTiles();
    QCOMPARE(std::find(shown.begin(), shown.end(), gone) != shown.end(), !tileSet);
}

void TstFrmKVMainCommands::theRebuildToolHandsBackToTheMapEditorWhenClosed()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    e.main->mnuRebuildTheater->trigger();
    QVERIFY(e.main->isHidden());
    // A QPointer turns null once the tool is deleted, which lets the test see the window go away
    // after pending deletions are flushed.
    QPointer<QWidget> tool = topLevel("FrmKVRebiuldTheater");
    QVERIFY(tool && tool->isVisible());

    // cmdExit closes the tool. After the flush it is gone, and the main window is shown again with
    // no redraw.
    click(tool->findChild<QPushButton *>("cmdExit"));
    kv::test::flushDeletes();
    QVERIFY(tool.isNull());
    QVERIFY(e.main->isVisible());
    QCOMPARE(e.redraws->count(), 0);

    // Closing it by its window frame hands back the same way, each use a new window.
    e.main->mnuRebuildTheater->trigger();
    // A new lookup is needed because the earlier window was deleted and each trigger creates
    // another.
    tool = topLevel("FrmKVRebiuldTheater");
    QVERIFY(tool);
    tool->close();
    kv::test::flushDeletes();
    QVERIFY(tool.isNull());
    QVERIFY(e.main->isVisible());
}

// --- Screenshot -----------------------------------------------------------------------------------

void TstFrmKVMainCommands::screenshotFollowsTheChosenFilterWhateverTheName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QByteArray>("start");
    // The filter index, 1 for Bitmap and 2 for JPEG, decides the format. The third row names a
    // JPEG file .bmp and must still get the JPEG leading bytes.
    QTest::newRow("bitmap") << "shot.bmp" << 1 << QByteArray("BM");
    QTest::newRow("jpeg") << "shot.jpg" << 2 << QByteArray("\xFF\xD8\xFF", 3);
    QTest::newRow("jpeg named .bmp") << "shot.bmp" << 2 << QByteArray("\xFF\xD8\xFF", 3);
}

void TstFrmKVMainCommands::screenshotFollowsTheChosenFilterWhateverTheName()
{
    QFETCH(QString, name);
    QFETCH(int, filter);
    QFETCH(QByteArray, start);
    LoadedEditor e;
    QVERIFY(e.loaded());
    // The image the map shows is taken before saving, to compare sizes and, for bitmaps, pixels.
    const QImage shown = e.map->PicShowImage();
    QVERIFY2(!shown.isNull(), "the load draws the map");
    const QString path = QDir(e.run.scratch("shots")).filePath(name);
    kv::test::DialogScript script;
    script.answerSaveFile(path, filter);
    e.main->mnuSaveScreeshot->trigger();
    QVERIFY(script.verify());

    const kv::DialogCall &dialog = script.calls().at(0);
    QCOMPARE(dialog.file.filter, QStringLiteral("Bitmap (*.bmp)|*.bmp|JPEG (*.jpg)|*.jpg"));
    QVERIFY(!dialog.file.fileMustExist);
    const QByteArray bytes = readAll(path);
    QVERIFY(bytes.startsWith(start));
    const QImage saved = QImage::fromData(bytes);
    QCOMPARE(saved.size(), shown.size());
    // Bitmaps are compared pixel for pixel after conversion to RGB888. JPEG is lossy, so only its
    // size is compared.
    if (filter == 1) {
        QCOMPARE(uint8_t(bytes.at(28)), uint8_t(24));
        QCOMPARE(saved.convertToFormat(QImage::Format_RGB888), shown.convertToFormat(QImage::Format_RGB888));
    }
}

void TstFrmKVMainCommands::aScreenshotThatCannotBeWrittenIsReported()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    // The missing folder does not exist, so writing shot.bmp there fails. The second answer
    // dismisses the report.
    const QString path = QDir(e.run.scratch("shots")).filePath("missing/shot.bmp");
    kv::test::DialogScript script;
    script.answerSaveFile(path, 1).answerMessage(kv::MsgAnswer::OK);
    e.main->mnuSaveScreeshot->trigger();
    QVERIFY(script.verify());
    const kv::DialogCall &message = script.calls().at(1);
    // The report must be a critical Error... message that starts with ERROR number and names the
    // file.
    QVERIFY2(message.text.startsWith("ERROR number "), qPrintable(message.text));
    QVERIFY(message.text.contains("shot.bmp"));
    QCOMPARE(message.icon, kv::MsgIcon::Critical);
    QCOMPARE(message.title, QStringLiteral("Error..."));
}

void TstFrmKVMainCommands::aCancelledScreenshotWritesNothing()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    kv::test::DialogScript script;
    // A cancelled dialog gives one call, no message, and an empty shots folder.
    script.cancelSaveFile();
    e.main->mnuSaveScreeshot->trigger();
    QVERIFY(script.verify());
    QCOMPARE(script.calls().size(), 1);
    QVERIFY(QDir(e.run.scratch("shots")).isEmpty());
}

// --- Help and exit -----------------------------------------------------------------------------

void TstFrmKVMainCommands::onlineHelpOpensOnlyWebAddresses()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    // An https address is opened and recorded in openedUrls.
    kv::state().OnlineHelpURL = QStringLiteral("https://help.example.org/kelvane");
    e.main->mnuOnlineHelp->trigger();
    QCOMPARE(e.run.openedUrls, QStringList{"https://help.example.org/kelvane"});

    // A file: address is not opened, so the recorded list stays at one entry.
    kv::state().OnlineHelpURL = QStringLiteral("file:///etc/passwd");
    e.main->mnuOnlineHelp->trigger();
    QCOMPARE(e.run.openedUrls.size(), 1);
}

void TstFrmKVMainCommands::aboutShowsTheAboutWindow()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    QString shown;
    bool modal = false;
    // Queued to run once the event loop turns, which happens inside the About window's modal loop.
    // It records that window and closes it so that trigger() can return.
    QTimer::singleShot(0, [&] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            shown = w->objectName();
            modal = w->isModal();
            w->close();
        }
    });
    e.main->mnuAbout->trigger();
    QCOMPARE(shown, QStringLiteral("FrmAbout"));
    QVERIFY(modal);
}

void TstFrmKVMainCommands::exitClosesTheEditor()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    kv::test::DialogScript script;
    // Exit must record exactly one exit in run.exits.
    e.main->mnyExit->trigger();
    QCOMPARE(e.run.exits.size(), 1);
}

// QTEST_MAIN builds the application and runs every private slot. The moc include supplies the
// Q_OBJECT code for this class, which is defined in a .cpp file.
QTEST_MAIN(TstFrmKVMainCommands)
#include "tst_frmkvmain_commands.moc"
