// The main control window itself: its first state, the switches and when
// they redraw, the level-0 mode, the "*" of the titles, the Shift captions,
// the progress bar, the keys, the tooltips and closing.
#include "core/ui/backcolor.h"
#include "core/version.h"
#include "editor/ui/frmkvfeatures.h"
#include "editor/ui/frmkvsearchresults.h"
#include "editor/ui/frmkvtilepal.h"
#include "editor/ui/undocommands.h"
#include "mapview/ui/frmkvtheaterpreview.h"
#include "platform/colors.h"
#include "tests/support/dialogscript.h"
#include "tests/windows/tst_frmkvmain_fixture.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>
#include <QSlider>

using kv::test::click;
using kv::test::LoadedEditor;

namespace {

// The version text that both title checks build on; the main title is "Kelvane v" followed by it.
const QString kVersion = kv::versionText();

// Looks up a check box by object name, since the data rows give names; a name with no such child
// gives nullptr.
QCheckBox *box(FrmKVMain *m, const QString &name)
{
    return m->findChild<QCheckBox *>(name);
}

QColor windowColor(const QWidget *w)
{
    return w->palette().color(QPalette::Window);
}

// Maps a data row's window name to its form. Any name not matched, "frmKVSearchResults" included,
// falls through to the search results window.
QWidget *windowOf(const QString &name)
{
    const kv::Forms &f = kv::forms();
    if (name == "FrmKVMap")
        return f.FrmKVMap;
    if (name == "FrmKVFeatures")
        return f.FrmKVFeatures;
    if (name == "FrmKVTilePal")
        return f.FrmKVTilePal;
    if (name == "FrmKVTheaterPreview")
        return f.FrmKVTheaterPreview;
    return f.frmKVSearchResults;
}

// A checked box reads -1 and an unchecked one 0, the same values the settings flags use, so a box
// and its setting compare directly.
int flagOf(const QCheckBox *b)
{
    return b->isChecked() ? -1 : 0;
}

void enterLevel0Mode(FrmKVMain *m)
{
    // A level-0 load enables the box.
    m->chkL0ELV->setEnabled(true);
    // Ticking the box switches to level-0 mode; clicking it again leaves the mode.
    click(m->chkL0ELV);
}

} // namespace

// Most tests use LoadedEditor, which provides the loaded main and map windows and a redraw
// counter. The tests about the freshly built window use a bare ProgramRun with createEditorForms.
class TstFrmKVMain : public QObject {
    Q_OBJECT
private slots:
    void loadsWithItsControlsInTheirFirstState();
    void switchesRestoredByTheLoadDoNotRedrawAndTheTitlesStayUnmarked();
    void afterTheLoadEachControlShowsTheValueInForce_data();
    void afterTheLoadEachControlShowsTheValueInForce();
    void applyMapColorTintsTheMapAtTheTransparencyTheSliderShows();
    void overlaySwitchesSetTheirSettingAndRedrawUnlessStartingUp_data();
    void overlaySwitchesSetTheirSettingAndRedrawUnlessStartingUp();
    void nightAndPaletteSwitchesRedrawEvenWhileStartingUp_data();
    void nightAndPaletteSwitchesRedrawEvenWhileStartingUp();
    void windowSwitchesShowAndHideTheirWindowWhileTheEditorShows_data();
    void windowSwitchesShowAndHideTheirWindowWhileTheEditorShows();
    void aSwitchOfAHiddenEditorOnlyChangesTheBox();
    void theFirstChangeMarksBothTitlesOnce();
    void level0ModeChangesCaptionsColoursAndTheRestorePointButtons();
    void switchingTheModeRebuildsTheTitlesFromThatModesFlag();
    void shiftTurnsSaveIntoSaveAsAndExportIntoExportTDFs();
    void shiftIsSeenWhicheverControlHasTheFocus();
    void setPB3SizesTheBarAsAShareOfTheFullWidth_data();
    void setPB3SizesTheBarAsAShareOfTheFullWidth();
    void escapeAsksTheDrawingToStopOnlyWhileTheBarShows();
    void hintedControlsGetTheirTooltipWhenTheMouseMovesOverThem();
    void thePositionBoxesTakeOnlyDigits();
    void closingWithoutChangesEndsTheProgram();
    void closingWithChangesAndTheAnswerNoKeepsTheWindow();
};

void TstFrmKVMain::loadsWithItsControlsInTheirFirstState()
{
    kv::test::ProgramRun run;
    // Leftovers planted before the forms exist: a 16-cell level-0 grid and one undo step. Creating
    // the forms must clear both, as the checks below show.
    kv::state().L0ElvArr.assign(16, 5);
    EditHistoryOfMapEditor().L2UndoList.record(kv::L2UndoStep{1, {}, {}});
    kv::createEditorForms();
    FrmKVMain *m = kv::forms().FrmKVMain;

    QCOMPARE(m->windowTitle(), "Kelvane v" + kVersion);
    // The main window has no maximize button.
    QVERIFY(!(m->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(m->CmdSaveTheater->text(), QStringLiteral("Save L2"));
    QVERIFY(!m->CmdSaveTheater->isEnabled());
    QCOMPARE(kv::backColor(m->CmdSaveTheater), 0xC0FFC0);
    QVERIFY(!m->cmdUndo->isEnabled());
    QVERIFY(!m->cmdRedo->isEnabled());
    QCOMPARE(m->cmdUndo->toolTip(), QStringLiteral("Undo (not for importing)"));
    QCOMPARE(m->cmdRedo->toolTip(), QStringLiteral("Redo (not for importing)"));
    QCOMPARE(m->CmdExport->toolTip(), QStringLiteral("Use SHIFT to export TDFs (Features)."));
    QVERIFY(!m->chkL0ELV->isEnabled());
    QVERIFY(m->Command3->isEnabled() && m->Command4->isEnabled());
    QCOMPARE(m->Command3->text(), QStringLiteral("Create Restore Point"));
    QCOMPARE(m->Command4->text(), QStringLiteral("RESTORE"));
    // The progress frame and its bar start hidden.
    QVERIFY(m->Frame7->isHidden());
    QVERIFY(m->PB3->isHidden());
    // The transparency slider and the setting both start at 127.
    QCOMPARE(m->sldrTrans->value(), 127);
    QCOMPARE(kv::state().Settings.MapTransparency, uint8_t(127));
    QCOMPARE(m->ZoomScroll->value(), 1);
    // Label2 reads "tiles X tiles"; a later test takes its first number as TilesPerSide.
    QCOMPARE(m->Label2->text(), QStringLiteral("5 X 5"));
    QCOMPARE(m->ComTileWidth->count(), 6);
    QCOMPARE(m->ComTileWidth->itemText(3), QStringLiteral("128"));
    QCOMPARE(windowColor(m), kv::colorFromBgr(0xE8EAEA));
    QVERIFY(m->L0FileName.isEmpty());
    // These flags are set to -1, so a sum of 0 means none of the five is set.
    QCOMPARE(m->L2Changed + m->L0Changed + m->L0Mode + m->SaveAsMode + m->ExportTDFMode, 0);
    // The edit history and the level-0 grid start empty.
    QCOMPARE(EditHistoryOfMapEditor().L2UndoList.count(), 0);
    QVERIFY(kv::state().L0ElvArr.empty());
    // Each menu entry must exist under its object name, and QVERIFY2 names any that is missing.
    for (const char *entry : {"mnyExit", "mnumkMEA", "mnumktc", "mnumktm", "mnusearchTiles", "mnuRebuildTheater",
                              "mnuSaveScreeshot", "mnuOnlineHelp", "mnuAbout"})
        QVERIFY2(m->findChild<QAction *>(entry), entry);
}

void TstFrmKVMain::switchesRestoredByTheLoadDoNotRedrawAndTheTitlesStayUnmarked()
{
    // The lambda sets the values the load restores from: the grid and segment switches on, and
    // brightness 40.
    LoadedEditor e(64, [] {
        kv::state().Settings.Option_Show_Grid = -1;
        kv::state().Settings.Option_Show_Segments = -1;
        kv::state().Settings.Option_Brightness = 40;
    });
    QVERIFY(e.loaded());
    // The load ticks only the two switches the settings turned on, in that order.
    QCOMPARE(e.switchesSetByTheLoad, (QList<QCheckBox *>{e.main->chkShowGrid, e.main->chkShowSegments}));
    QCOMPARE(e.map->ShowGrid, int16_t(-1));
    QCOMPARE(e.main->sldrBrightness->value(), 40);
    // The slider value also reaches CurrentBrightness, as a double.
    QCOMPARE(e.main->CurrentBrightness, 40.0);
    // Restoring switches does not count as a change, so neither title gets the "*".
    QCOMPARE(e.main->windowTitle(), "Kelvane v" + kVersion);
    QCOMPARE(e.map->windowTitle(), e.theater.L2Path);
    // The start-up ticks switches from the settings without a redraw each;
    // it draws the map once itself at its end.
    QCOMPARE(e.redrawsDuringTheLoad, 0);
}

void TstFrmKVMain::afterTheLoadEachControlShowsTheValueInForce_data()
{
    // One row per control, named after it, so a failing row names its control.
    QTest::addColumn<QString>("control");
    for (const char *name : {"sldrTrans", "sldrBrightness", "ZoomScroll", "ComTileWidth", "Label2", "chkShowGrid",
                             "chkShowExport", "chkShowHeights", "chkShowSegments", "chkShowAreas", "chkApplyNight",
                             "chkApplyMAP", "chkShowMain", "chkShowFeatures", "chkShowTile", "chkShowTheater",
                             "chkShowResults"})
        QTest::addRow("%s", name) << QString::fromLatin1(name);
}

void TstFrmKVMain::afterTheLoadEachControlShowsTheValueInForce()
{
    QFETCH(QString, control);
    // Values that differ from the first state, so each control must have followed the load rather
    // than kept its default.
    LoadedEditor e(64, [] {
        kv::SettingsRecord &set = kv::state().Settings;
        set.Option_Show_Heights = -1;
        set.Feat_Win_Vis = -1;
        set.Option_Brightness = -30;
        set.Zoom = 2;
        set.Tile_Size = 2;
        set.Grid_Size = 6;
    });
    QVERIFY(e.loaded());
    const kv::SettingsRecord &set = kv::state().Settings;
    FrmKVMain *m = e.main;
    // The map is built in full on every row, but only the pair for this row's control is compared.
    // Check boxes go through flagOf so that -1/0 meets -1/0, and the text of Label2's first word
    // and of the combo are turned into numbers.
    const std::map<QString, std::pair<int, int>> shownAndInForce = {
        {"sldrTrans", {m->sldrTrans->value(), set.MapTransparency}},
        {"sldrBrightness", {m->sldrBrightness->value(), set.Option_Brightness}},
        {"ZoomScroll", {m->ZoomScroll->value(), e.map->Zoom}},
        {"ComTileWidth", {m->ComTileWidth->currentText().toInt(), e.map->TileWidth}},
        {"Label2", {m->Label2->text().section(' ', 0, 0).toInt(), e.map->TilesPerSide}},
        {"chkShowGrid", {flagOf(m->chkShowGrid), set.Option_Show_Grid}},
        {"chkShowExport", {flagOf(m->chkShowExport), set.Option_Show_ExpArea}},
        {"chkShowHeights", {flagOf(m->chkShowHeights), set.Option_Show_Heights}},
        {"chkShowSegments", {flagOf(m->chkShowSegments), set.Option_Show_Segments}},
        {"chkShowAreas", {flagOf(m->chkShowAreas), set.KV_Master_Paths_Areas}},
        {"chkApplyNight", {flagOf(m->chkApplyNight), set.ApplyNight}},
        {"chkApplyMAP", {flagOf(m->chkApplyMAP), set.ApplyMAP}},
        {"chkShowMain", {flagOf(m->chkShowMain), set.Main_Win_Vis}},
        {"chkShowFeatures", {flagOf(m->chkShowFeatures), set.Feat_Win_Vis}},
        {"chkShowTile", {flagOf(m->chkShowTile), set.Pal_Win_Vis}},
        {"chkShowTheater", {flagOf(m->chkShowTheater), set.ThPrev_Win_Vis}},
        {"chkShowResults", {flagOf(m->chkShowResults), set.SearchRes_Win_Vis}},
    };
    const auto [shown, inForce] = shownAndInForce.at(control);
    QCOMPARE(shown, inForce);
}

void TstFrmKVMain::applyMapColorTintsTheMapAtTheTransparencyTheSliderShows()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    QCOMPARE(e.main->sldrTrans->value(), 127);
    QCOMPARE(kv::state().Settings.MapTransparency, uint8_t(127));
    // Converted to RGB32, so pixelColor reads both pictures the same way.
    const QImage plain = e.map->PicShowImage().convertToFormat(QImage::Format_RGB32);

    // Ticking Apply MAP redraws the picture with the tint.
    click(e.main->chkApplyMAP);
    const QImage tinted = e.map->PicShowImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(tinted.size(), plain.size());

    // The first post's cell, in the picture's lower-left corner: its texture
    // half covered by its palette colour.
    const kv::PaletteEntry tint = kv::state().ColorMap.Palette.at(kv::state().LxArr.at(0).Palette);
    // One cell in pixels is the picture width divided by the cells per side; for example, 640 over
    // 5 gives 128.
    const int cell = plain.width() / e.map->TilesPerSide;
    // The point is a quarter cell in from the left edge and up from the bottom, well inside the
    // first post's cell in the lower-left corner.
    const QPoint p(cell / 4, plain.height() - cell / 4);
    const QColor before = plain.pixelColor(p);
    const QColor after = tinted.pixelColor(p);
    // Weights the tint by the slider's 127 out of 255 and the texture by 128. For example, under
    // 200 and over 0 give 200*128/255 = 100. The checks allow 2 for rounding.
    auto blend = [](int under, int over) { return (under * (255 - 127) + over * 127) / 255; };
    QVERIFY2(qAbs(after.red() - blend(before.red(), tint.R)) <= 2, qPrintable(after.name() + " " + before.name()));
    QVERIFY2(qAbs(after.green() - blend(before.green(), tint.G)) <= 2, qPrintable(after.name()));
    QVERIFY2(qAbs(after.blue() - blend(before.blue(), tint.B)) <= 2, qPrintable(after.name()));
    // Guards against a tint equal to the texture, in which case the blend checks would pass with
    // no change at all.
    QVERIFY(after != before);
}

void TstFrmKVMain::overlaySwitchesSetTheirSettingAndRedrawUnlessStartingUp_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("startingUp");
    for (const char *name : {"chkShowGrid", "chkShowExport", "chkShowHeights", "chkShowSegments", "chkShowAreas"}) {
        QTest::addRow("%s", name) << QString::fromLatin1(name) << false;
        QTest::addRow("%s while starting up", name) << QString::fromLatin1(name) << true;
    }
}

void TstFrmKVMain::overlaySwitchesSetTheirSettingAndRedrawUnlessStartingUp()
{
    QFETCH(QString, name);
    QFETCH(bool, startingUp);
    LoadedEditor e;
    QVERIFY(e.loaded());
    kv::SettingsRecord &set = kv::state().Settings;
    FrmKVMap *map = e.map;
    // Each switch's setting paired with the map window's copy of it. The areas switch has no map
    // copy, so its pointer is nullptr and that check is skipped.
    const std::map<QString, std::pair<int16_t *, int16_t *>> flags = {
        {"chkShowGrid", {&set.Option_Show_Grid, &map->ShowGrid}},
        {"chkShowExport", {&set.Option_Show_ExpArea, &map->ShowExpArea}},
        {"chkShowHeights", {&set.Option_Show_Heights, &map->ShowHeights}},
        {"chkShowSegments", {&set.Option_Show_Segments, &map->ShowSegments}},
        {"chkShowAreas", {&set.KV_Master_Paths_Areas, nullptr}},
    };
    const auto [setting, mapFlag] = flags.at(name);
    QCheckBox *b = box(e.main, name);
    QVERIFY(b && !b->isChecked());
    // StartingUp uses -1 for on. While it is on, a click still sets both flags but draws nothing.
    kv::state().StartingUp = startingUp ? -1 : 0;

    click(b);
    QCOMPARE(*setting, int16_t(-1));
    if (mapFlag)
        QCOMPARE(*mapFlag, int16_t(-1));
    // The redraw counts add up: 1 then 2 normally, and 0 both times while starting up.
    QCOMPARE(e.redraws->count(), startingUp ? 0 : 1);

    click(b);
    QCOMPARE(*setting, int16_t(0));
    if (mapFlag)
        QCOMPARE(*mapFlag, int16_t(0));
    QCOMPARE(e.redraws->count(), startingUp ? 0 : 2);
}

void TstFrmKVMain::nightAndPaletteSwitchesRedrawEvenWhileStartingUp_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("night colours") << "chkApplyNight";
    QTest::newRow("MAP colour") << "chkApplyMAP";
}

void TstFrmKVMain::nightAndPaletteSwitchesRedrawEvenWhileStartingUp()
{
    QFETCH(QString, name);
    LoadedEditor e;
    QVERIFY(e.loaded());
    kv::SettingsRecord &set = kv::state().Settings;
    // Binds to the setting that this row's box controls.
    int16_t &setting = name == "chkApplyNight" ? set.ApplyNight : set.ApplyMAP;
    // Unlike the overlay switches, these two redraw at once even with StartingUp on.
    kv::state().StartingUp = -1;
    click(box(e.main, name));
    QCOMPARE(setting, int16_t(-1));
    QCOMPARE(e.redraws->count(), 1);

    // While the editor is hidden the box changes alone.
    e.main->hide();
    // setChecked emits the same toggle a click does, yet the setting stays -1 and no redraw
    // follows.
    box(e.main, name)->setChecked(false);
    QCOMPARE(setting, int16_t(-1));
    QCOMPARE(e.redraws->count(), 1);
}

void TstFrmKVMain::windowSwitchesShowAndHideTheirWindowWhileTheEditorShows_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("window");
    QTest::newRow("map") << "chkShowMain" << "FrmKVMap";
    QTest::newRow("features") << "chkShowFeatures" << "FrmKVFeatures";
    QTest::newRow("tile palette") << "chkShowTile" << "FrmKVTilePal";
    QTest::newRow("theater preview") << "chkShowTheater" << "FrmKVTheaterPreview";
    QTest::newRow("search results") << "chkShowResults" << "frmKVSearchResults";
}

void TstFrmKVMain::windowSwitchesShowAndHideTheirWindowWhileTheEditorShows()
{
    QFETCH(QString, name);
    QFETCH(QString, window);
    LoadedEditor e;
    QVERIFY(e.loaded());
    kv::SettingsRecord &set = kv::state().Settings;
    // The visibility setting behind each window switch.
    const std::map<QString, int16_t *> settings = {
        {"chkShowMain", &set.Main_Win_Vis},       {"chkShowFeatures", &set.Feat_Win_Vis},
        {"chkShowTile", &set.Pal_Win_Vis},        {"chkShowTheater", &set.ThPrev_Win_Vis},
        {"chkShowResults", &set.SearchRes_Win_Vis},
    };
    QCheckBox *b = box(e.main, name);
    QWidget *w = windowOf(window);
    // Starts unticked, so the window is hidden whatever the load restored.
    b->setChecked(false);
    QVERIFY(w->isHidden());

    click(b);
    QCOMPARE(*settings.at(name), int16_t(-1));
    QVERIFY(w->isVisible());
    click(b);
    QCOMPARE(*settings.at(name), int16_t(0));
    QVERIFY(w->isHidden());
    // Showing and hiding a window does not redraw the map.
    QCOMPARE(e.redraws->count(), 0);
}

void TstFrmKVMain::aSwitchOfAHiddenEditorOnlyChangesTheBox()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    // Untick while the editor still shows, then hide it and clear the setting. Ticking now must
    // neither show the map window nor set Main_Win_Vis.
    e.main->chkShowMain->setChecked(false);
    e.main->hide();
    kv::state().Settings.Main_Win_Vis = 0;
    e.main->chkShowMain->setChecked(true);
    QVERIFY(e.map->isHidden());
    QCOMPARE(kv::state().Settings.Main_Win_Vis, int16_t(0));
}

void TstFrmKVMain::theFirstChangeMarksBothTitlesOnce()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    // The first L2NeedSave marks the main and map titles with "*" and enables save.
    e.main->L2NeedSave();
    QCOMPARE(e.main->windowTitle(), "*Kelvane v" + kVersion);
    QCOMPARE(e.map->windowTitle(), "*" + e.theater.L2Path);
    QCOMPARE(e.main->L2Changed, int16_t(-1));
    QVERIFY(e.main->CmdSaveTheater->isEnabled());

    // A second L2NeedSave and an L0NeedSave add no second "*", and neither call redraws.
    e.main->L2NeedSave();
    e.main->L0NeedSave();
    QCOMPARE(e.main->windowTitle(), "*Kelvane v" + kVersion);
    QCOMPARE(e.map->windowTitle(), "*" + e.theater.L2Path);
    QCOMPARE(e.main->L0Changed, int16_t(-1));
    QCOMPARE(e.redraws->count(), 0);
}

void TstFrmKVMain::level0ModeChangesCaptionsColoursAndTheRestorePointButtons()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    FrmKVMain *m = e.main;
    // Enters level-0 mode on an editor loaded with no changes.
    enterLevel0Mode(m);

    QCOMPARE(m->L0Mode, int16_t(-1));
    QCOMPARE(m->windowTitle(), "Kelvane v" + kVersion + " - L0/ELV MODE");
    QCOMPARE(m->CmdSaveTheater->text(), QStringLiteral("Save L0/ELV"));
    // Save stays disabled until there is a level-0 change, and the restore point buttons are off
    // in this mode.
    QVERIFY(!m->CmdSaveTheater->isEnabled());
    QVERIFY(!m->Command3->isEnabled());
    QVERIFY(!m->Command4->isEnabled());
    // The mode's background colour, given in BGR order.
    const QColor yellow = kv::colorFromBgr(0xD2FCFF);
    QCOMPARE(windowColor(m), yellow);
    // Each named frame and label gets an explicitly set palette (WA_SetPalette) in the mode
    // colour, and QVERIFY2 names any that does not.
    for (const char *name : {"FraMapOptions", "FraWindows", "Frame7", "chkShowGrid", "Label1", "Label2",
                             "labelTileSize", "Label_X", "LabelX", "LabelY"}) {
        auto *w = m->findChild<QWidget *>(name);
        QVERIFY2(w, name);
        QVERIFY2(w->testAttribute(Qt::WA_SetPalette) && windowColor(w) == yellow, name);
    }
    // The text area of the X position box takes the colour too.
    QCOMPARE(m->LabelX->palette().color(QPalette::Base), yellow);
    // Buttons, the prompts and the bar keep their own colours.
    for (QWidget *b : {static_cast<QWidget *>(m->CmdExport), static_cast<QWidget *>(m->cmdUndo),
                       static_cast<QWidget *>(m->cmdGoXY)})
        QVERIFY2(b->palette().color(QPalette::Button) != yellow, qPrintable(b->objectName()));
    QCOMPARE(kv::backColor(m->CmdSaveTheater), 0xC0FFC0);
    QVERIFY(!m->lblExport->testAttribute(Qt::WA_SetPalette));
    QVERIFY(!m->lblImport->testAttribute(Qt::WA_SetPalette));
    QVERIFY(windowColor(m->PB3) != yellow);

    // Back to L2.
    click(m->chkL0ELV);
    // Leaving the mode restores the caption, both restore point buttons and the first background,
    // on the window and on its children.
    QCOMPARE(m->L0Mode, int16_t(0));
    QCOMPARE(m->CmdSaveTheater->text(), QStringLiteral("Save L2"));
    QVERIFY(m->Command3->isEnabled() && m->Command4->isEnabled());
    QCOMPARE(windowColor(m), kv::colorFromBgr(0xE8EAEA));
    QCOMPARE(windowColor(m->chkShowGrid), kv::colorFromBgr(0xE8EAEA));
}

void TstFrmKVMain::switchingTheModeRebuildsTheTitlesFromThatModesFlag()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    FrmKVMain *m = e.main;
    // An L2 change made before switching modes.
    m->L2NeedSave();
    enterLevel0Mode(m);
    // Only the level-0 flag counts in level-0 mode.
    QCOMPARE(m->windowTitle(), "Kelvane v" + kVersion + " - L0/ELV MODE");
    QCOMPARE(e.map->windowTitle(), e.theater.L2Path);
    QVERIFY(!m->CmdSaveTheater->isEnabled());

    m->L0NeedSave();
    QVERIFY(m->CmdSaveTheater->isEnabled());
    // Both changed: the mark was already there for the L2 map, so none is added.
    QCOMPARE(m->windowTitle(), "Kelvane v" + kVersion + " - L0/ELV MODE");

    // Leaving and entering again rebuilds both titles from L0Changed, which is now -1, so both
    // gain the "*".
    click(m->chkL0ELV);
    enterLevel0Mode(m);
    QCOMPARE(m->windowTitle(), "*Kelvane v" + kVersion + " - L0/ELV MODE");
    QCOMPARE(e.map->windowTitle(), "*" + e.theater.L2Path);
    // Back in L2 mode, the main title is marked from L2Changed, which was set at the start, and
    // save stays enabled.
    click(m->chkL0ELV);
    QCOMPARE(m->windowTitle(), "*Kelvane v" + kVersion);
    QVERIFY(m->CmdSaveTheater->isEnabled());
}

void TstFrmKVMain::shiftTurnsSaveIntoSaveAsAndExportIntoExportTDFs()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    FrmKVMain *m = e.main;
    // Holding Shift sets SaveAsMode and enables save even though nothing has changed.
    QTest::keyPress(m, Qt::Key_Shift);
    QCOMPARE(m->SaveAsMode, int16_t(-1));
    QCOMPARE(m->CmdSaveTheater->text(), QStringLiteral("Save L2 as..."));
    QVERIFY(m->CmdSaveTheater->isEnabled());
    QCOMPARE(m->CmdExport->text(), QStringLiteral("Export TDFs"));

    // Releasing Shift restores the captions and disables save again, as nothing has changed.
    QTest::keyRelease(m, Qt::Key_Shift);
    QCOMPARE(m->SaveAsMode, int16_t(0));
    QCOMPARE(m->CmdSaveTheater->text(), QStringLiteral("Save L2"));
    QVERIFY(!m->CmdSaveTheater->isEnabled());
    QCOMPARE(m->CmdExport->text(), QStringLiteral("Export"));

    // In level-0 mode, Shift gives the level-0 "Save as" caption.
    enterLevel0Mode(m);
    QTest::keyPress(m, Qt::Key_Shift);
    QCOMPARE(m->CmdSaveTheater->text(), QStringLiteral("Save L0/ELV as..."));
    QVERIFY(m->CmdSaveTheater->isEnabled());
    QTest::keyRelease(m, Qt::Key_Shift);
    QCOMPARE(m->CmdSaveTheater->text(), QStringLiteral("Save L0/ELV"));
    QVERIFY(!m->CmdSaveTheater->isEnabled());
}

void TstFrmKVMain::shiftIsSeenWhicheverControlHasTheFocus()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    // With a change pending, save stays enabled after Shift is released.
    e.main->L2NeedSave();
    // The press and the release go to two different child widgets, and the main window still sees
    // both.
    QTest::keyPress(e.main->LabelX, Qt::Key_Shift);
    QCOMPARE(e.main->CmdSaveTheater->text(), QStringLiteral("Save L2 as..."));
    QTest::keyRelease(e.main->chkShowGrid, Qt::Key_Shift);
    QCOMPARE(e.main->CmdSaveTheater->text(), QStringLiteral("Save L2"));
    QVERIFY(e.main->CmdSaveTheater->isEnabled());
}

void TstFrmKVMain::setPB3SizesTheBarAsAShareOfTheFullWidth_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("range");
    QTest::addColumn<int>("value");
    QTest::addColumn<float>("twips");
    QTest::addColumn<int>("pixels"); // 15 twips a pixel, halves to even
    // PB3Width = (value − PBMin) / PBRange × 3495 twips. Here 50/100 of 3495 is 1747.5, and 1747.5
    // / 15 = 116.5, which halves to the even 116.
    QTest::newRow("half") << 0 << 100 << 50 << 1747.5f << 116;
    QTest::newRow("full") << 0 << 100 << 100 << 3495.0f << 233;
    QTest::newRow("empty") << 0 << 100 << 0 << 0.0f << 0;
    // (33 − 1) / 64 = 0.5, so this row gives the same half bar as the first.
    QTest::newRow("the search's rows") << 1 << 64 << 33 << 1747.5f << 116;
}

void TstFrmKVMain::setPB3SizesTheBarAsAShareOfTheFullWidth()
{
    QFETCH(int, minimum);
    QFETCH(int, range);
    QFETCH(int, value);
    QFETCH(float, twips);
    QFETCH(int, pixels);
    kv::test::ProgramRun run;
    kv::createEditorForms();
    FrmKVMain *m = kv::forms().FrmKVMain;
    m->PBMin = minimum;
    m->PBRange = range;
    // SetPB3 stores the width in twips and resizes the bar in pixels.
    m->SetPB3(value);
    QCOMPARE(m->PB3Width, twips);
    QCOMPARE(m->PB3->width(), pixels);
    // Showing the bar is left to the caller.
    QVERIFY(m->PB3->isHidden());
}

void TstFrmKVMain::escapeAsksTheDrawingToStopOnlyWhileTheBarShows()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    // Escape while the bar is hidden asks for nothing.
    QTest::keyPress(e.main, Qt::Key_Escape);
    QCOMPARE(kv::state().AbortRequested, int16_t(0));
    // With the bar showing, Escape sent to a child widget sets AbortRequested to -1.
    e.main->PB3->show();
    QTest::keyPress(e.main->chkShowGrid, Qt::Key_Escape);
    QCOMPARE(kv::state().AbortRequested, int16_t(-1));
}

void TstFrmKVMain::hintedControlsGetTheirTooltipWhenTheMouseMovesOverThem()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    FrmKVMain *m = e.main;
    // Each tooltip is checked after a mouse move over its control, which is when the control gets
    // it.
    auto hover = [](QWidget *w) { QTest::mouseMove(w, QPoint(2, 2)); };

    hover(m->chkApplyMAP);
    QCOMPARE(m->chkApplyMAP->toolTip(), QStringLiteral("Not accurate, just for reference!"));
    hover(m->chkL0ELV);
    QCOMPARE(m->chkL0ELV->toolTip(), QStringLiteral("No L0/ELV file loaded."));
    // Once a level-0 file name is set, the load button's tooltip shows that name.
    m->L0FileName = QStringLiteral("/maps/Korea/THEATER.L0");
    hover(m->cmdLoadL0Elv);
    QCOMPARE(m->cmdLoadL0Elv->toolTip(), QStringLiteral("/maps/Korea/THEATER.L0"));
    hover(m->CmdSaveTheater);
    QCOMPARE(m->CmdSaveTheater->toolTip(), QStringLiteral("Use shift for save with a different name."));
}

void TstFrmKVMain::thePositionBoxesTakeOnlyDigits()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    // The box is cleared first, then typed into key by key so the filter sees each character and
    // keeps only the digits.
    e.main->LabelX->clear();
    QTest::keyClicks(e.main->LabelX, QStringLiteral("1a2-3 4"));
    QCOMPARE(e.main->LabelX->text(), QStringLiteral("1234"));
    // Backspace still gets through the filter.
    QTest::keyClick(e.main->LabelX, Qt::Key_Backspace);
    QCOMPARE(e.main->LabelX->text(), QStringLiteral("123"));
}

void TstFrmKVMain::closingWithoutChangesEndsTheProgram()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    kv::test::DialogScript script;
    // Without changes, close asks nothing and the run records one exit.
    e.main->close();
    QCOMPARE(e.run.exits.size(), 1);
    QVERIFY(script.calls().isEmpty());
}

void TstFrmKVMain::closingWithChangesAndTheAnswerNoKeepsTheWindow()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    e.main->L2NeedSave();
    kv::test::DialogScript script;
    // Answering No to the changed-file question keeps the window open and records no exit.
    script.answerMessage(kv::MsgAnswer::No);
    e.main->close();
    QVERIFY(script.verify());
    QVERIFY(script.calls().at(0).text.startsWith("The L2 file has changed."));
    QVERIFY(e.run.exits.isEmpty());
    QVERIFY(e.main->isVisible());
}

QTEST_MAIN(TstFrmKVMain)
#include "tst_frmkvmain.moc"
