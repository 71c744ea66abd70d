/*
 * Builds a 256-entry table by running FreeImage's brightness adjustment over a one-row grey ramp,
 * then applies that table to each colour channel of a 32-bit QImage. When the ramp cannot be
 * allocated or adjusted, the table returned stays the identity.
 */
#include "mapview/brightnesslut.h"

#include <FreeImage.h>
#include <memory>

namespace kv {

BrightnessLut freeImageBrightnessLut(double percent)
{
    BrightnessLut lut{};
    for (int i = 0; i < 256; ++i)
        lut[std::size_t(i)] = uint8_t(i);
    std::unique_ptr<FIBITMAP, decltype(&FreeImage_Unload)> ramp(FreeImage_Allocate(256, 1, 24), &FreeImage_Unload);
    if (!ramp)
        return lut;
    BYTE *row = FreeImage_GetScanLine(ramp.get(), 0);
    for (int i = 0; i < 256; ++i)
        row[3 * i + FI_RGBA_RED] = row[3 * i + FI_RGBA_GREEN] = row[3 * i + FI_RGBA_BLUE] = BYTE(i);
    if (!FreeImage_AdjustBrightness(ramp.get(), percent))
        return lut;
    for (int i = 0; i < 256; ++i)
        lut[std::size_t(i)] = row[3 * i + FI_RGBA_GREEN];
    return lut;
}

bool isIdentity(const BrightnessLut &lut)
{
    for (int i = 0; i < 256; ++i)
        if (lut[std::size_t(i)] != i)
            return false;
    return true;
}

void applyBrightness(QImage &image, const BrightnessLut &lut)
{
    // Images of any other depth are returned unchanged.
    if (image.depth() != 32)
        return;
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        auto *p = reinterpret_cast<uint32_t *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const uint32_t c = p[x];
            // Each of the three low bytes is looked up on its own and the top byte is kept. With a
            // table taking 100 to 120, 0xFF646464 becomes 0xFF787878.
            p[x] = (c & 0xFF000000u) | (uint32_t(lut[(c >> 16) & 0xFF]) << 16)
                   | (uint32_t(lut[(c >> 8) & 0xFF]) << 8) | uint32_t(lut[c & 0xFF]);
        }
    }
}

} // namespace kv
