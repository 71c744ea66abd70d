#pragma once
#include <QImage>
#include <array>
#include <cstdint>

namespace kv {

// What FreeImage_AdjustBrightness(bitmap, percent) does to a channel value:
// taken from FreeImage itself by adjusting a ramp of the 256 values.
using BrightnessLut = std::array<uint8_t, 256>;
BrightnessLut freeImageBrightnessLut(double percent);

bool isIdentity(const BrightnessLut &lut);

// The red, green and blue of every pixel of a 32-bit image through the
// table, in one pass; the fourth byte is left as it is.
void applyBrightness(QImage &image, const BrightnessLut &lut);

} // namespace kv
