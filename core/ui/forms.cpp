/*
 * Holds the one Forms record of window pointers and a list of retired windows, and creates and
 * tears down windows through them. createEditorForms only fills null slots, so calling it again
 * keeps windows that already exist. destroyForms hides each window, schedules it for deletion and
 * nulls its slot, then does the same for every retired window still alive. hideOnUserClose picks
 * between hiding and closing from the program state's Exiting flag.
 */
#include "core/ui/forms.h"

#include "core/programstate.h"

#include "colormap/ui/frmmapmain.h"
#include "core/ui/frmmain.h"
#include "core/ui/frmstartup.h"
#include "editor/ui/frmkvfeatures.h"
#include "editor/ui/frmkvmain.h"
#include "editor/ui/frmkvsearchoptions.h"
#include "editor/ui/frmkvsearchresults.h"
#include "editor/ui/frmkvtilepal.h"
#include "mapview/ui/frmkvmap.h"
#include "mapview/ui/frmkvtheaterpreview.h"
#include "tileset/ui/frmbintileedit.h"
#include "updater/ui/frmdisptxt.h"
#include "updater/ui/frmdownload.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QList>
#include <QPointer>

namespace kv {

Forms &forms()
{
    // A function-local static that lives until the program ends. All of its slots start as null.
    static Forms f;
    return f;
}

void createEditorForms()
{
    Forms &f = forms();
    if (!f.FrmKVMap)
        f.FrmKVMap = new ::FrmKVMap;
    if (!f.FrmKVFeatures)
        f.FrmKVFeatures = new ::FrmKVFeatures;
    if (!f.FrmKVMain)
        f.FrmKVMain = new ::FrmKVMain;
    if (!f.FrmKVTilePal)
        f.FrmKVTilePal = new ::FrmKVTilePal;
    if (!f.FrmKVTheaterPreview)
        f.FrmKVTheaterPreview = new ::FrmKVTheaterPreview;
    if (!f.frmKVSearchResults)
        f.frmKVSearchResults = new ::frmKVSearchResults;
    if (!f.frmMAPMain)
        f.frmMAPMain = new ::frmMAPMain;
    if (!f.FrmBINTileEdit)
        f.FrmBINTileEdit = new ::FrmBINTileEdit;
}

namespace {
// The exit runs inside a window's own event handler, so windows go once
// control is back in the event loop.
template <typename T> void destroy(T *&w)
{
    // A null pointer is left alone. Otherwise deleteLater keeps the object alive until control is
    // back in the event loop, while the slot is cleared at once, so a later create makes a new
    // window.
    if (w) {
        w->hide();
        w->deleteLater();
    }
    w = nullptr;
}

// QPointer entries turn null when their window is deleted some other way, and destroy then skips
// them.
QList<QPointer<QWidget>> &retiredWindows()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}
} // namespace

void retireWindow(QWidget *window)
{
    window->hide();
    // Retiring the same window twice keeps one entry.
    if (!retiredWindows().contains(window))
        retiredWindows().append(window);
}

void destroyForms()
{
    Forms &f = forms();
    destroy(f.frmDispTxt);
    destroy(f.frmDownload);
    destroy(f.frmKVSearchOptions);
    destroy(f.frmKVSearchResults);
    destroy(f.FrmKVTheaterPreview);
    destroy(f.FrmKVTilePal);
    destroy(f.FrmKVFeatures);
    destroy(f.FrmKVMain);
    destroy(f.FrmKVMap);
    destroy(f.frmMAPMain);
    destroy(f.FrmBINTileEdit);
    destroy(f.FrmStartUp);
    destroy(f.FrmMain);
    for (QPointer<QWidget> &w : retiredWindows()) {
        // A local copy, so destroy nulls only the copy; the list is cleared afterwards anyway.
        QWidget *window = w.data();
        destroy(window);
    }
    retiredWindows().clear();
}

void hideMapEditor()
{
    const Forms &f = forms();
    // The casts give the initializer list one element type.
    for (QWidget *w : {static_cast<QWidget *>(f.FrmKVTheaterPreview), static_cast<QWidget *>(f.FrmKVMap),
                       static_cast<QWidget *>(f.FrmKVTilePal), static_cast<QWidget *>(f.FrmKVFeatures),
                       static_cast<QWidget *>(f.FrmKVMain)})
        if (w)
            w->hide();
}

void hideOnUserClose(QWidget *window, QCloseEvent *event, QCheckBox *shownBy)
{
    // Any nonzero Exiting lets the close through.
    if (state().Exiting) {
        event->accept();
        return;
    }
    if (shownBy)
        shownBy->setChecked(false);
    window->hide();
    event->ignore();
}

} // namespace kv
