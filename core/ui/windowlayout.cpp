// Where the map editor's windows go: taken from the settings when a theater
// has been opened, recorded into them when the program is about to end.
#include "core/numtext.h"
#include "core/programstate.h"
#include "core/ui/forms.h"
#include "core/ui/module1.h"
#include "editor/ui/frmkvfeatures.h"
#include "editor/ui/frmkvmain.h"
#include "editor/ui/frmkvsearchresults.h"
#include "editor/ui/frmkvtilepal.h"
#include "mapview/ui/frmkvmap.h"
#include "mapview/ui/frmkvtheaterpreview.h"
#include "platform/units.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QSlider>
#include <algorithm>

namespace kv {

void fixWindowSize(QWidget *window, QSize size)
{
    Qt::WindowFlags flags = window->windowFlags();
    if (!(flags & Qt::CustomizeWindowHint)) {
        // The buttons Qt gives the window's type, spelled out: without the
        // customise hint a window manager adds maximise to them.
        flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (window->windowType() == Qt::Window)
            flags |= Qt::WindowMinimizeButtonHint;
    }
    flags |= Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint;
    flags &= ~(Qt::WindowMaximizeButtonHint | Qt::WindowFullscreenButtonHint);
    // Changing the flags of a shown window hides it: only the first call does.
    if (flags != window->windowFlags())
        window->setWindowFlags(flags);
    if (size.isValid())
        window->setFixedSize(size);
    else if (QLayout *layout = window->layout())
        layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace kv

namespace Module1 {

// Positions are kept in twips for the window's outer frame, as Top and Left.
// Placed before the window first shows, Qt hands the point to the window
// manager as the frame's; once shown, Qt turns it into a client position
// with the frame it knows.
void MoveWindowTo(QWidget *window, const kv::WindowPos &pos)
{
    if (!window)
        return;
    // A fixed-size layout sets the window's geometry when it is first
    // activated, and that makes Qt forget that the point was the frame's:
    // the window then crept by its title bar at every start. Settle the
    // layout first.
    // A window never sized is given its size hint when it first shows,
    // which has the same effect; size it now.
    if (!window->testAttribute(Qt::WA_WState_Created)) {
        if (QLayout *layout = window->layout())
            layout->activate();
        if (!window->testAttribute(Qt::WA_Resized))
            window->adjustSize();
    }
    window->move(kv::twipsToPixelsRounded(pos.L, true), kv::twipsToPixelsRounded(pos.T, false));
}

namespace {

kv::WindowPos topLeftOf(const QWidget *window)
{
    kv::WindowPos pos;
    pos.T = kv::pixelsToTwips(window->y(), false);
    pos.L = kv::pixelsToTwips(window->x(), true);
    return pos;
}

// Sizes are kept without the window frame: the frame is not known while a
// window is hidden, and a size recorded with it would grow at every run.
void resizeTo(QWidget *window, const kv::WindowPos &size)
{
    window->resize(kv::twipsToPixelsRounded(size.L, true), kv::twipsToPixelsRounded(size.T, false));
}

kv::WindowPos sizeOf(const QWidget *window)
{
    kv::WindowPos size;
    size.T = kv::pixelsToTwips(window->height(), false);
    size.L = kv::pixelsToTwips(window->width(), true);
    return size;
}

void tick(QCheckBox *box, int16_t setting)
{
    // setChecked runs the box's handler only when its value changes.
    box->setChecked(setting != 0);
}

} // namespace

// Settings written on a larger screen, or with a screen since removed, can
// put a window partly or wholly off the screen, where its lower controls or
// its title bar cannot be reached. Such a window is moved the least way
// that brings it wholly onto the screen that holds most of it (the primary
// one when none does); one larger than the screen keeps its top left corner
// on it.
void KeepOnScreen(QWidget *window)
{
    if (!window)
        return;
    // A frame is known only once its window shows; until then a typical one.
    constexpr int kTitleBar = 24;
    constexpr int kBorder = 4;
    const QSize frameSize = window->isVisible() ? window->frameGeometry().size()
                                                : window->size() + QSize(2 * kBorder, kTitleBar + kBorder);
    const QRect frame(window->pos(), frameSize);
    const QScreen *best = QGuiApplication::primaryScreen();
    qint64 most = 0;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect seen = frame & screen->availableGeometry();
        if (qint64(seen.width()) * seen.height() > most) {
            most = qint64(seen.width()) * seen.height();
            best = screen;
        }
    }
    if (!best)
        return;
    const QRect area = best->availableGeometry();
    if (area.contains(frame))
        return;
    const int x = std::max(area.left(), std::min(frame.x(), area.right() + 1 - frame.width()));
    const int y = std::max(area.top(), std::min(frame.y(), area.bottom() + 1 - frame.height()));
    window->move(x, y);
}

void PlaceWindows()
{
    kv::Forms &f = kv::forms();
    const kv::SettingsRecord &set = kv::state().Settings;

    MoveWindowTo(f.FrmKVTheaterPreview, set.ThPrev_Win_Pos);
    MoveWindowTo(f.FrmKVMap, set.Main_Win_Pos);
    MoveWindowTo(f.FrmKVTilePal, set.Pal_Win_Pos);
    resizeTo(f.FrmKVTilePal, set.Pal_Win_Size);
    // Laid out for its restored size, as its Refresh button does.
    f.FrmKVTilePal->Command1_Click();
    MoveWindowTo(f.FrmKVFeatures, set.Feat_Win_Pos);
    MoveWindowTo(f.FrmKVMain, set.MainControl_Win_Pos);
    MoveWindowTo(f.frmKVSearchResults, set.SearchRes_Win_Pos);
    for (QWidget *window : std::initializer_list<QWidget *>{f.FrmKVTheaterPreview, f.FrmKVMap, f.FrmKVTilePal,
                                                           f.FrmKVFeatures, f.FrmKVMain, f.frmKVSearchResults})
        KeepOnScreen(window);
}

void RestoreWindowLayout()
{
    kv::Forms &f = kv::forms();
    kv::SettingsRecord &set = kv::state().Settings;

    FrmKVMain *m = f.FrmKVMain;
    tick(m->chkShowGrid, set.Option_Show_Grid);
    tick(m->chkShowExport, set.Option_Show_ExpArea);
    tick(m->chkShowTheater, set.ThPrev_Win_Vis);
    tick(m->chkShowTile, set.Pal_Win_Vis);
    tick(m->chkShowHeights, set.Option_Show_Heights);
    tick(m->chkShowAreas, set.KV_Master_Paths_Areas);
    tick(m->chkShowSegments, set.Option_Show_Segments);
    tick(m->chkShowFeatures, set.Feat_Win_Vis);
    tick(m->chkShowMain, set.Main_Win_Vis);
    tick(m->chkShowResults, set.SearchRes_Win_Vis);
    tick(m->chkApplyNight, set.ApplyNight);
    tick(m->chkApplyMAP, set.ApplyMAP);

    m->sldrBrightness->setValue(kv::toInt16Clamped(set.Option_Brightness));
    m->CurrentBrightness = double(set.Option_Brightness);

    f.FrmKVMap->RefreshPicArray(f.FrmKVMap->Zoom);
}

// The only place where window positions reach the settings.
void RecordWindowLayout()
{
    kv::Forms &f = kv::forms();
    kv::SettingsRecord &set = kv::state().Settings;
    if (f.FrmKVFeatures)
        set.Feat_Win_Pos = topLeftOf(f.FrmKVFeatures);
    if (f.FrmKVTheaterPreview)
        set.ThPrev_Win_Pos = topLeftOf(f.FrmKVTheaterPreview);
    if (f.FrmKVMap)
        set.Main_Win_Pos = topLeftOf(f.FrmKVMap);
    if (f.frmKVSearchResults)
        set.SearchRes_Win_Pos = topLeftOf(f.frmKVSearchResults);
    if (f.FrmKVTilePal) {
        set.Pal_Win_Pos = topLeftOf(f.FrmKVTilePal);
        set.Pal_Win_Size = sizeOf(f.FrmKVTilePal);
    }
    if (f.FrmKVMain)
        set.MainControl_Win_Pos = topLeftOf(f.FrmKVMain);
}

} // namespace Module1
