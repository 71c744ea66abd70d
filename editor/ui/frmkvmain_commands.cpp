// The commands of the main control window: save, the export and import
// picks, zoom and view size, colours and font, brightness and transparency,
// go-to, the other editors, undo and redo, the restore point and the menus.
#include "editor/ui/frmkvmain.h"

#include "colormap/ui/frmmapmain.h"
#include "core/numtext.h"
#include "core/programstate.h"
#include "core/tileindex.h"
#include "core/ui/backcolor.h"
#include "core/ui/errorbox.h"
#include "core/ui/forms.h"
#include "core/ui/frmabout.h"
#include "editor/restorepoint.h"
#include "editor/screenshot.h"
#include "editor/ui/frmkvareaspathsoptions.h"
#include "editor/ui/frmkvfeatures.h"
#include "editor/ui/frmkvheightcols.h"
#include "editor/ui/level0files.h"
#include "editor/ui/frmkvsearchoptions.h"
#include "editor/ui/frmkvtilepal.h"
#include "editor/ui/sidefilecommands.h"
#include "editor/ui/undocommands.h"
#include "editor/viewcommands.h"
#include "mapview/postmapwriter.h"
#include "mapview/ui/frmkvmap.h"
#include "mapview/ui/frmkvtheaterpreview.h"
#include "platform/dialogs.h"
#include "platform/fileerror.h"
#include "platform/shell.h"
#include "rebuild/ui/frmkvrebiuldtheater.h"
#include "tileset/ui/frmbintileedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>

namespace {

// Reads the map window from the shared form registry; the handlers here that use it test for null
// and then do nothing, except tilesPerSideChanged, which is reached only after its callers have
// tested.
FrmKVMap *mapWindow()
{
    return kv::forms().FrmKVMap;
}

// Shared by the L2 save-as, the L0/ELV save-as and the screenshot; the dialog asks before
// overwriting an existing file.
kv::FileDialogOptions saveDialog(const QString &title, const QString &filter)
{
    kv::FileDialogOptions options;
    options.title = title;
    options.filter = filter;
    options.overwritePrompt = true;
    // A save names a new file as often as an old one.
    options.fileMustExist = false;
    return options;
}

} // namespace

// --- Save ---------------------------------------------------------------------

void FrmKVMain::CmdSaveTheater_Click()
{
    // L0Mode decides which data the button writes: the L0/ELV heights in L0 edit mode, the L2 map
    // otherwise. Both savers read SaveAsMode, so it is cleared only after they return.
    if (L0Mode)
        saveL0();
    else
        saveL2();
    // The captions follow at once, whatever the save's outcome, so the button
    // never offers a save-as that a click would not do.
    SaveAsMode = 0;
    RedrawExportButton();
    RedrawSaveButton();
}

void FrmKVMain::saveL2()
{
    // Without a map window there is nothing to save, and the method returns before any dialog
    // opens.
    FrmKVMap *map = mapWindow();
    if (!map)
        return;
    // Stays empty for a plain save, and SaveTheater gets the empty name as it is.
    QString name;
    if (SaveAsMode) {
        const auto choice =
            kv::dialogs().saveFile(saveDialog(QStringLiteral("Save L2 As"), QStringLiteral("L2 Files (*.l2)|*.l2")));
        // A cancelled dialog returns with nothing written; the caller still clears SaveAsMode.
        if (!choice)
            return;
        // The offset file is named after the L2 file; a name that does not
        // end in ".l2" would make one file both.
        if (!kv::o2PathForSaveAs(choice->path)) {
            kv::showErrorBox(
                QStringLiteral("\"%1\" does not end in \".l2\".\r\nChoose a name ending in \".l2\": the offset file "
                               "is saved beside it with \".o2\" in its place.")
                    .arg(QDir::toNativeSeparators(choice->path)));
            return;
        }
        name = choice->path;
    }

    const bool saved = map->SaveTheater(name);
    // The writer disables this window and marks the map busy while it
    // works; a failed save must leave both usable.
    setEnabled(true);
    map->Busy = 0;
    PB3->hide();
    // Only a successful save clears the changed state, so after a failed one the save button and
    // the change marks stay as they were.
    if (!saved)
        return;
    CmdSaveTheater->setEnabled(false);
    L2Changed = 0;
    removeChangeMarks();
}

void FrmKVMain::saveL0()
{
    kv::ProgramState &s = kv::state();
    // Set to -1 before the save and tested after it: only a zero there skips the success steps
    // below, so the outcome is read from this field, not from a return value.
    s.L0SaveOk = -1;
    try {
        if (SaveAsMode) {
            const auto choice = kv::dialogs().saveFile(
                saveDialog(QStringLiteral("Save L0/ELV As"), QString::fromLatin1(kv::kLevel0Filter)));
            if (!choice)
                return;
            // The filter the user picked is passed by its index as the file type, with the chosen
            // path; a plain save passes 0 and an empty path.
            modFileManip::SaveL0File(int16_t(choice->filterIndex), choice->path);
        } else {
            modFileManip::SaveL0File(0, QString());
        }
    } catch (const kv::FileError &error) {
        kv::showFileAccessError(error.message());
        return;
    }
    if (!s.L0SaveOk)
        return;
    CmdSaveTheater->setEnabled(false);
    L0Changed = 0;
    removeChangeMarks();
}

// --- Export and import picks ---------------------------------------------------

void FrmKVMain::CmdExport_Click()
{
    // The export kind is fixed at the click: the same SaveAsMode flag that turns a save into a
    // save-as chooses a TDF export here.
    ExportTDFMode = SaveAsMode;
    // PickExportStart is reset to -1 on each click, before the prompt asking for two corners is
    // shown.
    if (FrmKVMap *map = mapWindow())
        map->PickExportStart = -1;
    Frame7->show();
    lblExport->show();
    lblImport->hide();
}

void FrmKVMain::CmdImport_Click()
{
    // PickImport is reset to -1 the same way; Frame7 holds both prompts, and only the import one
    // is shown.
    if (FrmKVMap *map = mapWindow())
        map->PickImport = -1;
    Frame7->show();
    lblExport->hide();
    lblImport->show();
}

// --- Zoom, view size and tile width ----------------------------------------------

void FrmKVMain::cmdminus_Click()
{
    // A higher ZoomScroll value is the zoomed-out view (this is the Zoom out button); setValue
    // fires ZoomScroll_Change, which does the work. At the maximum, 20, the click does nothing.
    if (ZoomScroll->value() < ZoomScroll->maximum())
        ZoomScroll->setValue(ZoomScroll->value() + 1);
}

void FrmKVMain::cmdplus_Click()
{
    // Steps down towards the minimum, 1; this is the Zoom in button.
    if (ZoomScroll->value() > ZoomScroll->minimum())
        ZoomScroll->setValue(ZoomScroll->value() - 1);
}

void FrmKVMain::ZoomScroll_Change(int value)
{
    FrmKVMap *map = mapWindow();
    if (!map)
        return;
    // The value goes to the map, the saved settings and the label before the image controls are
    // rebuilt for it; while StartingUp is set the redraw is skipped.
    map->Zoom = int16_t(value);
    kv::state().Settings.Zoom = map->Zoom;
    Label1->setText(QString::number(map->Zoom));
    map->LoadImageControls(map->Zoom);
    if (!kv::state().StartingUp)
        RedrawMap();
}

void FrmKVMain::CmdZoomIn_Click()
{
    FrmKVMap *map = mapWindow();
    if (!map)
        return;
    // fewerTilesPerSide returns nothing at the limit, and then the view is left as it is.
    if (const auto n = kv::fewerTilesPerSide(map->TilesPerSide)) {
        map->TilesPerSide = *n;
        tilesPerSideChanged();
    }
}

void FrmKVMain::CmdZoomOut_Click()
{
    FrmKVMap *map = mapWindow();
    if (!map)
        return;
    // Same as CmdZoomIn_Click, towards more tiles per side.
    if (const auto n = kv::moreTilesPerSide(map->TilesPerSide)) {
        map->TilesPerSide = *n;
        tilesPerSideChanged();
    }
}

void FrmKVMain::tilesPerSideChanged()
{
    FrmKVMap *map = mapWindow();
    // Common tail of both tile-count buttons: stores the count in the settings, shows it as text
    // such as the initial "5 X 5", and rebuilds the image controls before drawing.
    kv::state().Settings.Grid_Size = map->TilesPerSide;
    Label2->setText(kv::viewSizeText(map->TilesPerSide));
    map->LoadImageControls(map->Zoom);
    RedrawMap();
}

void FrmKVMain::ComTileWidth_Click(int index)
{
    FrmKVMap *map = mapWindow();
    // Index -1 comes when the box is cleared, as the layout does before the settings choose an
    // entry, and is ignored.
    if (!map || index < 0)
        return;
    // The width is read from the entry's text, so index 2 ("64") gives 64; the settings keep the
    // index, not the width.
    map->TileWidth = kv::toInt32Clamped(kv::leadingNumber(ComTileWidth->itemText(index)));
    map->LoadImageControls(map->Zoom);
    kv::state().Settings.Tile_Size = int16_t(index);
    if (!kv::state().StartingUp)
        RedrawMap();
}

// --- Colours and font --------------------------------------------------------------

void FrmKVMain::chooseOverlayColor(QPushButton *button, int32_t &color)
{
    // The dialog opens on the current colour, and a cancel changes nothing. Otherwise the chosen
    // colour is written through the reference into the program state, shown as the button's
    // background and drawn.
    const std::optional<uint32_t> chosen = kv::dialogs().chooseColor(uint32_t(color));
    if (!chosen)
        return;
    color = int32_t(*chosen);
    kv::setBackColor(button, color);
    RedrawMap();
}

void FrmKVMain::CmdGridCol_Click()
{
    chooseOverlayColor(CmdGridCol, kv::state().GridColor);
}

void FrmKVMain::CmdExpAreaCol_Click()
{
    chooseOverlayColor(CmdExpAreaCol, kv::state().ExpAreaColor);
}

void FrmKVMain::CmdSegCol_Click()
{
    chooseOverlayColor(CmdSegCol, kv::state().SegmentColor);
}

void FrmKVMain::CmdHeightCol_Click()
{
    // A modal dialog on the stack: exec returns when it closes, and the dialog is freed at the end
    // of the method.
    FrmKVHeightCols dialog(this);
    dialog.exec();
}

void FrmKVMain::cmdAreasOptions_Click()
{
    FrmKVAreasPathsOptions dialog(this);
    dialog.exec();
}

void FrmKVMain::cmdFont_Click()
{
    kv::ProgramState &s = kv::state();
    // The font dialog is seeded from the stored font, whose style flags are nonzero for true.
    kv::FontChoice initial;
    initial.name = s.HeightsFont.Name;
    initial.size = s.HeightsFont.Size;
    initial.bold = s.HeightsFont.Bold != 0;
    initial.italic = s.HeightsFont.Italic != 0;
    initial.underline = s.HeightsFont.Underline != 0;
    initial.strikeout = s.HeightsFont.Strike != 0;
    initial.color = uint32_t(s.HeightsColor);
    const std::optional<kv::FontChoice> chosen = kv::dialogs().chooseFont(initial);
    if (!chosen)
        return;
    // The heights keep their colour from the height colour table.
    s.HeightsFont.Name = chosen->name;
    s.HeightsFont.Size = float(chosen->size);
    // Flags are stored back as -1 for true and 0 for false.
    s.HeightsFont.Bold = chosen->bold ? -1 : 0;
    s.HeightsFont.Italic = chosen->italic ? -1 : 0;
    s.HeightsFont.Underline = chosen->underline ? -1 : 0;
    s.HeightsFont.Strike = chosen->strikeout ? -1 : 0;
    RedrawMap();
}

// --- Brightness and transparency ---------------------------------------------------

void FrmKVMain::cmdBMinus_Click()
{
    // scrollStepDown stops at the minimum; setValue then fires sldrBrightness_Change whenever the
    // value moves.
    sldrBrightness->setValue(
        kv::scrollStepDown(sldrBrightness->value(), sldrBrightness->minimum(), kv::kBrightnessButtonStep));
}

void FrmKVMain::cmdBPlus_Click()
{
    sldrBrightness->setValue(
        kv::scrollStepUp(sldrBrightness->value(), sldrBrightness->maximum(), kv::kBrightnessButtonStep));
}

void FrmKVMain::cmdBrightReset_Click()
{
    // 0 is the middle of the -100 to 100 range and the normal brightness.
    sldrBrightness->setValue(0);
}

void FrmKVMain::sldrBrightness_Change(int value)
{
    // An unchanged value returns before the settings or the map are touched.
    if (double(value) == CurrentBrightness)
        return;
    CurrentBrightness = value;
    kv::state().Settings.Option_Brightness = value;
    if (!kv::state().StartingUp)
        RedrawMap();
}

void FrmKVMain::cmdTransMinus_Click()
{
    sldrTrans->setValue(kv::scrollStepDown(sldrTrans->value(), sldrTrans->minimum(), kv::kTransparencyButtonStep));
}

void FrmKVMain::cmdTransPlus_Click()
{
    sldrTrans->setValue(kv::scrollStepUp(sldrTrans->value(), sldrTrans->maximum(), kv::kTransparencyButtonStep));
}

void FrmKVMain::sldrTrans_Change(int value)
{
    kv::SettingsRecord &set = kv::state().Settings;
    if (value == set.MapTransparency)
        return;
    // Clamped to a byte; the slider's 0 to 255 range already fits it.
    set.MapTransparency = kv::toUInt8Clamped(value);
    // The transparency is that of the palette tint: nothing to see without it.
    if (set.ApplyMAP)
        RedrawMap();
}

// --- Go to a tile ---------------------------------------------------------------------

void FrmKVMain::cmdGoXY_Click()
{
    kv::ProgramState &s = kv::state();
    // goToTarget reads both boxes against the map width and gives the tile the view starts at; the
    // same point goes to the settings and to the view origin.
    const kv::TilePosition target = kv::goToTarget(LabelX->text(), LabelY->text(), s.MapWidth);
    s.Settings.X = target.X;
    s.Settings.Y = target.Y;
    s.ViewOriginX = target.X;
    s.ViewOriginY = target.Y;
    // The boxes show where the view went, also when the typed value was cut.
    LabelX->setText(QString::number(target.X));
    LabelY->setText(QString::number(target.Y));

    FrmKVMap *map = mapWindow();
    if (!map)
        return;
    // The scroll bars follow without drawing; the map is drawn once below.
    map->Busy = -1;
    map->HScroll1->setValue(s.ViewOriginX);
    // The vertical bar runs against Y: Y 10 sets it to -10.
    map->VScroll1->setValue(-s.ViewOriginY);
    map->Busy = 0;
    RedrawMap();
}

// --- The other editors -------------------------------------------------------------

void FrmKVMain::cmdOpenBIN_Click()
{
    kv::ProgramState &s = kv::state();
    try {
        // Runs on the L2 tile array before the tile-set editor is shown.
        kv::CompareL2Tiles(s.TileIndex, s.LxArr, s.MapWidth, false, s.AppPath);
    } catch (const std::invalid_argument &) {
        // No map to count (nothing loaded): the tile-set editor opens all the same.
    }
    // The map editor is hidden first, as for the other editors opened from here.
    kv::hideMapEditor();
    if (FrmBINTileEdit *editor = kv::forms().FrmBINTileEdit)
        editor->show();
}

void FrmKVMain::cmdOpenMap_Click()
{
    kv::hideMapEditor();
    if (frmMAPMain *editor = kv::forms().frmMAPMain)
        editor->show();
}

void FrmKVMain::mnuRebuildTheater_Click()
{
    kv::hideMapEditor();
    // A new tool window is made on each pick, with no parent, and shown without waiting.
    auto *tool = new FrmKVRebiuldTheater;
    tool->show();
}

void FrmKVMain::cmdLoadL0Elv_Click()
{
    // The new grid replaces the old one whole: unsaved edits would be lost
    // and the history's heights belong to the old grid.
    if (L0Changed
        && kv::dialogs().messageBox(
               QStringLiteral("The L0/ELV grid has changes that are not saved. Load another file and lose them?"),
               kv::MsgButtons::YesNo, kv::MsgIcon::Question, QStringLiteral("Confirm"))
               != kv::MsgAnswer::Yes)
        return;
    kv::FileDialogOptions options;
    options.title = QStringLiteral("Load L0/ELV file");
    options.filter = QString::fromLatin1(kv::kLevel0Filter);
    // Loading needs an existing file, unlike the save dialogs.
    options.fileMustExist = true;
    const auto choice = kv::dialogs().openFile(options);
    if (!choice)
        return;

    std::optional<kv::ElevationGrid> grid;
    {
        // work lives only for the load and hands it its progress; the block ends it before the
        // state changes.
        const kv::Level0Work work;
        grid = kv::loadLevel0File(int16_t(choice->filterIndex), choice->path, work.progress());
    }
    // On failure the grid, path, history and changed flag stay as they were; the map is redrawn
    // either way.
    if (grid) {
        kv::ProgramState &s = kv::state();
        s.L0ElvArr = std::move(*grid);
        s.L0FilePath = choice->path;
        s.L0FileType = int16_t(choice->filterIndex);
        L0FileName = choice->path;
        EditHistoryOfMapEditor().L0UndoList.clear();
        L0Changed = 0;
        // ChangeControlsForL0Edit gets the current mode; the check box becomes usable once a grid
        // has loaded.
        ChangeControlsForL0Edit(L0Mode != 0);
        if (L0Mode)
            GoToL0UndoStep(0, true); // the buttons show the empty history
        chkL0ELV->setEnabled(true);
    }
    RedrawMap();
}

// --- Edit history and restore point ---------------------------------------------------

void FrmKVMain::cmdUndo_Click()
{
    // Undo asks for the step one further back and redo for one nearer: from position 2, undo goes
    // to 3 and redo to 1. L0Mode picks which history is moved.
    const kv::EditHistory &history = EditHistoryOfMapEditor();
    if (L0Mode)
        GoToL0UndoStep(int16_t(history.L0UndoList.position() + 1), false);
    else
        GoToL2UndoStep(int16_t(history.L2UndoList.position() + 1), false);
}

void FrmKVMain::cmdRedo_Click()
{
    const kv::EditHistory &history = EditHistoryOfMapEditor();
    if (L0Mode)
        GoToL0UndoStep(int16_t(history.L0UndoList.position() - 1), false);
    else
        GoToL2UndoStep(int16_t(history.L2UndoList.position() - 1), false);
}

void FrmKVMain::Command3_Click()
{
    // Lets pending events, such as the button's repaint, run before the file work.
    QCoreApplication::processEvents();
    try {
        // Only the L2 tile array is written; a file error is shown and nothing else changes.
        kv::writeRestorePoint(kv::state().LxArr);
    } catch (const kv::FileError &error) {
        kv::showErrorBox(error.message());
    }
}

void FrmKVMain::Command4_Click()
{
    QCoreApplication::processEvents();
    kv::ProgramState &s = kv::state();
    try {
        // A false return shows the no-restore-point message and leaves the map and its changed
        // state alone.
        if (!kv::readRestorePoint(s.MapWidth, s.LxArr)) {
            kv::dialogs().messageBox(QString::fromLatin1(kv::kNoRestorePointMessage), kv::MsgButtons::OK,
                                     kv::MsgIcon::None, QStringLiteral("Kelvane"));
            return;
        }
    } catch (const kv::FileError &error) {
        kv::showErrorBox(error.message());
        return;
    }
    // After a restore the L2 map counts as changed, so it is marked as needing a save before the
    // redraw.
    L2NeedSave();
    RedrawMap();
}

// --- Menus ----------------------------------------------------------------------------

void FrmKVMain::mnyExit_Click()
{
    close();
}

void FrmKVMain::mnumkMEA_Click()
{
    // Each of the three Tools entries hands one SideFile kind to makeSideFile.
    kv::makeSideFile(kv::SideFile::Mea);
}

void FrmKVMain::mnumktc_Click()
{
    kv::makeSideFile(kv::SideFile::Tc);
}

void FrmKVMain::mnumktm_Click()
{
    kv::makeSideFile(kv::SideFile::Tm);
}

void FrmKVMain::mnusearchTiles_Click()
{
    kv::Forms &f = kv::forms();
    // The search window is made once and kept in the form registry; later picks show, raise and
    // focus the same one.
    if (!f.frmKVSearchOptions)
        f.frmKVSearchOptions = new frmKVSearchOptions;
    f.frmKVSearchOptions->show();
    f.frmKVSearchOptions->raise();
    f.frmKVSearchOptions->activateWindow();
}

void FrmKVMain::mnuSaveScreeshot_Click()
{
    const auto choice =
        kv::dialogs().saveFile(saveDialog(QStringLiteral("Save Map Screenshot"), QString::fromLatin1(kv::kScreenshotFilter)));
    if (!choice)
        return;
    // A filter index with no format returns without saving.
    const kv::ScreenshotFormat format = kv::screenshotFormatForFilter(choice->filterIndex);
    if (format == kv::ScreenshotFormat::None)
        return;

    // The view as last drawn, overlays included (none before the first drawing).
    FrmKVMap *map = mapWindow();
    // Without a map window an empty image is passed to saveScreenshot.
    const QImage picture = map ? map->PicShowImage() : QImage();
    try {
        kv::saveScreenshot(choice->path, picture, format);
    } catch (const kv::FileError &error) {
        kv::showFileAccessError(error.message());
    }
}

void FrmKVMain::mnuOnlineHelp_Click()
{
    // Only web and mail addresses are opened, whatever the settings say.
    kv::openUrl(kv::state().OnlineHelpURL);
}

void FrmKVMain::mnuAbout_Click()
{
    // The window's parent is this window, which owns it; exec shows it modally.
    auto *about = new FrmAbout(this);
    about->exec();
}
