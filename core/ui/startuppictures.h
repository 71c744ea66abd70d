#pragma once
#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace kv {

// The start-up window's pictures, drawn in code at the size asked for.
QPixmap bannerPicture(QSize size, bool pressed);
QPixmap helpLinkPicture(QSize size);
QIcon browseIcon();
QIcon loadTheaterIcon();

} // namespace kv
