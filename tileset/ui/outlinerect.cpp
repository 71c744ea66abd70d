/*
 * Draws a two-pixel outline in a 0x00BBGGRR colour and lets mouse events pass through to the
 * widgets beneath.
 */
#include "tileset/ui/outlinerect.h"
#include "platform/colors.h"

#include <QPainter>

OutlineRect::OutlineRect(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void OutlineRect::setColor(int32_t bgr)
{
    m_color = bgr;
    update();
}

void OutlineRect::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(kv::colorFromBgr(uint32_t(m_color)), 2));
    // The one-pixel inset keeps the two-pixel pen within the widget.
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
}
