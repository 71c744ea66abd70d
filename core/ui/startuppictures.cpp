/*
 * Paints the start-up window's pictures in code: the banner in a normal and a pressed colouring,
 * the round help link and two 32-pixel button icons. Each function draws into a new pixmap and
 * returns it, so the caller chooses the size of the first two.
 */
#include "core/ui/startuppictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace kv {

QPixmap bannerPicture(QSize size, bool pressed)
{
    // The pixmap starts with undefined contents; the opaque gradient below covers every pixel.
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, pressed ? QColor(150, 60, 30) : QColor(40, 80, 150));
    sky.setColorAt(1, pressed ? QColor(240, 180, 90) : QColor(150, 200, 235));
    p.fillRect(pixmap.rect(), sky);

    QPainterPath ridge;
    // Two joined curves cross the full width, from 85% of the height at the left to 55% at the
    // right, closed along the bottom; on a 400×100 banner they run from y 85 to y 55.
    ridge.moveTo(0, h * 0.85);
    ridge.cubicTo(w * 0.2, h * 0.45, w * 0.35, h * 0.9, w * 0.55, h * 0.6);
    ridge.cubicTo(w * 0.7, h * 0.4, w * 0.85, h * 0.75, w, h * 0.55);
    ridge.lineTo(w, h);
    ridge.lineTo(0, h);
    ridge.closeSubpath();
    p.fillPath(ridge, pressed ? QColor(90, 60, 40) : QColor(70, 120, 60));

    QFont font = p.font();
    font.setBold(true);
    // Letters are 42% of the banner's height, centred in its top 60%.
    font.setPixelSize(int(h * 0.42));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, w, h * 0.6), Qt::AlignCenter, QStringLiteral("Kelvane"));
    return pixmap;
}

QPixmap helpLinkPicture(QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The one-pixel inset keeps the antialiased edge inside the pixmap.
    const QRectF circle = QRectF(pixmap.rect()).adjusted(1, 1, -1, -1);
    p.setBrush(QColor(40, 110, 200));
    p.setPen(Qt::NoPen);
    p.drawEllipse(circle);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(int(size.height() * 0.7));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(circle, Qt::AlignCenter, QStringLiteral("?"));
    return pixmap;
}

QIcon browseIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(150, 110, 20), 1.5));
    p.setBrush(QColor(240, 200, 80));
    QPainterPath folder;
    folder.moveTo(3, 8);
    folder.lineTo(12, 8);
    folder.lineTo(15, 11);
    folder.lineTo(29, 11);
    folder.lineTo(29, 27);
    folder.lineTo(3, 27);
    folder.closeSubpath();
    p.drawPath(folder);
    return QIcon(pixmap);
}

QIcon loadTheaterIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 150, 60));
    QPainterPath arrow;
    arrow.moveTo(6, 4);
    arrow.lineTo(28, 16);
    arrow.lineTo(6, 28);
    arrow.closeSubpath();
    p.drawPath(arrow);
    return QIcon(pixmap);
}

} // namespace kv
