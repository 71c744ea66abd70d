#pragma once
// The palette the palette file targets write their seeds from and read over.
#include "colormap/palettefiles.h"

namespace kv::fuzz {

inline Palette samplePalette()
{
    Palette palette{};
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), uint8_t(i * 3)};
    return palette;
}

} // namespace kv::fuzz
