#pragma once
#include <QSize>

class QCheckBox;
class QCloseEvent;
class QWidget;
class FrmMain;
class FrmStartUp;
class FrmKVMain;
class FrmKVMap;
class FrmKVTilePal;
class FrmKVFeatures;
class FrmKVTheaterPreview;
class frmKVSearchResults;
class frmKVSearchOptions;
class frmMAPMain;
class FrmBINTileEdit;
class frmDownload;
class frmDispTxt;

namespace kv {

// Every window of the program, created once and reachable by its name, so
// that windows can read and set each other's public members.
struct Forms {
    ::FrmMain *FrmMain = nullptr;
    ::FrmStartUp *FrmStartUp = nullptr;
    ::FrmKVMain *FrmKVMain = nullptr;
    ::FrmKVMap *FrmKVMap = nullptr;
    ::FrmKVTilePal *FrmKVTilePal = nullptr;
    ::FrmKVFeatures *FrmKVFeatures = nullptr;
    ::FrmKVTheaterPreview *FrmKVTheaterPreview = nullptr;
    ::frmKVSearchResults *frmKVSearchResults = nullptr;
    ::frmKVSearchOptions *frmKVSearchOptions = nullptr; // made when first opened
    ::frmMAPMain *frmMAPMain = nullptr;
    ::FrmBINTileEdit *FrmBINTileEdit = nullptr;
    ::frmDownload *frmDownload = nullptr; // made when an update is downloaded
    ::frmDispTxt *frmDispTxt = nullptr;   // made for an update's read-me
};

Forms &forms();

// Creates the map editor's windows and the other editors, hidden. The splash
// and the start-up window are created by the start procedure.
void createEditorForms();

// Destroys every window that exists (the exit's "unload every window"),
// the retired ones included.
void destroyForms();

// Unloads a window that is done for this run (the splash, the start-up
// window): it is hidden and kept until the forms are destroyed. Deleting it
// at once could free it under one of its own events still on the stack of a
// nested event loop.
void retireWindow(QWidget *window);

// Hides the map editor's windows (theater preview, map, tile palette,
// features, main control) when another editor takes over.
void hideMapEditor();

// The close of a map editor window that the main control window shows and
// hides through a switch: while the program is not exiting the window only
// hides, its switch is unticked and the close is refused. Accepts the close
// during the exit.
void hideOnUserClose(QWidget *window, QCloseEvent *event, QCheckBox *shownBy);

// A window or dialog of fixed size: its client area is size, or where no
// size is given, what its layout asks for (following the layout as it
// changes). It gets the border of a fixed-size window: no maximise button
// and no maximise action, whatever the window manager reads. Called before
// the window first shows, and again whenever its size changes.
void fixWindowSize(QWidget *window, QSize size = QSize());

} // namespace kv
