/*
 * Shows one tile's day texture with its areas drawn as circles and its paths as lines, lets them
 * be added by dragging on the picture, edited in dialogs or deleted. Every edit goes to
 * state().WorkingTile, a copy made in the constructor. OK copies it back into the set and emits
 * tileStored, while Cancel or the close box discards it, asking first when Changed. open shows the
 * window and hides the editor, which closeEvent shows again. RefreshForm reloads the texture,
 * rebuilds scale and layout and redraws the shapes after each change and on activation.
 */
#include "tileset/ui/frmbintiledet.h"
#include "core/numtext.h"
#include "core/programstate.h"
#include "core/ui/backcolor.h"
#include "core/ui/coolicon.h"
#include "core/ui/fittext.h"
#include "core/ui/forms.h"
#include "editor/ui/colorbutton.h"
#include "mapview/texturecache.h"
#include "platform/colors.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/units.h"
#include "tileset/ui/frmbinareasedit.h"
#include "tileset/ui/frmbinpathedit.h"
#include "tileset/ui/tiledetailspicture.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <cmath>

namespace {

// Designed sizes, twips.
constexpr int kListFrameWidth = 3255;
// The frames and buttons are laid out in twips and turned into pixels by px and rectTwips.
constexpr int kActionsWidth = 1215;
constexpr int kFrameHeight = 2295;
constexpr int kButtonWidth = 990;
constexpr int kButtonHeight = 360;
// Side in pixels of the grey square shown when neither the tile's texture nor the no-tile picture
// decodes.
constexpr int kPlaceholderSide = 256;
// Beyond this many pixels from the picture a shape is not drawn (it could
// not be seen, and painting it would overflow the painter's coordinates).
constexpr double kDrawLimit = 1e6;
// Widest pen drawLine is given; a wider path is drawn at this width.
constexpr int kMaxPen = 32767;

// horizontal picks the X ratio, so vertical values must pass false.
int px(double twips, bool horizontal = true)
{
    return kv::TwipsToPixels(twips, horizontal);
}

// Left and width use the horizontal ratio, top and height the vertical one.
QRect rectTwips(double left, double top, double width, double height)
{
    return QRect(px(left), px(top, false), px(width), px(height, false));
}

// Five decimals in the user's locale with its group separators removed, so in English 1234.5 shows
// as 1234.50000 rather than 1,234.50000.
QString number5(float v)
{
    const QLocale locale;
    return locale.toString(double(v), 'f', 5).remove(locale.groupSeparator());
}

// Rejects NaN, infinities and any value at or beyond kDrawLimit pixels.
bool drawable(double v)
{
    return std::isfinite(v) && std::fabs(v) < kDrawLimit;
}

// A flat list with no expand branches, placed the same inside either frame; spoken is its
// screen-reader name.
QTreeWidget *listView(QWidget *parent, const char *name, const QStringList &columns, const QString &spoken)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setHeaderLabels(columns);
    list->setRootIsDecorated(false);
    list->setAccessibleName(spoken);
    list->setGeometry(rectTwips(120, 240, 3015, 1455));
    return list;
}

// spoken: what a screen reader says where the caption alone is shared by
// another button of the window ("Edit" of the areas and of the paths).
QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QString &tip = {},
                    const QString &spoken = {})
{
    // The tip and spoken name are set only when given, so the empty defaults leave the button as
    // it is.
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    if (!tip.isEmpty())
        b->setToolTip(tip);
    if (!spoken.isEmpty())
        b->setAccessibleName(spoken);
    return b;
}

} // namespace

// The texture is loaded here only for its size in the title; RefreshForm loads it again after
// show. The window deletes itself when closed (WA_DeleteOnClose), so the returned pointer is good
// only until then.
FrmBINTileDet *FrmBINTileDet::open(int32_t set, int16_t tile, QWidget *editor)
{
    auto *window = new FrmBINTileDet(set, tile, editor);
    const QImage texture = window->loadTexture();
    const kv::TileRecord &record = kv::state().BinData.set(set).Tiles.at(size_t(tile));
    window->setWindowTitle(QStringLiteral("Tile #: %1 - Size: %2x%3 - %4")
                               .arg(window->TileNumber)
                               .arg(texture.width())
                               .arg(texture.height())
                               .arg(record.Name));
    window->show();
    window->RefreshForm();
    if (editor)
        editor->hide();
    return window;
}

// TileNumber counts 16 tiles per set starting from set 1, so set 3, tile 5 gives 37. With no
// parent the window is a top-level window of its own.
FrmBINTileDet::FrmBINTileDet(int32_t set, int16_t tile, QWidget *editor)
    : QWidget(nullptr, Qt::Window), SelTile(tile), SelSet(set), TileNumber((set - 1) * 16 + tile), m_editor(editor)
{
    setObjectName(QStringLiteral("FrmBINTileDet"));
    setAttribute(Qt::WA_DeleteOnClose);
    kv::fixWindowSize(this); // sized by layOut, for the texture's size
    kv::SetIcon(this, QStringLiteral("DEF"), false);

    TilePic = new TileDetailsPicture(this);

    FraAreas = new QGroupBox(QStringLiteral("Areas"), this);
    FraAreas->setObjectName(QStringLiteral("FraAreas"));
    ListAreas = listView(FraAreas, "ListAreas", {"Type", "Radius", "CenterX", "CenterY"}, QStringLiteral("Areas"));
    cmdAreaEdit = button(FraAreas, "cmdAreaEdit", QStringLiteral("Edit"), QStringLiteral("Or DoubleClick an item in the above list"),
                        QStringLiteral("Edit area"));
    cmdAreaDelete = button(FraAreas, "cmdAreaDelete", QStringLiteral("Delete"), QStringLiteral("No shortcut for this one ;P)"),
                        QStringLiteral("Delete area"));
    chkShowAreas = new QCheckBox(QStringLiteral("Show Areas"), FraAreas);
    chkShowAreas->setObjectName(QStringLiteral("chkShowAreas"));
    cmdAreaCol = kv::colorButton(FraAreas, "cmdAreaCol", QStringLiteral("Areas Color"));
    CmdAreaColSel = kv::colorButton(FraAreas, "CmdAreaColSel", QStringLiteral("Selected Areas Color"));

    FraPaths = new QGroupBox(QStringLiteral("Paths"), this);
    FraPaths->setObjectName(QStringLiteral("FraPaths"));
    ListPaths = listView(FraPaths, "ListPaths", {"Type", "Width", "StartX", "StartY", "EndX", "EndY"}, QStringLiteral("Paths"));
    cmdPathEdit = button(FraPaths, "cmdPathEdit", QStringLiteral("Edit"), QStringLiteral("Or DoubleClick an item in the above list"),
                        QStringLiteral("Edit path"));
    cmdPathDelete = button(FraPaths, "cmdPathDelete", QStringLiteral("Delete"), QStringLiteral("No shortcut for this one ;P)"),
                        QStringLiteral("Delete path"));
    chkShowPaths = new QCheckBox(QStringLiteral("Show Paths"), FraPaths);
    chkShowPaths->setObjectName(QStringLiteral("chkShowPaths"));
    cmdPathCol = kv::colorButton(FraPaths, "cmdPathCol", QStringLiteral("Paths Color"));
    CmdPathColSel = kv::colorButton(FraPaths, "CmdPathColSel", QStringLiteral("Selected Paths Color"));
    // The colour buttons' tooltips repeat the names colorButton gave them.
    for (QPushButton *b : {cmdAreaCol, CmdAreaColSel, cmdPathCol, CmdPathColSel})
        b->setToolTip(b->accessibleName());
    // Positions are relative to each frame, so one layout serves both the areas row and the paths
    // row.
    const auto rowBelowList = [](QPushButton *edit, QPushButton *del, QCheckBox *show, QPushButton *col, QPushButton *sel) {
        edit->setGeometry(rectTwips(120, 1800, 615, 360));
        del->setGeometry(rectTwips(765, 1800, 615, 360));
        show->setGeometry(rectTwips(1425, 1800, 1260, 360));
        col->setGeometry(rectTwips(2700, 1860, 240, 240));
        sel->setGeometry(rectTwips(2955, 1860, 240, 240));
    };
    rowBelowList(cmdAreaEdit, cmdAreaDelete, chkShowAreas, cmdAreaCol, CmdAreaColSel);
    rowBelowList(cmdPathEdit, cmdPathDelete, chkShowPaths, cmdPathCol, CmdPathColSel);
    // Fits each check box's caption to the space beside its box.
    for (QCheckBox *show : {chkShowAreas, chkShowPaths})
        kv::fitFontToWidth(show, show->text(), kv::checkBoxTextSpace(show));

    FraActions = new QGroupBox(QStringLiteral("Actions"), this);
    FraActions->setObjectName(QStringLiteral("FraActions"));
    cmdAddArea = button(FraActions, "cmdAddArea", QStringLiteral("Add Area"), QStringLiteral("Or press \"Control\" on the picture"));
    ComboAreasType = new QComboBox(FraActions);
    ComboAreasType->setObjectName(QStringLiteral("ComboAreasType"));
    ComboAreasType->setAccessibleName(QStringLiteral("Area type"));
    cmdAddPath = button(FraActions, "cmdAddPath", QStringLiteral("Add Path"), QStringLiteral("Or press \"Shift\" on the picture"));
    ComboPathType = new QComboBox(FraActions);
    ComboPathType->setObjectName(QStringLiteral("ComboPathType"));
    ComboPathType->setAccessibleName(QStringLiteral("Path type"));
    lblX = new QLabel(QStringLiteral("X:"), FraActions);
    lblX->setObjectName(QStringLiteral("lblX"));
    lblY = new QLabel(QStringLiteral("Y:"), FraActions);
    lblY->setObjectName(QStringLiteral("lblY"));
    cmdZoomOut = button(FraActions, "cmdZoomOut", QStringLiteral("-"), QStringLiteral("Or press either \"-\" keys"));
    cmdZoomOut->setAccessibleName(QStringLiteral("Zoom out"));
    cmdZoomin = button(FraActions, "cmdZoomin", QStringLiteral("+"), QStringLiteral("Or press keys \"+\" or \"=\""));
    cmdZoomin->setAccessibleName(QStringLiteral("Zoom in"));
    lblZoom = new QLabel(QStringLiteral("zoom"), FraActions);
    lblZoom->setObjectName(QStringLiteral("lblZoom"));
    cmdAddArea->setGeometry(rectTwips(90, 240, 1035, 330));
    ComboAreasType->setGeometry(rectTwips(90, 600, 1035, 315));
    cmdAddPath->setGeometry(rectTwips(90, 960, 1035, 330));
    ComboPathType->setGeometry(rectTwips(90, 1320, 1035, 315));
    lblX->setGeometry(rectTwips(90, 1650, 1035, 195));
    lblY->setGeometry(rectTwips(90, 1845, 1035, 195));
    cmdZoomOut->setGeometry(rectTwips(90, 2040, 255, 225));
    cmdZoomin->setGeometry(rectTwips(360, 2040, 255, 225));
    lblZoom->setGeometry(rectTwips(660, 2040, 500, 225));

    cmdOK = button(this, "cmdOK", QStringLiteral("OK"));
    cmdCancel = button(this, "cmdCancel", QStringLiteral("Cancel"));
    // Cancel is the default button, and the key filter sends Return and Enter to it as well.
    cmdCancel->setDefault(true);

    connect(cmdOK, &QPushButton::clicked, this, &FrmBINTileDet::cmdOK_Click);
    // Cancel only closes; closeEvent decides whether changes may be lost.
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdZoomin, &QPushButton::clicked, this, &FrmBINTileDet::cmdZoomin_Click);
    connect(cmdZoomOut, &QPushButton::clicked, this, &FrmBINTileDet::cmdZoomOut_Click);
    connect(cmdAddArea, &QPushButton::clicked, this, &FrmBINTileDet::cmdAddArea_Click);
    connect(cmdAddPath, &QPushButton::clicked, this, &FrmBINTileDet::cmdAddPath_Click);
    connect(cmdAreaDelete, &QPushButton::clicked, this, &FrmBINTileDet::cmdAreaDelete_Click);
    connect(cmdPathDelete, &QPushButton::clicked, this, &FrmBINTileDet::cmdPathDelete_Click);
    connect(cmdAreaEdit, &QPushButton::clicked, this, &FrmBINTileDet::cmdAreaEdit_Click);
    connect(cmdPathEdit, &QPushButton::clicked, this, &FrmBINTileDet::cmdPathEdit_Click);
    connect(cmdAreaCol, &QPushButton::clicked, this, &FrmBINTileDet::cmdAreaCol_Click);
    connect(CmdAreaColSel, &QPushButton::clicked, this, &FrmBINTileDet::CmdAreaColSel_Click);
    connect(cmdPathCol, &QPushButton::clicked, this, &FrmBINTileDet::cmdPathCol_Click);
    connect(CmdPathColSel, &QPushButton::clicked, this, &FrmBINTileDet::CmdPathColSel_Click);
    connect(ListAreas, &QTreeWidget::itemClicked, this, &FrmBINTileDet::ListAreas_Click);
    connect(ListPaths, &QTreeWidget::itemClicked, this, &FrmBINTileDet::ListPaths_Click);
    // A double-click first takes the selection from the clicked row, so the edit opens on that
    // row.
    connect(ListAreas, &QTreeWidget::itemDoubleClicked, this, [this] { ListAreas_Click(); cmdAreaEdit_Click(); });
    connect(ListPaths, &QTreeWidget::itemDoubleClicked, this, [this] { ListPaths_Click(); cmdPathEdit_Click(); });
    connect(chkShowAreas, &QCheckBox::toggled, this, &FrmBINTileDet::RefreshForm);
    connect(chkShowPaths, &QCheckBox::toggled, this, &FrmBINTileDet::RefreshForm);

    // Load
    ComboAreasType->addItems({QStringLiteral("Water"), QStringLiteral("Thick Forest")});
    ComboAreasType->setCurrentIndex(0);
    ComboPathType->addItems({QStringLiteral("River"), QStringLiteral("Road"), QStringLiteral("RailRoad"), QStringLiteral("Bridge")});
    // Index 1 makes Road the initial path type.
    ComboPathType->setCurrentIndex(1);
    {
        // Blocked so the checks do not call RefreshForm before WorkingTile is copied and the lists
        // are filled; open calls it once the window is shown.
        const QSignalBlocker a(chkShowAreas), p(chkShowPaths);
        chkShowAreas->setChecked(true);
        chkShowPaths->setChecked(true);
    }
    const kv::SettingsRecord &s = kv::state().Settings;
    kv::setBackColor(cmdAreaCol, s.TileAreas);
    kv::setBackColor(CmdAreaColSel, s.TileAreas_Selected);
    kv::setBackColor(cmdPathCol, s.TilePaths);
    kv::setBackColor(CmdPathColSel, s.TilePaths_Selected);
    // Every list, drawing and edit dialog of this window works on this copy; the set keeps its own
    // tile until OK.
    kv::state().WorkingTile = kv::state().BinData.set(SelSet).Tiles.at(size_t(SelTile));
    // -1 selects the first entry, or none when the tile has none.
    int32_t none = -1;
    FillAreaList(none);
    none = -1;
    FillPathList(none);

    // The window sees every key press before its controls.
    installEventFilter(this);
    // Only children that exist at this point are filtered.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
}

// Tries the tile's day DDS only when the index marks it found (DdsFound 1), then the no-tile
// picture from state().AppPath or, when that is empty, AppPath(), then a grey square, so the
// result is never null.
QImage FrmBINTileDet::loadTexture() const
{
    const kv::ProgramState &st = kv::state();
    QImage image;
    const kv::TileIndexEntry *entry = kv::findEntry(st.TileIndex, TileNumber);
    if (entry && entry->DdsFound == 1)
        image = kv::decodeTexture(kv::resolvePath(kv::joinPath(st.DDSFolder, entry->DayDds)), kv::TextureKind::Day);
    if (image.isNull())
        image = kv::decodeTexture(kv::noTilePicturePath(st.AppPath.isEmpty() ? kv::AppPath() : st.AppPath), kv::TextureKind::NoTile);
    if (image.isNull()) {
        image = QImage(kPlaceholderSide, kPlaceholderSide, QImage::Format_RGB32);
        image.fill(QColor(128, 128, 128));
    }
    return image;
}

// The three frames need 2*3255+1215+240 = 7965 twips; a wider picture makes the window its width
// plus 240. The picture is centred at the top, the frames sit in a row 240 below it and OK/Cancel
// are centred 120 below them. At 15 twips per pixel a 256-pixel texture at zoom 1 is 3840 twips:
// width 7965, picture left 2062.5, frames at 4080, buttons at 6495 with OK at 2932.5, window 6975
// high.
void FrmBINTileDet::layOut(QSize pictureTwips)
{
    const double w = pictureTwips.width(), h = pictureTwips.height();
    const double frames = 2 * kListFrameWidth + kActionsWidth + 240;
    const double width = frames < w ? w + 240 : frames;
    TilePic->setGeometry(px((width - w) / 2), px(120, false), px(w), px(h, false));
    const double t = kv::roundHalfEven(h + 240);
    FraAreas->setGeometry(rectTwips(120, t, kListFrameWidth, kFrameHeight));
    FraPaths->setGeometry(rectTwips(kListFrameWidth + 120, t, kListFrameWidth, kFrameHeight));
    FraActions->setGeometry(rectTwips(2 * kListFrameWidth + 120, t, kActionsWidth, kFrameHeight));
    const double t2 = kv::roundHalfEven(kFrameHeight + t + 120);
    const double okLeft = (width - 2 * kButtonWidth - 120) / 2;
    cmdOK->setGeometry(rectTwips(okLeft, t2, kButtonWidth, kButtonHeight));
    cmdCancel->setGeometry(rectTwips(okLeft + kButtonWidth + 120, t2, kButtonWidth, kButtonHeight));
    kv::fixWindowSize(this, QSize(px(width), px(kButtonHeight + t2 + 120, false)));
}

void FrmBINTileDet::RefreshForm()
{
    // The texture is read again on every refresh, so a changed file shows on the next zoom or
    // activation.
    const QImage texture = loadTexture();
    const double w = texture.width() * Zoom * kv::twipsPerPixelX();
    const double h = texture.height() * Zoom * kv::twipsPerPixelY();
    // The scale maps tile coordinates to the picture's twips and back; drawing and every mouse
    // conversion use it until the next refresh.
    m_scale = kv::TilePictureScale(w, h);
    layOut(QSize(int(std::lround(w)), int(std::lround(h))));
    TilePic->clear();
    // Stretched exactly to the picture's pixel size, without smoothing.
    TilePic->setBackground(texture.scaled(px(w), px(h, false), Qt::IgnoreAspectRatio, Qt::FastTransformation));
    lblZoom->setText(QLocale().toString(Zoom, 'f', 3));
    DrawAreas();
    DrawPaths();
}

void FrmBINTileDet::DrawAreas()
{
    if (!chkShowAreas->isChecked())
        return;
    const kv::SettingsRecord &s = kv::state().Settings;
    const auto &areas = kv::state().WorkingTile.Areas;
    for (size_t i = 0; i < areas.size(); ++i) {
        const kv::TileArea &a = areas[i];
        // Tile Y maps to the picture's horizontal axis and tile X to its vertical one; the radius
        // uses the horizontal scale.
        const double x = m_scale.TileToPicX(a.CenterY) / kv::twipsPerPixelX();
        const double y = m_scale.TileToPicY(a.CenterX) / kv::twipsPerPixelY();
        // A negative radius is drawn by its size.
        const double r = std::fabs(m_scale.TileToPicX(a.Radius)) / kv::twipsPerPixelX();
        // A shape with any value out of drawable range is skipped, not clamped.
        if (!drawable(x) || !drawable(y) || !drawable(r))
            continue;
        // SelectedArea counts from 1, so entry i matches it at i + 1, and 0 highlights none; the
        // settings hold colours as BGR values.
        const int32_t colour = int32_t(i + 1) == SelectedArea ? s.TileAreas_Selected : s.TileAreas;
        TilePic->drawCircle({QPointF(x, y), r, kv::colorFromBgr(uint32_t(colour))});
    }
}

void FrmBINTileDet::DrawPaths()
{
    if (!chkShowPaths->isChecked())
        return;
    const kv::SettingsRecord &s = kv::state().Settings;
    const auto &paths = kv::state().WorkingTile.Paths;
    const double tx = kv::twipsPerPixelX(), ty = kv::twipsPerPixelY();
    for (size_t i = 0; i < paths.size(); ++i) {
        const kv::TilePath &p = paths[i];
        // The same axis swap as the areas: tile Y runs across the picture, tile X down it.
        const QLineF line(m_scale.TileToPicX(p.StartY) / tx, m_scale.TileToPicY(p.StartX) / ty,
                          m_scale.TileToPicX(p.EndY) / tx, m_scale.TileToPicY(p.EndX) / ty);
        // The path width on the horizontal scale, rounded half to even and made positive, then
        // held to 1..kMaxPen below; 0.4 pixels rounds to 0 and is drawn 1 wide.
        const double pen = std::fabs(kv::roundHalfEven(m_scale.TileToPicX(p.Width) / tx));
        if (!drawable(line.x1()) || !drawable(line.y1()) || !drawable(line.x2()) || !drawable(line.y2())
            || !std::isfinite(pen))
            continue;
        const int width = pen < 1 ? 1 : int(std::min<double>(pen, kMaxPen));
        const int32_t colour = int32_t(i + 1) == SelectedPath ? s.TilePaths_Selected : s.TilePaths;
        TilePic->drawLine({line, width, kv::colorFromBgr(uint32_t(colour))});
    }
}

void FrmBINTileDet::UpdateAreaListItem(int32_t &index)
{
    // index counts from 1; at() throws before the row is looked at, so the index must name an
    // existing area, while a missing row is simply left alone.
    QTreeWidgetItem *item = ListAreas->topLevelItem(index - 1);
    const kv::TileArea &a = kv::state().WorkingTile.Areas.at(size_t(index - 1));
    if (!item)
        return;
    // Columns follow the header: Type, Radius, CenterX, CenterY.
    item->setText(0, kv::AreaTypeName(a.Type));
    item->setText(1, number5(a.Radius));
    item->setText(2, number5(a.CenterX));
    item->setText(3, number5(a.CenterY));
}

void FrmBINTileDet::UpdatePathListItem(int32_t &index)
{
    QTreeWidgetItem *item = ListPaths->topLevelItem(index - 1);
    const kv::TilePath &p = kv::state().WorkingTile.Paths.at(size_t(index - 1));
    if (!item)
        return;
    // Columns follow the header: Type, Width, StartX, StartY, EndX, EndY.
    item->setText(0, kv::PathTypeName(p.Type));
    item->setText(1, number5(p.Width));
    item->setText(2, number5(p.StartX));
    item->setText(3, number5(p.StartY));
    item->setText(4, number5(p.EndX));
    item->setText(5, number5(p.EndY));
}

namespace {

// Rebuilds a list of count items and selects selection (-1: the first).
int32_t refill(QTreeWidget *list, int32_t count, int32_t selection, const std::function<void(int32_t &)> &update)
{
    list->clear();
    // selection is not checked against count: a number past the end is returned as the selection
    // although no row is highlighted. Count 3 with selection -1 builds rows 1 to 3 and returns 1.
    const int32_t selected = count == 0 ? 0 : selection == -1 ? 1 : selection;
    for (int32_t i = 1; i <= count; ++i) {
        // Each row is added before update runs, because the update functions find the row by
        // position and skip one that is missing.
        list->addTopLevelItem(new QTreeWidgetItem());
        update(i);
    }
    if (QTreeWidgetItem *item = list->topLevelItem(selected - 1))
        list->setCurrentItem(item);
    return selected;
}

} // namespace

void FrmBINTileDet::FillAreaList(int32_t &selection)
{
    // The result, 0 for a tile with no areas, becomes SelectedArea, which drawing, editing and
    // deleting read.
    SelectedArea = refill(ListAreas, kv::state().WorkingTile.NumAreas(), selection,
                          [this](int32_t &i) { UpdateAreaListItem(i); });
}

void FrmBINTileDet::FillPathList(int32_t &selection)
{
    SelectedPath = refill(ListPaths, kv::state().WorkingTile.NumPaths(), selection,
                          [this](int32_t &i) { UpdatePathListItem(i); });
}

void FrmBINTileDet::MarkChanged()
{
    // Only the first change adds the asterisk, so the title carries at most one.
    if (Changed)
        return;
    Changed = true;
    setWindowTitle(QStringLiteral("*") + windowTitle());
}

// Redraws the shapes over the current background without reloading the texture or laying out
// again, which is enough when only the selection changes.
void FrmBINTileDet::drawOverlays()
{
    TilePic->clear();
    DrawAreas();
    DrawPaths();
}

void FrmBINTileDet::ListAreas_Click()
{
    // With no areas or no current row the selection stays as it was; the shapes are redrawn either
    // way.
    if (kv::state().WorkingTile.NumAreas() > 0 && ListAreas->currentItem())
        SelectedArea = ListAreas->indexOfTopLevelItem(ListAreas->currentItem()) + 1;
    drawOverlays();
}

void FrmBINTileDet::ListPaths_Click()
{
    if (kv::state().WorkingTile.NumPaths() > 0 && ListPaths->currentItem())
        SelectedPath = ListPaths->indexOfTopLevelItem(ListPaths->currentItem()) + 1;
    drawOverlays();
}

void FrmBINTileDet::cmdZoomin_Click()
{
    // Doubling only below 8 and halving only above 0.125 keep a zoom that starts at a power of two
    // within 0.125 to 8; the form refreshes even when the limit stopped the change.
    if (Zoom < 8)
        Zoom *= 2;
    RefreshForm();
}

void FrmBINTileDet::cmdZoomOut_Click()
{
    if (Zoom > 0.125)
        Zoom /= 2;
    RefreshForm();
}

void FrmBINTileDet::cmdAddArea_Click()
{
    // Only sets the mode: the area is made by the next left drag on the picture, and the two modes
    // exclude each other.
    AddingArea = true;
    AddingPath = false;
}

void FrmBINTileDet::cmdAddPath_Click()
{
    AddingPath = true;
    AddingArea = false;
}

void FrmBINTileDet::TilePic_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers keys, float x, float y)
{
    // Only Shift, Control and Alt are compared, and exactly one of Shift or Control must be held;
    // Shift with Control, or either with Alt, sets no mode.
    const Qt::KeyboardModifiers held = keys & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (button == Qt::LeftButton) {
        if (held == Qt::ShiftModifier) {
            AddingPath = true;
            AddingArea = false;
        } else if (held == Qt::ControlModifier) {
            AddingArea = true;
            AddingPath = false;
        }
        if (AddingArea || AddingPath) {
            // Positions arrive in twips and are kept so; the rubber-band line and shape get them
            // in pixels.
            DownX = CurX = x;
            DownY = CurY = y;
            const QPointF at(x / kv::twipsPerPixelX(), y / kv::twipsPerPixelY());
            TilePic->Line1 = {true, at, at};
            TilePic->Shape1 = {AddingArea, QRectF(at, QSizeF(0, 0))};
            TilePic->update();
        }
    } else if (button == Qt::RightButton) {
        // The right button cancels a pending add.
        AddingArea = AddingPath = false;
    }
}

void FrmBINTileDet::TilePic_MouseMove(Qt::KeyboardModifiers keys, float x, float y)
{
    const Qt::KeyboardModifiers held = keys & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // Cursors: a cross for paths, a pointing hand for areas, an arrow for neither.
    std::optional<Qt::CursorShape> cursor;
    if (held == Qt::ShiftModifier)
        cursor = Qt::CrossCursor;
    if (held == Qt::ControlModifier)
        cursor = Qt::PointingHandCursor;
    if (held == Qt::NoModifier && !AddingArea && !AddingPath)
        cursor = Qt::ArrowCursor;
    // Later tests win: an add in progress decides the cursor over the keys held, and with any
    // other key combination the cursor is left as it was.
    if (AddingArea)
        cursor = Qt::PointingHandCursor;
    if (AddingPath)
        cursor = Qt::CrossCursor;
    if (cursor)
        TilePic->setCursor(*cursor);

    if (AddingArea || AddingPath) {
        CurX = x;
        CurY = y;
        const double tx = kv::twipsPerPixelX(), ty = kv::twipsPerPixelY();
        TilePic->Line1.To = QPointF(x / tx, y / ty);
        if (AddingArea) {
            // The radius is the drag distance in twips; the shape's bounds divide it by each
            // axis's own ratio.
            DragRadius = std::sqrt((DownX - CurX) * (DownX - CurX) + (DownY - CurY) * (DownY - CurY));
            TilePic->Shape1.Bounds = QRectF((DownX - DragRadius) / tx, (DownY - DragRadius) / ty,
                                            2 * DragRadius / tx, 2 * DragRadius / ty);
        }
        TilePic->update();
    }
    const QLocale locale;
    // X shows the tile coordinate taken from the vertical position and Y the one from the
    // horizontal position, matching how shapes are drawn.
    lblX->setText(QStringLiteral("X: ") + locale.toString(double(m_scale.PicToTileY(y)), 'f', 2));
    lblY->setText(QStringLiteral("Y: ") + locale.toString(double(m_scale.PicToTileX(x)), 'f', 2));
}

void FrmBINTileDet::TilePic_MouseUp(Qt::MouseButton button, float x, float y)
{
    // Only a left release ends an add; any other release leaves the drag open.
    if (button != Qt::LeftButton || (!AddingArea && !AddingPath))
        return;
    CurX = x;
    CurY = y;
    kv::TileRecord &tile = kv::state().WorkingTile;
    TilePic->Line1.Visible = false;
    TilePic->Shape1.Visible = false;
    int32_t first = -1;
    // The press point becomes the centre and the drag distance the radius, with tile X taken from
    // the vertical position as in drawing.
    if (AddingArea) {
        DragRadius = std::sqrt((DownX - CurX) * (DownX - CurX) + (DownY - CurY) * (DownY - CurY));
        AddingArea = false;
        tile.Areas.push_back({kv::AreaTypeFromWaterForestIndex(ComboAreasType->currentIndex()),
                              m_scale.PicToTileX(DragRadius), m_scale.PicToTileY(DownY), m_scale.PicToTileX(DownX)});
        // -1 selects the first area, not the one just added.
        FillAreaList(first);
    } else {
        AddingPath = false;
        // A new path always gets width 50 and runs from the press point to the release point.
        tile.Paths.push_back({kv::PathTypeFromIndex(ComboPathType->currentIndex()), 50.0f,
                              m_scale.PicToTileY(DownY), m_scale.PicToTileX(DownX),
                              m_scale.PicToTileY(CurY), m_scale.PicToTileX(CurX)});
        FillPathList(first);
    }
    RefreshForm();
    MarkChanged();
}

namespace {

bool confirmDelete(const QString &what)
{
    return kv::dialogs().messageBox(QStringLiteral("Are you sure you want to delete the selected %1?").arg(what),
                                    kv::MsgButtons::YesNo, kv::MsgIcon::Exclamation,
                                    QStringLiteral("Please Confirm")) == kv::MsgAnswer::Yes;
}

// Removes exactly entry selected (from 1) and its list item; the first
// entry left becomes the selected one.
template <typename Entry>
int32_t removeSelected(std::vector<Entry> &entries, QTreeWidget *list, int32_t selected)
{
    // selected counts from 1 and must name an existing entry; the callers skip the call when it is
    // 0. The row is taken out of the list directly instead of the list being rebuilt.
    entries.erase(entries.begin() + (selected - 1));
    delete list->takeTopLevelItem(selected - 1);
    if (entries.empty())
        return 0;
    list->setCurrentItem(list->topLevelItem(0));
    return 1;
}

} // namespace

void FrmBINTileDet::cmdAreaDelete_Click()
{
    // Nothing happens without a selection or when the answer is No; a deletion marks the window
    // changed.
    if (SelectedArea == 0 || !confirmDelete(QStringLiteral("Area")))
        return;
    SelectedArea = removeSelected(kv::state().WorkingTile.Areas, ListAreas, SelectedArea);
    RefreshForm();
    MarkChanged();
}

void FrmBINTileDet::cmdPathDelete_Click()
{
    if (SelectedPath == 0 || !confirmDelete(QStringLiteral("Path")))
        return;
    SelectedPath = removeSelected(kv::state().WorkingTile.Paths, ListPaths, SelectedPath);
    RefreshForm();
    MarkChanged();
}

void FrmBINTileDet::cmdAreaEdit_Click()
{
    if (SelectedArea == 0)
        return;
    // The dialog is modal and writes into WorkingTile's area in place; the window does not mark
    // itself changed for it.
    FrmBINAreasEdit dialog(this, SelectedArea, this);
    dialog.exec();
    RefreshForm(); // the window is active again
}

void FrmBINTileDet::cmdPathEdit_Click()
{
    if (SelectedPath == 0)
        return;
    FrmBINPathEdit dialog(this, SelectedPath, this);
    dialog.exec();
    RefreshForm();
}

// A colour is a setting, not part of the tile: it does not mark the window
// changed and stays after Cancel.
void FrmBINTileDet::chooseColour(int32_t &field, QPushButton *button)
{
    // An empty result leaves both the setting and the button untouched.
    const std::optional<uint32_t> chosen = kv::dialogs().chooseColor(uint32_t(field));
    if (!chosen)
        return;
    // field refers to the settings member itself, so the new colour is kept at once.
    field = int32_t(*chosen);
    kv::setBackColor(button, field);
    RefreshForm();
}

void FrmBINTileDet::cmdAreaCol_Click()
{
    chooseColour(kv::state().Settings.TileAreas, cmdAreaCol);
}

void FrmBINTileDet::CmdAreaColSel_Click()
{
    chooseColour(kv::state().Settings.TileAreas_Selected, CmdAreaColSel);
}

void FrmBINTileDet::cmdPathCol_Click()
{
    chooseColour(kv::state().Settings.TilePaths, cmdPathCol);
}

void FrmBINTileDet::CmdPathColSel_Click()
{
    chooseColour(kv::state().Settings.TilePaths_Selected, CmdPathColSel);
}

void FrmBINTileDet::cmdOK_Click()
{
    // The tile in the set is replaced whole by the working copy.
    kv::state().BinData.set(SelSet).Tiles.at(size_t(SelTile)) = kv::state().WorkingTile;
    // Changed is cleared before close so closeEvent does not ask about discarding changes that
    // were just stored; the listener still learns whether there were any.
    const bool changed = Changed;
    Changed = false;
    emit tileStored(SelSet, SelTile, changed);
    close();
}

bool FrmBINTileDet::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            cmdCancel->click();
            break;
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            cmdZoomin_Click();
            break;
        case Qt::Key_Minus:
            cmdZoomOut_Click();
            break;
        default:
            break;
        }
        // Every key press is consumed, whichever key it was, so the window's controls never
        // receive typed keys; Return, Enter and Escape all act as Cancel.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void FrmBINTileDet::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Becoming active again, as after an edit dialog or another window, reloads the texture and
    // redraws.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        RefreshForm();
}

void FrmBINTileDet::closeEvent(QCloseEvent *event)
{
    // Asks only when Changed, and anything but Yes keeps the window open; after OK, Changed is
    // already false.
    if (Changed
        && kv::dialogs().messageBox(QStringLiteral("You have made some changes. Are you sure you want to discard them?\n"
                                                   "Press Yes to discard them.\nPress No to return to the form."),
                                    kv::MsgButtons::YesNo, kv::MsgIcon::None,
                                    QStringLiteral("Please Confirm")) != kv::MsgAnswer::Yes) {
        event->ignore();
        return;
    }
    event->accept();
    // The editor hidden by open comes back once the close goes ahead.
    if (m_editor)
        m_editor->show();
}
