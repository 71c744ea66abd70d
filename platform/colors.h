#pragma once
#include <QColor>
#include <cstdint>

namespace kv {

// The program keeps colours as 0x00BBGGRR (red in the low byte), as its
// settings file and drawing calls store them; Qt wants a QColor. The high
// byte is not a colour channel and is ignored.
inline QColor colorFromBgr(uint32_t bgr)
{
    return QColor(int(bgr & 0xFFu), int((bgr >> 8) & 0xFFu), int((bgr >> 16) & 0xFFu));
}

inline uint32_t bgrFromColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return uint32_t(rgb.red()) | (uint32_t(rgb.green()) << 8) | (uint32_t(rgb.blue()) << 16);
}

} // namespace kv
