// The map window: its controls, layout, view origin, scroll bars, wheel,
// keys and the map editor's window switches.
#include "mapview/ui/frmkvmap.h"
#include "mapview/ui/frmkvmap_p.h"

#include "core/numtext.h"
#include "core/settings.h"
#include "core/ui/coolicon.h"
#include "core/ui/forms.h"
#include "core/ui/module1.h"
#include "editor/ui/frmkvfeatures.h"
#include "editor/ui/frmkvmain.h"
#include "editor/ui/frmkvsearchresults.h"
#include "editor/ui/progressbar.h"
#include "editor/ui/frmkvtilepal.h"
#include "mapview/ui/frmkvtheaterpreview.h"
#include "platform/units.h"

#include <QAbstractSlider>
#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

namespace {

// The scroll bars' designed thickness.
constexpr double kScrollBarTwips = 255.0;
// One notch of a mouse wheel.
constexpr int kWheelNotch = 120;
// Tile widths of the main control window's list, by index.
constexpr int32_t kTileWidths[] = {16, 32, 64, 128, 256, 512};

QString number(int64_t v)
{
    return QString::number(v);
}

} // namespace

// --- PicShow ---------------------------------------------------------------

namespace kv::mapwindow {

MapPicture::MapPicture(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void MapPicture::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void MapPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_image.isNull())
        p.fillRect(rect(), palette().window());
    else
        p.drawImage(0, 0, m_image);
}

// --- shared helpers ----------------------------------------------------------

FrmKVMain *mainWindow()
{
    return forms().FrmKVMain;
}

void setMainText(const char *name, const QString &text)
{
    FrmKVMain *m = mainWindow();
    if (!m)
        return;
    QWidget *w = m->findChild<QWidget *>(QLatin1String(name));
    if (auto *label = qobject_cast<QLabel *>(w))
        label->setText(text);
    else if (auto *box = qobject_cast<QLineEdit *>(w))
        box->setText(text);
}

void showProgressBar(bool visible)
{
    if (visible)
        kv::startBar(0, 100);
    else
        kv::endBar();
}

void startProgress()
{
    kv::startBar(0, 100);
}

int64_t level0Element(int32_t x0, int32_t y0)
{
    const ProgramState &s = state();
    const int64_t side = 4 * int64_t(s.MapWidth);
    if (side <= 0 || int64_t(s.L0ElvArr.size()) != side * side)
        return -1;
    if (x0 < 1 || y0 < 1 || x0 > side || y0 > side)
        return -1;
    return (int64_t(y0) - 1) * side + (int64_t(x0) - 1);
}

} // namespace kv::mapwindow

using namespace kv::mapwindow;

// The saved view size, shown on the main control window. A size outside
// the list's 2 to 10 is no saved size, so the window's own stays.
static void takeSavedGridSize(int16_t &tilesPerSide)
{
    const int16_t gridSize = kv::state().Settings.Grid_Size;
    if (gridSize >= 2 && gridSize <= 10)
        tilesPerSide = gridSize;
    setMainText("Label2", number(tilesPerSide) + QStringLiteral(" X ") + number(tilesPerSide));
}

// --- window ----------------------------------------------------------------

FrmKVMap::FrmKVMap(QWidget *parent) : QWidget(parent, Qt::Window), d(std::make_unique<Impl>())
{
    setObjectName(QStringLiteral("FrmKVMap"));
    createControls();
    Form_Load();
}

FrmKVMap::~FrmKVMap() = default;

void FrmKVMap::createControls()
{
    auto *picture = new MapPicture(this);
    picture->setObjectName(QStringLiteral("PicShow"));
    picture->setAccessibleName(QStringLiteral("Map"));
    picture->setMouseTracking(true);
    picture->installEventFilter(this);
    PicShow = picture;

    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    HScroll1->setAccessibleName(QStringLiteral("Scroll east and west"));
    HScroll1->installEventFilter(this);
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    VScroll1->setAccessibleName(QStringLiteral("Scroll north and south"));
    VScroll1->installEventFilter(this);
    for (QScrollBar *bar : {HScroll1, VScroll1}) {
        bar->setRange(0, 0);
        bar->setSingleStep(1);
    }
    connect(HScroll1, &QScrollBar::valueChanged, this, &FrmKVMap::HScroll1_Change);
    connect(VScroll1, &QScrollBar::valueChanged, this, &FrmKVMap::VScroll1_Change);

    mnupup1 = new QMenu(this);
    mnupup1->setObjectName(QStringLiteral("mnupup1"));
    mnuTileProperties = mnupup1->addAction(QStringLiteral("Tile's Properties"));
    mnuTileProperties->setObjectName(QStringLiteral("mnuTileProperties"));
    sep1 = mnupup1->addSeparator();
    sep1->setObjectName(QStringLiteral("sep1"));
    mnuLocInBIN = mnupup1->addAction(QStringLiteral("Locate Tile in BIN Editor"));
    mnuLocInBIN->setObjectName(QStringLiteral("mnuLocInBIN"));
    mnuLocColMAP = mnupup1->addAction(QStringLiteral("Locate tile's Palette Color in MAP"));
    mnuLocColMAP->setObjectName(QStringLiteral("mnuLocColMAP"));
    connect(mnuTileProperties, &QAction::triggered, this, &FrmKVMap::mnuTileProperties_Click);
    connect(mnuLocInBIN, &QAction::triggered, this, &FrmKVMap::mnuLocInBIN_Click);
    connect(mnuLocColMAP, &QAction::triggered, this, &FrmKVMap::mnuLocColMAP_Click);
}

void FrmKVMap::Form_Load()
{
    kv::SetIcon(this, QStringLiteral("DEF"), false);

    // The window may be made before the settings are read.
    takeSavedGridSize(TilesPerSide);

    setWindowTitle(kv::state().LFilename);
    InitForm();

    Busy = 0;
    PickExportStart = 0;
    PickExportEnd = 0;
    PickImport = 0;
    ShowGrid = 0;
    ShowExpArea = 0;
    ShowHeights = 0;
    ShowSegments = 0;
    ExportX1 = ExportY1 = ExportX2 = ExportY2 = -1;

    d->ToolTip.Create(this);
    d->ToolTip.setDelayTime(2, 120000);
    d->ToolTip.setMaxTipWidth(240);
    d->ToolTip.AddTool(PicShow, QString());

    ShiftDown = 0;
}

float FrmKVMap::Image1Width() const
{
    return d->Layout.CellWidth;
}

float FrmKVMap::Image1Height() const
{
    return d->Layout.CellHeight;
}

QImage FrmKVMap::PicShowImage() const
{
    return static_cast<const MapPicture *>(PicShow)->image();
}

QString FrmKVMap::PicShowToolText() const
{
    return d->ToolTip.ToolText(PicShow);
}

// --- layout and view -----------------------------------------------------------

void FrmKVMap::LoadImageControls(int16_t zoom)
{
    const int32_t mapWidth = kv::state().MapWidth;
    if (TileWidth == 0 || mapWidth == 0)
        return;
    kv::MapView view;
    view.Zoom = zoom;
    view.TilesPerSide = TilesPerSide;
    view.TileWidth = TileWidth;
    view.TwipsPerPixelX = kv::twipsPerPixelX();
    view.TwipsPerPixelY = kv::twipsPerPixelY();
    d->Layout = kv::mapWindowLayout(view, mapWidth);
    const kv::MapWindowLayout &l = d->Layout;

    const int w = std::max(0, kv::twipsToPixelsRounded(l.PictureWidth, true));
    const int h = std::max(0, kv::twipsToPixelsRounded(l.PictureHeight, false));
    const int barW = kv::TwipsToPixels(kScrollBarTwips, true);
    const int barH = kv::TwipsToPixels(kScrollBarTwips, false);
    PicShow->setGeometry(0, 0, w, h);
    HScroll1->setGeometry(0, h, w, barH);
    VScroll1->setGeometry(w, 0, barW, h);
    // The client area holds the picture and the two bars; the frame is the
    // window system's.
    kv::fixWindowSize(this, QSize(w + barW, h + barH));
    // A larger view grows the window to the right and down: on a small
    // screen its scroll bars would end up beyond the screen's edge.
    Module1::KeepOnScreen(this);

    HScroll1->setRange(l.HScrollMin, l.HScrollMax);
    HScroll1->setPageStep(l.PageStep);
    VScroll1->setRange(l.VScrollMin, l.VScrollMax);
    VScroll1->setPageStep(l.PageStep);
}

void FrmKVMap::InitForm()
{
    kv::ProgramState &s = kv::state();
    if (s.MapWidth == 0)
        return;
    setWindowTitle(s.LFilename);

    // Zoom and tile size through the main control window's controls, whose
    // handlers set them; taken here too, so the view never depends on a
    // handler running (it does not when the value is already there).
    FrmKVMain *m = mainWindow();
    if (auto *zoomScroll = m ? m->findChild<QAbstractSlider *>(QStringLiteral("ZoomScroll")) : nullptr) {
        zoomScroll->setValue(s.Settings.Zoom);
        Zoom = int16_t(zoomScroll->value());
    } else if (s.Settings.Zoom >= 1) {
        Zoom = s.Settings.Zoom;
    }
    setMainText("Label1", number(Zoom));
    // A saved entry outside the list (a hand-edited file) would leave the
    // view without a tile width: the default entry stands in, and the
    // settings keep the correction.
    if (s.Settings.Tile_Size < 0 || s.Settings.Tile_Size >= int(std::size(kTileWidths)))
        s.Settings.Tile_Size = kv::DefaultSettingsFileContent().Settings.Tile_Size;
    const int tileSize = s.Settings.Tile_Size;
    TileWidth = kTileWidths[tileSize];
    if (auto *list = m ? m->findChild<QComboBox *>(QStringLiteral("ComTileWidth")) : nullptr) {
        list->setCurrentIndex(tileSize);
        if (const double listed = kv::leadingNumber(list->currentText()); listed >= 1 && listed <= 4096)
            TileWidth = int32_t(listed);
    }
    // The window was made before the settings were read: the view size is
    // taken again with the rest of the saved view.
    takeSavedGridSize(TilesPerSide);

    LoadImageControls(Zoom);

    // A saved origin outside this map (another theater's, or a hand-edited
    // file) is pulled onto it at both ends; the settings keep the correction.
    kv::clampViewOrigin(s.Settings.X, s.Settings.Y, s.MapWidth);
    s.ViewOriginX = s.Settings.X;
    s.ViewOriginY = s.Settings.Y;
    HScroll1->setValue(s.ViewOriginX);
    VScroll1->setValue(-s.ViewOriginY);
    setMainText("LabelX", number(s.ViewOriginX));
    setMainText("LabelY", number(s.ViewOriginY));
}

void FrmKVMap::HScroll1_Change()
{
    kv::ProgramState &s = kv::state();
    s.ViewOriginX = HScroll1->value();
    s.Settings.X = s.ViewOriginX;
    if (!s.StartingUp && !Busy)
        RefreshPicArray(Zoom);
    setMainText("LabelX", number(s.ViewOriginX));
}

void FrmKVMap::VScroll1_Change()
{
    kv::ProgramState &s = kv::state();
    s.ViewOriginY = -VScroll1->value();
    s.Settings.Y = s.ViewOriginY;
    if (!s.StartingUp && !Busy)
        RefreshPicArray(Zoom);
    setMainText("LabelY", number(s.ViewOriginY));
}

void FrmKVMap::moveViewTo(int32_t x, int32_t y)
{
    Busy = -1;
    HScroll1->setValue(x);
    VScroll1->setValue(-y);
    QCoreApplication::processEvents();
    Busy = 0;
    RefreshPicArray(Zoom);
}

// --- wheel and keys ------------------------------------------------------------

void FrmKVMap::wheelEvent(QWheelEvent *event)
{
    MapWheel(event);
    event->accept();
}

bool FrmKVMap::eventFilter(QObject *watched, QEvent *event)
{
    // The whole window scrolls the map with the wheel, the bars included,
    // and only by the map's own steps.
    if (event->type() == QEvent::Wheel && (watched == PicShow || watched == HScroll1 || watched == VScroll1)) {
        MapWheel(static_cast<QWheelEvent *>(event));
        return true;
    }
    if (watched == PicShow) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *e = static_cast<QMouseEvent *>(event);
            PicShow_MouseDown(e->button(), float(e->position().x() * kv::twipsPerPixelX()),
                              float(e->position().y() * kv::twipsPerPixelY()));
            return true;
        }
        case QEvent::MouseMove: {
            auto *e = static_cast<QMouseEvent *>(event);
            PicShow_MouseMove(float(e->position().x() * kv::twipsPerPixelX()),
                              float(e->position().y() * kv::twipsPerPixelY()));
            return false;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FrmKVMap::MapWheel(const QWheelEvent *event)
{
    const QPoint angle = event->angleDelta();
    bool horizontal = ShiftDown || event->modifiers().testFlag(Qt::ShiftModifier);
    int delta = angle.y();
    if (delta == 0) {
        // Shift+wheel arrives as a horizontal turn on some systems, and so
        // does a tilting wheel.
        delta = angle.x();
        horizontal = true;
    }
    if (delta == 0)
        return;
    // A notch is one step; smaller deltas of fine wheels add up to one.
    if ((d->WheelRemainder > 0) != (delta > 0))
        d->WheelRemainder = 0;
    d->WheelRemainder += delta;
    while (std::abs(d->WheelRemainder) >= kWheelNotch) {
        WheelDirection = d->WheelRemainder > 0 ? -1 : 0;
        d->WheelRemainder -= d->WheelRemainder > 0 ? kWheelNotch : -kWheelNotch;
        scrollByWheel(horizontal ? HScroll1 : VScroll1);
    }
}

void FrmKVMap::scrollByWheel(QScrollBar *bar)
{
    const int step = Zoom;
    const int value = bar->value();
    if (WheelDirection == 0)
        bar->setValue(value <= bar->maximum() - step ? value + step : bar->maximum());
    else
        bar->setValue(value >= bar->minimum() + step ? value - step : bar->minimum());
}

void FrmKVMap::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Shift)
        ShiftDown = -1;
    QWidget::keyPressEvent(event);
}

void FrmKVMap::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Shift)
        ShiftDown = 0;
    QWidget::keyReleaseEvent(event);
}

// --- window switches and closing -------------------------------------------------

void FrmKVMap::RestoreChildWindows()
{
    kv::Forms &f = kv::forms();
    FrmKVMain *m = f.FrmKVMain;
    if (!m || !m->isVisible())
        return;
    const auto apply = [](QCheckBox *box, QWidget *window) {
        if (box && window)
            window->setVisible(box->isChecked());
    };
    apply(m->chkShowMain, this);
    apply(m->chkShowFeatures, f.FrmKVFeatures);
    apply(m->chkShowTile, f.FrmKVTilePal);
    apply(m->chkShowTheater, f.FrmKVTheaterPreview);
    apply(m->chkShowResults, f.frmKVSearchResults);

    const auto flag = [](const QCheckBox *box) -> int16_t { return box && box->isChecked() ? -1 : 0; };
    ShowExpArea = flag(m->chkShowExport);
    ShowSegments = flag(m->chkShowSegments);
    ShowGrid = flag(m->chkShowGrid);
    ShowHeights = flag(m->chkShowHeights);
}

void FrmKVMap::closeEvent(QCloseEvent *event)
{
    // The user's close hides the window and unticks its switch; the window
    // keeps its state.
    FrmKVMain *m = mainWindow();
    kv::hideOnUserClose(this, event, m ? m->chkShowMain : nullptr);
}
