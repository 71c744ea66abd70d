/*
 * Draws the program's only icon group in code and gives it to windows. programIcon accepts just
 * the name "DEF", in any case, and paints the same hill picture twice through defPicture: once at
 * the style's large icon size and once at its small one. SetIcon builds that icon and sets it on
 * the window. When asked, it first sets it on the window's top-most parent and on the application.
 */
#include "core/ui/coolicon.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <QWidget>

namespace kv {

namespace {

// Falls back when there is no application style or the style reports zero or a negative size, so a
// picture is never drawn at size 0.
int styleMetric(QStyle::PixelMetric metric, int fallback)
{
    const QStyle *style = QApplication::style();
    const int size = style ? style->pixelMetric(metric) : 0;
    return size > 0 ? size : fallback;
}

// The "DEF" picture: a green hill under a blue sky, drawn at any size so it
// stays sharp at the small and the large icon size.
QPixmap defPicture(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;

    QLinearGradient sky(0, 0, 0, s);
    sky.setColorAt(0, QColor(70, 130, 210));
    sky.setColorAt(1, QColor(170, 210, 240));
    painter.setPen(Qt::NoPen);
    painter.setBrush(sky);
    painter.drawRoundedRect(QRectF(0, 0, s, s), s / 8, s / 8);

    QPainterPath hills;
    // The outline is given in fractions of s, so the hill keeps its shape at every size. At s = 32
    // the first peak sits at (11.2, 11.2).
    hills.moveTo(0, s * 0.80);
    hills.lineTo(s * 0.35, s * 0.35);
    hills.lineTo(s * 0.55, s * 0.60);
    hills.lineTo(s * 0.72, s * 0.45);
    hills.lineTo(s, s * 0.78);
    hills.lineTo(s, s);
    hills.lineTo(0, s);
    hills.closeSubpath();
    // Clips to the same rounded frame as the sky, so the hills do not stick out past its rounded
    // corners.
    painter.setClipPath([&] {
        QPainterPath frame;
        frame.addRoundedRect(QRectF(0, 0, s, s), s / 8, s / 8);
        return frame;
    }());
    painter.setBrush(QColor(60, 140, 60));
    painter.drawPath(hills);
    painter.setBrush(QColor(40, 90, 40));
    // A darker strip over the bottom 12 percent, from y 28.16 to 32 at s = 32.
    painter.drawRect(QRectF(0, s * 0.88, s, s * 0.12));
    return pixmap;
}

} // namespace

QIcon programIcon(const QString &resourceName)
{
    if (resourceName.compare(QLatin1String("DEF"), Qt::CaseInsensitive) != 0)
        return {};
    QIcon icon;
    // Both sizes go into one QIcon, which picks the pixmap nearest to the size asked for.
    icon.addPixmap(defPicture(styleMetric(QStyle::PM_LargeIconSize, 32)));
    icon.addPixmap(defPicture(styleMetric(QStyle::PM_SmallIconSize, 16)));
    return icon;
}

void SetIcon(QWidget *window, const QString &resourceName, bool alsoTopOwner)
{
    if (!window)
        return;
    const QIcon icon = programIcon(resourceName);
    if (icon.isNull())
        return;
    if (alsoTopOwner) {
        QWidget *owner = window;
        // Follows parentWidget up to the widget that has no parent.
        while (owner->parentWidget())
            owner = owner->parentWidget();
        QApplication::setWindowIcon(icon);
        owner->setWindowIcon(icon);
    }
    window->setWindowIcon(icon);
}

} // namespace kv
