// The main control window itself: loading, the switches, the level-0 mode,
// the changed flags and titles, the Shift captions, the progress bar, the
// keys and the tooltips.
#include "editor/ui/frmkvmain.h"

#include "core/programstate.h"
#include "core/ui/backcolor.h"
#include "core/ui/coolicon.h"
#include "core/ui/forms.h"
#include "core/ui/module1.h"
#include "core/ui/selectalltext.h"
#include "editor/controltitles.h"
#include "editor/ui/frmkvfeatures.h"
#include "editor/ui/frmkvsearchresults.h"
#include "editor/ui/frmkvtilepal.h"
#include "editor/ui/undocommands.h"
#include "editor/viewcommands.h"
#include "mapview/ui/frmkvmap.h"
#include "mapview/ui/frmkvtheaterpreview.h"
#include "platform/colors.h"
#include "platform/units.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

namespace {

// Switches and public flags use -1 for on and 0 for off.
int16_t flag(const QCheckBox *box)
{
    return box->isChecked() ? -1 : 0;
}

FrmKVMap *mapWindow()
{
    // Can be null; every caller here checks before using it.
    return kv::forms().FrmKVMap;
}

// Tooltip colours of the hints that follow the mouse.
constexpr uint32_t kHintBackColor = 0xA1F7FF;
// These colours are used by setToolTipFor for the MAP and level-0 hints.
constexpr uint32_t kHintTextColor = 0x000000;

} // namespace

// The Qt::Window flag keeps this widget a top-level window even when it has a parent.
FrmKVMain::FrmKVMain(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FrmKVMain"));
    createControls();
    layOut();
    // A fixed single border: the window keeps the size its controls need.
    kv::fixWindowSize(this);
    // The signals are connected only after the controls are built, laid out and sized.
    connectControls();

    // Key preview: the window sees every key before the control that has
    // the focus, and the go-to boxes filter what is typed into them.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
    // Mouse tracking sends MouseMove events with no button held, so setToolTipFor can refresh
    // these four hints while the pointer moves over them.
    for (QWidget *hinted : {static_cast<QWidget *>(chkApplyMAP), static_cast<QWidget *>(chkL0ELV),
                            static_cast<QWidget *>(cmdLoadL0Elv), static_cast<QWidget *>(CmdSaveTheater)})
        hinted->setMouseTracking(true);

    // Saving starts disabled and is enabled by the first change; the light green face marks the
    // button.
    CmdSaveTheater->setEnabled(false);
    kv::setBackColor(CmdSaveTheater, 0xC0FFC0);
    cmdUndo->setEnabled(false);
    cmdRedo->setEnabled(false);
    chkL0ELV->setEnabled(false);

    Form_Load();
}

void FrmKVMain::Form_Load()
{
    kv::SetIcon(this, QStringLiteral("DEF"), false);
    setWindowTitle(kv::mainControlTitle(false, false));

    // Every flag starts at 0, and ChangeControlsForL0Edit(false) then sets the level-2 captions,
    // titles, colours and enabled states.
    ExportTDFMode = 0;
    L2Changed = 0;
    L0Changed = 0;
    SaveAsMode = 0;
    L0Mode = 0;
    ChangeControlsForL0Edit(false);

    L0FileName.clear();
    // The setting and the slider are both set to 127, so the two agree.
    kv::state().Settings.MapTransparency = 127;
    sldrTrans->setValue(127);

    // Clears the undo history and the loaded level-0 elevations.
    EditHistoryOfMapEditor().clear();
    kv::state().L0ElvArr.clear();

    // The tooltip shows at once and wraps at 240; its four controls get their text from
    // setToolTipFor when hovered.
    m_toolTip.Create(this);
    m_toolTip.setDelayTime(0, 0);
    m_toolTip.setMaxTipWidth(240);
    for (QWidget *control : {static_cast<QWidget *>(chkL0ELV), static_cast<QWidget *>(cmdLoadL0Elv),
                             static_cast<QWidget *>(chkApplyMAP), static_cast<QWidget *>(CmdSaveTheater)})
        m_toolTip.AddTool(control);
}

void FrmKVMain::closeEvent(QCloseEvent *event)
{
    // Whether the window closes is left to Module1::QueryExitFromEditor, which receives the close
    // event.
    Module1::QueryExitFromEditor(event);
}

void FrmKVMain::RedrawMap()
{
    // The map is redrawn at its current zoom; the signal is still emitted when no map window
    // exists.
    if (FrmKVMap *map = mapWindow())
        map->RefreshPicArray(map->Zoom);
    emit mapRedrawn();
}

void FrmKVMain::ShowMapEditor()
{
    // show() comes first because the window switches and the night and MAP switches do nothing
    // while this window is hidden.
    show();
    if (FrmKVMap *map = mapWindow())
        map->RestoreChildWindows();
    RedrawMap();
}

// --- Switches ---------------------------------------------------------------

void FrmKVMain::applyOverlaySwitch(QCheckBox *box, int16_t &setting, int16_t *mapFlag)
{
    // The setting is written first and then copied into the map's own flag, when a map window is
    // present.
    setting = flag(box);
    if (mapFlag)
        *mapFlag = setting;
    // While the start-up restores the layout the map is drawn once at its end.
    if (!kv::state().StartingUp)
        RedrawMap();
}

void FrmKVMain::applyWindowSwitch(QCheckBox *box, int16_t &setting, QWidget *window)
{
    // While the editor is hidden the box only remembers the choice; showing
    // the editor again applies the boxes.
    if (!isVisible())
        return;
    setting = flag(box);
    // With no window the choice is kept only in the setting.
    if (!window)
        return;
    if (setting)
        window->show();
    else
        window->hide();
}

void FrmKVMain::chkShowGrid_Click()
{
    FrmKVMap *map = mapWindow();
    // Passes the address of the map's flag, or null when no map window exists.
    applyOverlaySwitch(chkShowGrid, kv::state().Settings.Option_Show_Grid, map ? &map->ShowGrid : nullptr);
}

void FrmKVMain::chkShowExport_Click()
{
    FrmKVMap *map = mapWindow();
    applyOverlaySwitch(chkShowExport, kv::state().Settings.Option_Show_ExpArea, map ? &map->ShowExpArea : nullptr);
}

void FrmKVMain::chkShowHeights_Click()
{
    FrmKVMap *map = mapWindow();
    applyOverlaySwitch(chkShowHeights, kv::state().Settings.Option_Show_Heights, map ? &map->ShowHeights : nullptr);
}

void FrmKVMain::chkShowSegments_Click()
{
    FrmKVMap *map = mapWindow();
    applyOverlaySwitch(chkShowSegments, kv::state().Settings.Option_Show_Segments,
                       map ? &map->ShowSegments : nullptr);
}

void FrmKVMain::chkShowAreas_Click()
{
    // The areas switch has no flag on the map, so only the setting changes before the redraw.
    applyOverlaySwitch(chkShowAreas, kv::state().Settings.KV_Master_Paths_Areas, nullptr);
}

void FrmKVMain::chkApplyNight_Click()
{
    // Unlike the overlay switches, these two test visibility, not StartingUp.
    if (!isVisible())
        return;
    kv::state().Settings.ApplyNight = flag(chkApplyNight);
    RedrawMap();
}

void FrmKVMain::chkApplyMAP_Click()
{
    if (!isVisible())
        return;
    kv::state().Settings.ApplyMAP = flag(chkApplyMAP);
    RedrawMap();
}

void FrmKVMain::chkShowMain_Click()
{
    // The "main" switch shows or hides the map window.
    applyWindowSwitch(chkShowMain, kv::state().Settings.Main_Win_Vis, mapWindow());
}

void FrmKVMain::chkShowFeatures_Click()
{
    applyWindowSwitch(chkShowFeatures, kv::state().Settings.Feat_Win_Vis, kv::forms().FrmKVFeatures);
}

void FrmKVMain::chkShowTile_Click()
{
    applyWindowSwitch(chkShowTile, kv::state().Settings.Pal_Win_Vis, kv::forms().FrmKVTilePal);
}

void FrmKVMain::chkShowTheater_Click()
{
    applyWindowSwitch(chkShowTheater, kv::state().Settings.ThPrev_Win_Vis, kv::forms().FrmKVTheaterPreview);
}

void FrmKVMain::chkShowResults_Click()
{
    applyWindowSwitch(chkShowResults, kv::state().Settings.SearchRes_Win_Vis, kv::forms().frmKVSearchResults);
}

void FrmKVMain::chkL0ELV_Click()
{
    L0Mode = flag(chkL0ELV);
    // The mode flag is set before the calls below, because they read it to pick the title and
    // captions.
    ChangeControlsForL0Edit(L0Mode != 0);
    // The undo buttons show the new mode's history; going to its own
    // position applies nothing and redraws the map from the new mode's data.
    const kv::EditHistory &history = EditHistoryOfMapEditor();
    if (L0Mode)
        GoToL0UndoStep(int16_t(history.L0UndoList.position()), true);
    else
        GoToL2UndoStep(int16_t(history.L2UndoList.position()), true);
}

// --- Mode, titles and changed flags ------------------------------------------

void FrmKVMain::ChangeControlsForL0Edit(bool L0On)
{
    // The flag of the mode being entered decides the change mark and whether Save is enabled.
    const bool changed = L0On ? L0Changed != 0 : L2Changed != 0;
    CmdSaveTheater->setText(L0On ? QStringLiteral("Save L0/ELV") : QStringLiteral("Save L2"));
    setWindowTitle(kv::mainControlTitle(L0On, changed));
    if (FrmKVMap *map = mapWindow())
        map->setWindowTitle(kv::mapWindowTitle(kv::state().LFilename, changed));
    recolor(kv::modeBackColor(L0On));
    CmdSaveTheater->setEnabled(changed);
    // Both restore-point buttons work only in level-2 mode.
    Command3->setEnabled(!L0On);
    Command4->setEnabled(!L0On);
}

void FrmKVMain::recolor(int32_t color)
{
    // Only the background role changes: buttons inside the frames keep
    // their own faces.
    const QColor c = kv::colorFromBgr(uint32_t(color));
    auto paint = [&c](QWidget *w) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, c);
        // Line edits also get the Base role, so their text area matches the frame.
        if (qobject_cast<QLineEdit *>(w))
            p.setColor(QPalette::Base, c);
        w->setPalette(p);
        // Without auto-fill, the Window role would not be painted.
        w->setAutoFillBackground(true);
    };
    paint(this);
    for (QWidget *child : findChildren<QWidget *>())
        if (kv::takesModeColor(child->objectName()))
            paint(child);
}

void FrmKVMain::L2NeedSave()
{
    // Save is enabled only while the changed file's mode is the one shown.
    markChanged(L2Changed, !L0Mode);
}

void FrmKVMain::L0NeedSave()
{
    markChanged(L0Changed, L0Mode != 0);
}

void FrmKVMain::markChanged(int16_t &changed, bool modeShown)
{
    // The titles take the mark with the first change of either file.
    if (!L0Changed && !L2Changed) {
        setWindowTitle(kv::withChangeMark(windowTitle()));
        if (FrmKVMap *map = mapWindow())
            map->setWindowTitle(kv::withChangeMark(map->windowTitle()));
    }
    // Set to -1 whether or not the mark was added.
    changed = -1;
    if (modeShown)
        CmdSaveTheater->setEnabled(true);
}

void FrmKVMain::removeChangeMarks()
{
    // Strips the mark from both the control title and the map title.
    setWindowTitle(kv::withoutChangeMark(windowTitle()));
    if (FrmKVMap *map = mapWindow())
        map->setWindowTitle(kv::withoutChangeMark(map->windowTitle()));
}

void FrmKVMain::RedrawSaveButton()
{
    // kv::saveButtonState decides the caption and the enabled state from Shift, the mode and both
    // changed flags.
    const kv::SaveButtonState s = kv::saveButtonState(SaveAsMode != 0, L0Mode != 0, L0Changed != 0, L2Changed != 0);
    CmdSaveTheater->setText(s.caption);
    CmdSaveTheater->setEnabled(s.enabled);
}

void FrmKVMain::RedrawExportButton()
{
    CmdExport->setText(kv::exportButtonCaption(SaveAsMode != 0));
}

void FrmKVMain::SetPB3(int32_t value)
{
    // The width in twips comes from value, PBMin and PBRange; only the width changes, the height
    // stays.
    PB3Width = kv::progressWidthTwips(value, PBMin, PBRange);
    PB3->resize(kv::twipsToPixelsRounded(PB3Width, true), PB3->height());
}

// --- Keys and tooltips -------------------------------------------------------

void FrmKVMain::Form_KeyDown(int key)
{
    // Escape asks for an abort only while the progress bar is shown.
    if (key == Qt::Key_Escape && PB3->isVisibleTo(this))
        kv::state().AbortRequested = -1;
    // Holding Shift turns on save-as mode and recaptions the save and export buttons; Form_KeyUp
    // turns it off.
    if (key == Qt::Key_Shift) {
        SaveAsMode = -1;
        RedrawSaveButton();
        RedrawExportButton();
    }
}

void FrmKVMain::Form_KeyUp(int key)
{
    if (key == Qt::Key_Shift) {
        SaveAsMode = 0;
        RedrawSaveButton();
        RedrawExportButton();
    }
}

void FrmKVMain::keyPressEvent(QKeyEvent *event)
{
    // Keys sent to the window itself land here; keys sent to children reach Form_KeyDown through
    // eventFilter.
    Form_KeyDown(event->key());
    QWidget::keyPressEvent(event);
}

void FrmKVMain::keyReleaseEvent(QKeyEvent *event)
{
    // Auto-repeat releases are skipped, so holding Shift keeps SaveAsMode at -1.
    if (!event->isAutoRepeat())
        Form_KeyUp(event->key());
    QWidget::keyReleaseEvent(event);
}

void FrmKVMain::setToolTipFor(QWidget *control)
{
    if (control == chkApplyMAP) {
        m_toolTip.setBackColor(kHintBackColor);
        m_toolTip.setForeColor(kHintTextColor);
        m_toolTip.setToolText(control, QStringLiteral("Not accurate, just for reference!"));
    } else if (control == chkL0ELV || control == cmdLoadL0Elv) {
        m_toolTip.setBackColor(kHintBackColor);
        m_toolTip.setForeColor(kHintTextColor);
        // The level-0 hint is rebuilt on each hover because it shows the current file name.
        m_toolTip.setToolText(control, L0FileName.isEmpty() ? QStringLiteral("No L0/ELV file loaded.") : L0FileName);
    } else if (control == CmdSaveTheater) {
        m_toolTip.setToolText(control, QStringLiteral("Use shift for save with a different name."));
    }
}

bool FrmKVMain::eventFilter(QObject *watched, QEvent *event)
{
    // Null for objects that are not widgets; only the hover cases use it.
    auto *control = qobject_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        // Every key sent to a child passes through here first: this is the window's key preview.
        Form_KeyDown(key->key());
        // The position boxes take digits and Backspace; other typed
        // characters are dropped (editing keys without text pass).
        if (watched == LabelX || watched == LabelY)
            for (QChar c : key->text())
                if (c.isPrint() && (c < u'0' || c > u'9'))
                    return true;
        break;
    }
    case QEvent::KeyRelease: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (!key->isAutoRepeat())
            Form_KeyUp(key->key());
        break;
    }
    case QEvent::FocusIn:
        if (watched == LabelX || watched == LabelY)
            kv::SelectAllText(static_cast<QLineEdit *>(watched));
        break;
    case QEvent::MouseMove:
    case QEvent::Enter:
    case QEvent::ToolTip:
        // Called for every child under the pointer; setToolTipFor ignores all but the four hinted
        // controls.
        if (control)
            setToolTipFor(control);
        break;
    default:
        break;
    }
    // Only refused characters in the position boxes are consumed; every other event goes on as
    // usual.
    return QWidget::eventFilter(watched, event);
}
