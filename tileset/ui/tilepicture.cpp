/*
 * Holds one pixmap and repaints it from the top-left corner whenever it is replaced.
 */
#include "tileset/ui/tilepicture.h"

#include <QPainter>

TilePicture::TilePicture(QWidget *parent) : QWidget(parent) {}

void TilePicture::setPixmap(const QPixmap &pixmap)
{
    m_pixmap = pixmap;
    update();
}

void TilePicture::paintEvent(QPaintEvent *)
{
    QPainter(this).drawPixmap(0, 0, m_pixmap);
}
