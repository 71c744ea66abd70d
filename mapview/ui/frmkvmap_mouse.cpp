// Mouse editing on the map picture and its pop-up menu: painting, picking
// the export and import corners, moving the view, the post under the
// cursor in the tooltip, and the way into the tile-set and colour map editors.
#include "mapview/ui/frmkvmap.h"
#include "mapview/ui/frmkvmap_p.h"

#include "colormap/ui/frmmapmain.h"
#include "core/numtext.h"
#include "core/tileindex.h"
#include "core/ui/forms.h"
#include "editor/ui/frmkvmain.h"
#include "editor/ui/frmkvtiledetails.h"
#include "editor/ui/frmkvtilepal.h"
#include "editor/ui/undocommands.h"
#include "library/gridmath.h"
#include "platform/dialogs.h"
#include "platform/fileerror.h"
#include "platform/units.h"
#include "tileset/ui/frmbintileedit.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QPushButton>
#include <QMenu>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

using namespace kv::mapwindow;

namespace {

int32_t clamp32(int64_t v)
{
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// The picture pixel under a position in twips; -1 left of or above the
// picture. A position that is a whole pixel in twips comes back as that
// pixel, whatever the rounding of the product it was made from.
int pixelAt(float twips, double twipsPerPixel)
{
    const double px = std::floor(double(twips) / twipsPerPixel + 1e-3);
    return px >= 0 && px < double(INT32_MAX) ? int(px) : -1;
}

// The cell drawn under a position, found in the grid the renderer draws the
// view with, so that a press edits the post the user sees under the mouse.
struct CellUnder {
    kv::CellGrid Grid;  // of the window's view
    bool Drawn = false; // a cell is drawn there
    int Col = 0, Row = 0; // in the view, row 0 at the bottom
    int Px = 0, Py = 0;   // the picture pixel
};

CellUnder cellUnder(const FrmKVMap *w, float X, float Y)
{
    CellUnder c;
    c.Grid = kv::makeCellGrid(viewOf(*w, w->Zoom));
    const kv::CellGrid &grid = c.Grid;
    if (!grid.Valid)
        return c;
    c.Px = pixelAt(X, grid.tx);
    c.Py = pixelAt(Y, grid.ty);
    c.Col = grid.columnAtPixel(c.Px);
    c.Row = grid.rowAtPixel(c.Py);
    c.Drawn = c.Col >= 0 && c.Row >= 0;
    return c;
}

QString num(int64_t v)
{
    return QString::number(v);
}

bool anyPick(const FrmKVMap *w)
{
    return w->PickImport || w->PickExportStart || w->PickExportEnd;
}

void hidePickPrompt()
{
    if (FrmKVMain *m = mainWindow())
        if (QWidget *frame = m->findChild<QWidget *>(QStringLiteral("Frame7")))
            frame->hide();
}

// Selects the row of an item view of the tile-set editor and shows it.
void selectRow(QWidget *editor, const char *listName, int row)
{
    auto *view = editor->findChild<QAbstractItemView *>(QLatin1String(listName));
    if (!view || !view->model() || row < 0 || row >= view->model()->rowCount())
        return;
    const QModelIndex index = view->model()->index(row, 0);
    view->setCurrentIndex(index);
    view->scrollTo(index);
}

} // namespace

// The level-2 post drawn under a position.
static MapPosition level2At(const FrmKVMap *w, float X, float Y)
{
    const kv::ProgramState &s = kv::state();
    MapPosition p;
    const CellUnder c = cellUnder(w, X, Y);
    if (!c.Drawn)
        return p;
    p.InView = true;
    const int64_t tx = int64_t(c.Col) + s.ViewOriginX;
    const int64_t ty = int64_t(c.Row) + s.ViewOriginY;
    p.X = clamp32(tx);
    p.Y = clamp32(ty);
    p.OnMap = tx >= 0 && ty >= 0 && tx <= int64_t(s.MapWidth) - 1 && ty <= int64_t(s.MapWidth) - 1;
    if (p.OnMap)
        p.Serial = XYToSerial(p.X + 1, p.Y + 1, s.MapWidth);
    return p;
}

// The level-0 post drawn under a position, four per cell side, from 1.
static Level0Position level0At(const FrmKVMap *w, float X, float Y)
{
    const kv::ProgramState &s = kv::state();
    Level0Position p;
    const CellUnder c = cellUnder(w, X, Y);
    const kv::CellGrid &grid = c.Grid;
    if (!c.Drawn)
        return p;
    const int64_t x0 = (int64_t(s.ViewOriginX) + c.Col) * 4 + grid.quarterColumnAtPixel(c.Col, c.Px) + 1;
    const int64_t y0 = (int64_t(s.ViewOriginY) + c.Row) * 4 + grid.quarterRowAtPixel(c.Row, c.Py) + 1;
    p.X = clamp32(x0);
    p.Y = clamp32(y0);
    const int64_t side = 4 * int64_t(s.MapWidth);
    p.OnMap = x0 >= 1 && y0 >= 1 && x0 <= side && y0 <= side;
    return p;
}

void FrmKVMap::PicShow_MouseDown(Qt::MouseButton button, float X, float Y)
{
    if (Busy)
        return;
    kv::ProgramState &s = kv::state();
    FrmKVMain *m = mainWindow();
    const MapPosition pos = level2At(this, X, Y);

    if (button == Qt::MiddleButton) {
        if (s.MapWidth <= 0 || !pos.InView)
            return;
        moveViewTo(std::clamp(pos.X, 0, s.MapWidth - 1), std::clamp(pos.Y, 0, s.MapWidth - 1));
        return;
    }

    if (button == Qt::RightButton) {
        if (m && m->L0Mode) {
            editLevel0Post(X, Y);
            return;
        }
        if (!pos.OnMap)
            return;
        MenuSerial = pos.Serial;
        const QPoint at(kv::twipsToPixelsRounded(X, true), kv::twipsToPixelsRounded(Y, false));
        mnupup1->popup(PicShow->mapToGlobal(at));
        return;
    }

    // Off the drawn cells there is no post to pick either.
    if (button != Qt::LeftButton || !pos.InView)
        return;
    if (PickExportStart) {
        ExportX1 = pos.X;
        ExportY1 = pos.Y;
        PickExportStart = 0;
        PickExportEnd = -1;
    } else if (PickExportEnd) {
        ExportX2 = pos.X;
        ExportY2 = pos.Y;
        PickExportStart = 0;
        PickExportEnd = 0;
        hidePickPrompt();
        RefreshPicArray(Zoom);
        if (m && m->ExportTDFMode)
            SubExportTDFs(ExportX1, ExportY1, ExportX2, ExportY2);
        else
            ExportTiles(ExportX1, ExportY1, ExportX2, ExportY2);
    } else if (PickImport) {
        ImportX = pos.X;
        ImportY = pos.Y;
        PickImport = 0;
        hidePickPrompt();
        ImportTiles(ImportX, ImportY);
    } else {
        const FrmKVTilePal *palette = kv::forms().FrmKVTilePal;
        if (!palette || palette->SelectedPaletteTile == -1 || !pos.OnMap)
            return;
        paintPost(pos.Serial);
    }
}

void FrmKVMap::paintPost(int32_t serial)
{
    kv::ProgramState &s = kv::state();
    if (serial < 1 || std::size_t(serial) > s.LxArr.size())
        return;
    kv::LxPost &post = s.LxArr[std::size_t(serial - 1)];
    const kv::LxPost before = post;
    post.TileOffset = kv::forms().FrmKVTilePal->SelectedPaletteTile;
    const kv::LxPost after = post;
    AddL2UndoStep(before, after, serial);
    if (FrmKVMain *m = mainWindow())
        m->L2NeedSave();
}

void FrmKVMap::editLevel0Post(float X, float Y)
{
    const Level0Position pos = level0At(this, X, Y);
    if (!pos.OnMap)
        return;
    const int64_t element = level0Element(pos.X, pos.Y);
    if (element < 0)
        return;
    std::vector<int16_t> &grid = kv::state().L0ElvArr;

    FrmKVTileDetails dialog(true, this);
    kv::LxPost shown;
    shown.Elevation = grid[std::size_t(element)];
    dialog.showPost(shown);
    if (FrmKVMain *m = mainWindow())
        connect(&dialog, &FrmKVTileDetails::L0NeedSave, m, [m] { m->L0NeedSave(); });
    dialog.exec();
    if (!FrmKVTileDetails::PostEditAccepted)
        return;
    // The dialog is modal, but a reload could have replaced the grid meanwhile.
    if (level0Element(pos.X, pos.Y) != element)
        return;
    const int16_t old = grid[std::size_t(element)];
    grid[std::size_t(element)] = FrmKVTileDetails::PostEditBuffer.Elevation;
    AddL0UndoStep(old, grid[std::size_t(element)], pos.X, pos.Y);
}

void FrmKVMap::PicShow_MouseMove(float X, float Y)
{
    const FrmKVTilePal *palette = kv::forms().FrmKVTilePal;
    if (anyPick(this))
        PicShow->setCursor(Qt::CrossCursor);
    else if (palette && palette->SelectedPaletteTile != -1)
        PicShow->setCursor(Qt::PointingHandCursor);
    else
        PicShow->unsetCursor();
    setToolTipText(X, Y);
}

void FrmKVMap::setToolTipText(float X, float Y)
{
    const kv::ProgramState &s = kv::state();
    const FrmKVMain *m = mainWindow();
    clsToolTip &tip = d->ToolTip;
    const QString outside = QStringLiteral("Outside Terrain Area");
    QString text;
    if (m && m->L0Mode) {
        tip.setBackColor(0xBCF4FC);
        tip.setToolTipHeader(QStringLiteral("L0/ELV File"));
        tip.setToolTipHeaderShow(true);
        const Level0Position pos = level0At(this, X, Y);
        const int64_t element = pos.OnMap ? level0Element(pos.X, pos.Y) : -1;
        if (element < 0)
            text = outside;
        else
            text = QStringLiteral("X:") + num(pos.X - 1) + QStringLiteral("    ") + QStringLiteral("Y:")
                   + num(pos.Y - 1) + QStringLiteral("\r\nHeight: ") + num(s.L0ElvArr[std::size_t(element)])
                   + QStringLiteral("ft");
    } else {
        tip.setBackColor(0xEEF0F0);
        tip.setToolTipHeaderShow(false);
        const MapPosition pos = level2At(this, X, Y);
        if (!pos.OnMap || std::size_t(pos.Serial) > s.LxArr.size() || pos.Serial < 1) {
            text = outside;
        } else {
            const kv::LxPost &p = s.LxArr[std::size_t(pos.Serial - 1)];
            const kv::TileIndexEntry *entry = kv::findEntry(s.TileIndex, p.TileOffset);
            const QString name = entry ? entry->Name : QStringLiteral("Not Specified in BIN File");
            text = QStringLiteral("X:") + num(pos.X) + QStringLiteral("    ") + QStringLiteral("Y:") + num(pos.Y)
                   + QStringLiteral("\r\nSegment:") + num(pos.X / 16) + QStringLiteral(",")
                   + num((s.MapWidth - pos.Y - 1) / 16) + QStringLiteral("\r\nTile #:") + num(p.TileOffset)
                   + QStringLiteral("\r\n") + name + QStringLiteral("\r\nPalette #:") + num(p.Palette);
        }
    }
    tip.setToolText(PicShow, text);
}

// --- pop-up menu -------------------------------------------------------------------

void FrmKVMap::mnuTileProperties_Click()
{
    kv::ProgramState &s = kv::state();
    if (MenuSerial < 1 || std::size_t(MenuSerial) > s.LxArr.size())
        return;
    const int32_t serial = MenuSerial;
    FrmKVTileDetails dialog(false, this);
    dialog.showPost(s.LxArr[std::size_t(serial - 1)]);
    if (FrmKVMain *m = mainWindow())
        connect(&dialog, &FrmKVTileDetails::L2NeedSave, m, [m] { m->L2NeedSave(); });
    dialog.exec();
    if (!FrmKVTileDetails::PostEditAccepted || std::size_t(serial) > s.LxArr.size())
        return;
    kv::LxPost &post = s.LxArr[std::size_t(serial - 1)];
    const kv::LxPost before = post;
    post = FrmKVTileDetails::PostEditBuffer;
    AddL2UndoStep(before, post, serial);
}

void FrmKVMap::mnuLocInBIN_Click()
{
    kv::ProgramState &s = kv::state();
    if (MenuSerial < 1 || std::size_t(MenuSerial) > s.LxArr.size())
        return;
    const int32_t t = s.LxArr[std::size_t(MenuSerial - 1)].TileOffset;
    const int32_t set = t / 16 + 1;
    const int32_t tile = t - (set - 1) * 16;
    // A negative tile number names no set either (it would give tile −1 of set 1).
    if (set > s.BinData.NumSets() || t < 0) {
        kv::dialogs().messageBox(QStringLiteral("The Set number for this tile doesn't exist"), kv::MsgButtons::OK,
                                 kv::MsgIcon::Information, QStringLiteral("Error"));
        return;
    }
    FrmBINTileEdit *editor = kv::forms().FrmBINTileEdit;
    if (!editor)
        return;
    // Counted before the editor shows: its first showing fills the lists
    // with these counts, and the pictures' outline and hover texts read them.
    try {
        kv::CompareL2Tiles(s.TileIndex, s.LxArr, s.MapWidth, false, s.AppPath);
    } catch (const std::exception &) {
        // The counts are only a view of the map; a map of the wrong size
        // leaves them as they were.
    }
    editor->show();
    editor->SelSet = set;
    editor->SelTile = int16_t(tile);
    editor->RefreshTilePics(editor->SelSet, editor->SelTile);
    selectRow(editor, "ListView1", editor->SelSet - 1);
    selectRow(editor, "ListView2", (editor->SelSet - 1) * 16 + editor->SelTile);
    kv::hideMapEditor();
}

void FrmKVMap::mnuLocColMAP_Click()
{
    kv::ProgramState &s = kv::state();
    if (MenuSerial < 1 || std::size_t(MenuSerial) > s.LxArr.size())
        return;
    const int16_t index = s.LxArr[std::size_t(MenuSerial - 1)].Palette;
    kv::hideMapEditor();
    frmMAPMain *editor = kv::forms().frmMAPMain;
    if (!editor)
        return;
    editor->show();
    if (index < editor->Command1.size() && editor->Command1.at(index))
        editor->Command1.at(index)->setFocus();
    editor->StartFlashing(index, 5, 100);
}
