#include "tileset/ui/tilepicture.h"
#include "platform/units.h"
#include "tileset/ui/frmbintiledet.h"

#include <QMouseEvent>
#include <QPainter>

TilePicture::TilePicture(FrmBINTileDet *owner) : QWidget(owner), m_owner(owner)
{
    setObjectName(QStringLiteral("TilePic"));
    setAccessibleName(QStringLiteral("Tile picture"));
    setMouseTracking(true);
}

void TilePicture::setBackground(const QImage &picture)
{
    m_background = picture;
    update();
}

void TilePicture::clear()
{
    m_circles.clear();
    m_lines.clear();
    update();
}

void TilePicture::drawCircle(const Circle &circle)
{
    m_circles.push_back(circle);
    update();
}

void TilePicture::drawLine(const Line &line)
{
    m_lines.push_back(line);
    update();
}

void TilePicture::paint(QPainter &painter) const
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
    painter.setPen(QPen(Qt::black, 1));
    if (Line1.Visible)
        painter.drawLine(Line1.From, Line1.To);
    if (Shape1.Visible)
        painter.drawEllipse(Shape1.Bounds);
}

QImage TilePicture::rendered() const
{
    QImage image(size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    paint(painter);
    return image;
}

void TilePicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter);
}

namespace {

float twipsX(const QPointF &p)
{
    return float(p.x() * kv::twipsPerPixelX());
}

float twipsY(const QPointF &p)
{
    return float(p.y() * kv::twipsPerPixelY());
}

} // namespace

void TilePicture::mousePressEvent(QMouseEvent *event)
{
    m_owner->TilePic_MouseDown(event->button(), event->modifiers(), twipsX(event->position()), twipsY(event->position()));
}

void TilePicture::mouseMoveEvent(QMouseEvent *event)
{
    m_owner->TilePic_MouseMove(event->modifiers(), twipsX(event->position()), twipsY(event->position()));
}

void TilePicture::mouseReleaseEvent(QMouseEvent *event)
{
    m_owner->TilePic_MouseUp(event->button(), twipsX(event->position()), twipsY(event->position()));
}
