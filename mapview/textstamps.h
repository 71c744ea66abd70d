#pragma once
#include "mapview/pixelcanvas.h"
#include "mapview/renderoptions.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace kv {

// A text as the map prints it: its measured size (the surface's text width
// and height) and the pixels its glyphs cover, placed from the text's
// top-left corner (glyphs may reach left of or above it).
struct TextStamp {
    int Width = 0;  // pixels
    int Height = 0; // pixels: the font's line height
    MaskStamp Glyphs;
};

// Texts measured and rasterised once per string and font, so a drawing
// stamps them without asking the font machinery again. Needs a
// QGuiApplication.
class TextStampCache {
public:
    // Keeps the stamps while the font stays the same, else drops them.
    void setFont(const RenderFont &font);
    // The elevation text of v ("0" format: the whole number with its sign).
    const TextStamp &number(int16_t v);
    // Stamps made since construction (tests).
    int64_t made() const { return m_made; }

private:
    TextStamp make(const QString &text);

    RenderFont m_font;
    bool m_hasFont = false;
    std::vector<int32_t> m_numberIndex; // by v + 32768: index into m_numbers, −1 when not made
    std::vector<TextStamp> m_numbers;
    int64_t m_made = 0;
};

} // namespace kv
