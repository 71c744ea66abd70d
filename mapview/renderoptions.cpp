#include "mapview/renderoptions.h"

#include <algorithm>

namespace kv {

QFont toQFont(const RenderFont &font)
{
    QFont f(font.Name);
    // A size of 0 or less, or beyond any sensible font, falls back or is
    // held to what a map cell can show.
    const double size = font.Size > 0 ? std::min(double(font.Size), 500.0) : 10.0;
    f.setPointSizeF(size);
    f.setBold(font.Bold);
    f.setItalic(font.Italic);
    f.setUnderline(font.Underline);
    f.setStrikeOut(font.Strike);
    // The map is drawn without smoothing, text included, so a number looks
    // the same wherever it is stamped.
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferMatch));
    return f;
}

} // namespace kv
