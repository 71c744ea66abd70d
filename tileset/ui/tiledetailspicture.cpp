/*
 * Keeps a background image plus circle and line overlays that pile up until clear(), repainting
 * after each change, and forwards mouse presses, moves and releases to the owning tile details
 * window with positions in twips. One paint routine serves both the screen and rendered(), so the
 * returned image matches what is shown.
 */
#include "tileset/ui/tiledetailspicture.h"
#include "platform/units.h"
#include "tileset/ui/frmbintiledet.h"

#include <QMouseEvent>
#include <QPainter>

TileDetailsPicture::TileDetailsPicture(FrmBINTileDet *owner) : QWidget(owner), m_owner(owner)
{
    setObjectName(QStringLiteral("TilePic"));
    setAccessibleName(QStringLiteral("Tile picture"));
    // Tracking delivers move events with no button held, so the owner also sees plain hovering.
    setMouseTracking(true);
}

void TileDetailsPicture::setBackground(const QImage &picture)
{
    m_background = picture;
    update();
}

void TileDetailsPicture::clear()
{
    m_circles.clear();
    m_lines.clear();
    update();
}

void TileDetailsPicture::drawCircle(const Circle &circle)
{
    m_circles.push_back(circle);
    update();
}

void TileDetailsPicture::drawLine(const Line &line)
{
    m_lines.push_back(line);
    update();
}

void TileDetailsPicture::paint(QPainter &painter) const
{
    painter.drawImage(0, 0, m_background);
    painter.setBrush(Qt::NoBrush);
    for (const Circle &c : m_circles) {
        painter.setPen(QPen(c.Colour, 1));
        painter.drawEllipse(c.Centre, c.Radius, c.Radius);
    }
    for (const Line &l : m_lines) {
        painter.setPen(QPen(l.Colour, l.Width, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(l.Segment);
    }
    // The rubber band is painted last, in black, so it stays above every overlay.
    painter.setPen(QPen(Qt::black, 1));
    if (Line1.Visible)
        painter.drawLine(Line1.From, Line1.To);
    if (Shape1.Visible)
        painter.drawEllipse(Shape1.Bounds);
}

QImage TileDetailsPicture::rendered() const
{
    QImage image(size(), QImage::Format_RGB32);
    // White shows wherever the background is smaller than the widget.
    image.fill(Qt::white);
    QPainter painter(&image);
    paint(painter);
    return image;
}

void TileDetailsPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter);
}

namespace {

// Converts a pixel position to twips, the unit the owner's mouse handlers take; at 15 twips per
// pixel, x = 10 becomes 150.
float twipsX(const QPointF &p)
{
    return float(p.x() * kv::twipsPerPixelX());
}

float twipsY(const QPointF &p)
{
    return float(p.y() * kv::twipsPerPixelY());
}

} // namespace

void TileDetailsPicture::mousePressEvent(QMouseEvent *event)
{
    m_owner->TilePic_MouseDown(event->button(), event->modifiers(), twipsX(event->position()), twipsY(event->position()));
}

void TileDetailsPicture::mouseMoveEvent(QMouseEvent *event)
{
    m_owner->TilePic_MouseMove(event->modifiers(), twipsX(event->position()), twipsY(event->position()));
}

void TileDetailsPicture::mouseReleaseEvent(QMouseEvent *event)
{
    m_owner->TilePic_MouseUp(event->button(), twipsX(event->position()), twipsY(event->position()));
}
