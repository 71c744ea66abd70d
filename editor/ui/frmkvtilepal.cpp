#include "editor/ui/frmkvtilepal.h"

#include "core/numtext.h"
#include "core/programstate.h"
#include "core/tileindex.h"
#include "core/ui/coolicon.h"
#include "core/ui/forms.h"
#include "editor/ui/frmkvmain.h"
#include "mapview/texturecache.h"
#include "platform/paths.h"
#include "platform/units.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>

namespace {

// Day textures of one terrain type are few; enough for several types.
constexpr int64_t kTextureBudget = int64_t(32) << 20;

int px(double twips) { return kv::TwipsToPixels(twips, true); }
int py(double twips) { return kv::TwipsToPixels(twips, false); }

QString textureFile(const QString &ddsFolder, const QString &name)
{
    return ddsFolder.isEmpty() ? name : kv::joinPath(ddsFolder, name);
}

// Shown when neither the texture nor "NoTile.jpg" can be read: plainly
// no tile's picture, so it cannot be taken for another tile.
QImage unreadablePicture(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setPen(QPen(Qt::black, 2));
    p.drawRect(QRect(QPoint(0, 0), size).adjusted(1, 1, -1, -1));
    p.drawLine(0, 0, size.width() - 1, size.height() - 1);
    p.drawLine(size.width() - 1, 0, 0, size.height() - 1);
    return picture;
}

// The no-tile button's picture: a struck-through circle.
QPixmap noTileIcon(int side)
{
    QPixmap icon(side, side);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 0, 0), std::max(2, side / 12)));
    const int m = side / 5;
    p.drawEllipse(QRect(m, m, side - 2 * m, side - 2 * m));
    p.drawLine(QPoint(side - m - side / 10, m + side / 10), QPoint(m + side / 10, side - m - side / 10));
    return icon;
}

} // namespace

FrmKVTilePal::FrmKVTilePal(QWidget *parent)
    : QWidget(parent, Qt::Window), m_group(new QButtonGroup(this)),
      m_textures(std::make_unique<kv::TextureCache>(kTextureBudget))
{
    setObjectName(QStringLiteral("FrmKVTilePal"));
    setWindowTitle(QStringLiteral("Tile Palette"));

    // The grid first, so the top bar, scroll bar and status bar stay on top
    // of it when it scrolls up under them.
    Frame1 = new QWidget(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(0, py(kCellTwips), 0, py(kCellTwips));
    Frame1->installEventFilter(this);

    Frame2 = new QFrame(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setAutoFillBackground(true);
    Frame2->setGeometry(0, 0, 0, py(kTopBarTwips));

    Combo1 = new QComboBox(Frame2);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setAccessibleName(QStringLiteral("Terrain type"));
    Combo1->addItems({QStringLiteral("Water"), QStringLiteral("Swamp"), QStringLiteral("Plains"),
                      QStringLiteral("Bush"), QStringLiteral("Thin Forest"), QStringLiteral("Thick Forest"),
                      QStringLiteral("Rocky"), QStringLiteral("Urban")});
    Combo1->setCurrentIndex(0);
    Combo1->move(px(120), py(120));
    Combo1->resize(std::max(Combo1->sizeHint().width(), px(2400)), Combo1->sizeHint().height());

    Command1 = new QPushButton(QStringLiteral("Refresh"), Frame2);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAutoDefault(false);
    Command1->resize(Command1->sizeHint());
    Command1->move(Combo1->geometry().right() + px(120), py(120));
    connect(Command1, &QPushButton::clicked, this, &FrmKVTilePal::Command1_Click);

    VScroll = new QScrollBar(Qt::Vertical, this);
    VScroll->setObjectName(QStringLiteral("VScroll"));
    VScroll->setAccessibleName(QStringLiteral("Tile rows"));
    VScroll->setRange(0, 0);
    VScroll->installEventFilter(this);
    // valueChanged covers both a change and the thumb being dragged.
    connect(VScroll, &QScrollBar::valueChanged, this, &FrmKVTilePal::VScroll_Change);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    m_group->setExclusive(true);
    connect(m_group, &QButtonGroup::idClicked, this, &FrmKVTilePal::Op2_Click);
    QToolButton *none = newCellButton(0);
    none->setIcon(noTileIcon(py(kCellTwips)));
    none->setToolTip(QStringLiteral("No tile"));
    none->setAccessibleName(QStringLiteral("No tile"));
    none->move(0, 0);

    kv::SetIcon(this, QStringLiteral("DEF"), false);
    resize(px(9270), py(6795));
    Form_Resize();

    SelectedPaletteTile = -1;
    Combo1->setCurrentIndex(0);
    none->setChecked(true);
    Refresh_Pal(1);
}

FrmKVTilePal::~FrmKVTilePal()
{
    if (kv::forms().FrmKVTilePal == this)
        kv::forms().FrmKVTilePal = nullptr;
}

QToolButton *FrmKVTilePal::newCellButton(int32_t index)
{
    auto *b = new QToolButton(Frame1);
    b->setObjectName(QStringLiteral("Op2_%1").arg(index));
    b->setCheckable(true);
    b->setFocusPolicy(Qt::NoFocus); // the wheel goes to the palette, not a button
    b->resize(px(kCellTwips), py(kCellTwips));
    b->setIconSize(QSize(px(kCellTwips), py(kCellTwips)) - QSize(8, 8));
    b->installEventFilter(this);
    m_group->addButton(b, index);
    m_buttons[index] = b;
    b->show();
    return b;
}

QAbstractButton *FrmKVTilePal::Op2(int32_t index) const
{
    const auto it = m_buttons.find(index);
    return it == m_buttons.end() ? nullptr : it->second;
}

QImage FrmKVTilePal::tilePicture(int32_t tile) const
{
    const auto it = m_pictures.find(tile);
    return it == m_pictures.end() ? QImage() : it->second;
}

QImage FrmKVTilePal::pictureOf(int32_t tile, QSize size)
{
    const kv::ProgramState &s = kv::state();
    const kv::TileIndexEntry &e = s.TileIndex[std::size_t(tile)];
    const QImage *picture = nullptr;
    if (e.DdsFound == 1)
        picture = m_textures->scaled(textureFile(s.DDSFolder, e.DayDds), kv::TextureKind::Day, size);
    // A texture that cannot be read shows as no tile, never as the tile
    // drawn before it.
    if (!picture)
        picture = m_textures->scaled(kv::noTilePicturePath(kv::AppPath()), kv::TextureKind::NoTile, size);
    return picture ? *picture : unreadablePicture(size);
}

void FrmKVTilePal::Refresh_Pal(int16_t setType)
{
    // The grid is laid out for the window's size now, even when the window
    // has been resized while hidden and not yet told.
    Form_Resize();

    m_shown.clear();
    m_pictures.clear();
    for (auto it = m_buttons.begin(); it != m_buttons.end();) {
        if (it->first == 0) {
            ++it;
            continue;
        }
        m_group->removeButton(it->second);
        delete it->second;
        it = m_buttons.erase(it);
    }

    const double frameWidth = kv::pixelsToTwips(Frame1->width(), true);
    double x = 0, y = 0; // the cell filled last: the no-tile button's at first
    double frameHeight = kCellTwips;
    Frame1->resize(Frame1->width(), py(frameHeight));

    const kv::TileIndex &index = kv::state().TileIndex;
    for (std::size_t n = 0; n < index.size(); ++n) {
        const kv::TileIndexEntry &e = index[n];
        if (e.Name.isEmpty() || e.SetType != setType)
            continue;
        const auto tile = int32_t(n);
        QToolButton *b = newCellButton(tile + 1);
        const QString tip = e.Name + QStringLiteral(" | Tile #:") + QString::number(tile);
        b->setToolTip(tip);
        b->setAccessibleName(tip);
        m_shown.push_back(tile);
        if (x + kCellTwips + kCellTwips > frameWidth) {
            y += kCellTwips;
            x = 0;
            frameHeight += kCellTwips;
            Frame1->resize(Frame1->width(), py(frameHeight));
        } else {
            x += kCellTwips;
        }
        b->move(px(x), py(y));
    }

    m_buttons[0]->setChecked(true);
    Op2_Click(0);

    const QSize cell(px(kCellTwips), py(kCellTwips));
    const kv::FolderListingScope listings; // names in another case: one listing of the DDS folder for all
    m_textures->beginDrawing();
    for (int32_t tile : m_shown) {
        QImage picture = pictureOf(tile, cell);
        m_buttons[tile + 1]->setIcon(QPixmap::fromImage(picture));
        m_pictures[tile] = std::move(picture);
    }

    // A position beyond the new last row is pulled back, which moves the grid.
    VScroll->setRange(0, kv::toInt16Clamped(frameHeight / kCellTwips - 1));
}

void FrmKVTilePal::Op2_Click(int index)
{
    SelectedPaletteTile = index - 1;
}

void FrmKVTilePal::Command1_Click()
{
    Refresh_Pal(kv::toInt16Clamped(kv::TerrainTypeFromIndex(Combo1->currentIndex())));
}

void FrmKVTilePal::VScroll_Change(int value)
{
    // Row 0 shows 1200 twips below the top of the window.
    const auto top = float(1200.0 - double(value) * kCellTwips);
    Frame1->move(0, py(top));
}

void FrmKVTilePal::PaletteWheel(const QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return; // a sideways wheel does not scroll the rows
    const int position = VScroll->value();
    if (delta > 0) { // turned away from the user: up a row
        if (position > VScroll->minimum())
            VScroll->setValue(position - 1);
    } else if (position < VScroll->maximum()) {
        VScroll->setValue(position + 1);
    }
}

void FrmKVTilePal::wheelEvent(QWheelEvent *event)
{
    PaletteWheel(event);
    QWidget::wheelEvent(event);
}

bool FrmKVTilePal::eventFilter(QObject *watched, QEvent *event)
{
    // The grid, its buttons and the scroll bar hand their wheel turns to the
    // palette: one row per turn wherever the mouse is over the grid (the
    // scroll bar would otherwise move by its own steps).
    if (event->type() == QEvent::Wheel) {
        PaletteWheel(static_cast<QWheelEvent *>(event));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void FrmKVTilePal::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void FrmKVTilePal::Form_Resize()
{
    // The scroll bar stands 90 twips in from the right edge; the grid is as
    // wide as the space left of it. Sizes that would be negative in a very
    // small window become 0.
    const int width = this->width();
    const int statusHeight = StatusBar1->sizeHint().height();
    StatusBar1->setGeometry(0, std::max(0, height() - statusHeight), width, statusHeight);
    const int barLeft = std::max(0, px(kv::pixelsToTwips(width, true) - kScrollBarTwips - 90));
    const int barTop = Frame2->height();
    VScroll->setGeometry(barLeft, barTop, px(kScrollBarTwips), std::max(0, StatusBar1->y() - barTop));
    Frame1->resize(barLeft, Frame1->height());
    Frame2->resize(width, Frame2->height());
}

void FrmKVTilePal::closeEvent(QCloseEvent *event)
{
    FrmKVMain *m = kv::forms().FrmKVMain;
    kv::hideOnUserClose(this, event, m ? m->chkShowTile : nullptr);
}
