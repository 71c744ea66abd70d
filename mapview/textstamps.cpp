/*
 * Keeps the elevation numbers ready to stamp for one font. setFont empties the cache only when the
 * font really changes. number() finds each 16-bit value's slot in a 65536-entry index and builds
 * the stamp on its first request. make() measures the text with the map font, draws it without
 * smoothing into a padded transparent picture and keeps only the covered pixels as a 0/1 mask.
 */
#include "mapview/textstamps.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace kv {

void TextStampCache::setFont(const RenderFont &font)
{
    if (m_hasFont && font == m_font)
        return;
    m_font = font;
    m_hasFont = true;
    // One slot per possible int16_t value, all set to −1, so every number is built again under the
    // new font the first time it is asked for.
    m_numberIndex.assign(65536, -1);
    m_numbers.clear();
}

const TextStamp &TextStampCache::number(int16_t v)
{
    // A number asked for before any setFont finds the index empty and builds it for the default
    // RenderFont.
    if (m_numberIndex.empty())
        setFont(m_font);
    // Shifting by 32768 maps the signed range onto the slots: −32768 goes to slot 0, 0 to 32768
    // and 32767 to 65535.
    int32_t &slot = m_numberIndex[std::size_t(int32_t(v) + 32768)];
    if (slot < 0) {
        m_numbers.push_back(make(QString::number(v)));
        slot = int32_t(m_numbers.size() - 1);
    }
    return m_numbers[std::size_t(slot)];
}

TextStamp TextStampCache::make(const QString &text)
{
    ++m_made;
    TextStamp stamp;
    const QFont font = toQFont(m_font);
    // Measured against a 96 dpi picture, the resolution the map is drawn at.
    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    const QFontMetrics metrics(font, &probe);
    stamp.Width = metrics.horizontalAdvance(text);
    stamp.Height = metrics.height();
    if (text.isEmpty())
        return stamp;

    // Glyphs may reach beyond the advance and the line (italics, accents):
    // leave them room on every side.
    const int pad = std::max(4, stamp.Height);
    QImage glyphs(stamp.Width + 2 * pad, stamp.Height + 2 * pad, QImage::Format_ARGB32_Premultiplied);
    glyphs.fill(Qt::transparent);
    {
        QPainter painter(&glyphs);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(pad, pad + metrics.ascent(), text);
    }
    // Keep only the rows and columns the glyphs cover.
    int x0 = glyphs.width(), x1 = 0, y0 = glyphs.height(), y1 = 0;
    for (int y = 0; y < glyphs.height(); ++y) {
        const auto *p = reinterpret_cast<const uint32_t *>(glyphs.constScanLine(y));
        for (int x = 0; x < glyphs.width(); ++x)
            if (qAlpha(p[x]) >= 128) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x + 1);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y + 1);
            }
    }
    // No covered pixel (for example a text of spaces): the stamp keeps its measured size but gets
    // an empty mask.
    if (x0 >= x1)
        return stamp;
    // The mask width is rounded up to the next multiple of kStampStep, and the extra columns stay
    // 0.
    const int width = (x1 - x0 + kStampStep - 1) / kStampStep * kStampStep;
    // Subtracting pad puts the bounds relative to the text's top-left corner, so a glyph reaching
    // left or above gives a negative x or y.
    stamp.Glyphs.Bounds = {x0 - pad, y0 - pad, width, y1 - y0};
    stamp.Glyphs.Mask.assign(std::size_t(width) * std::size_t(y1 - y0), 0);
    for (int y = y0; y < y1; ++y) {
        const auto *p = reinterpret_cast<const uint32_t *>(glyphs.constScanLine(y));
        for (int x = x0; x < x1; ++x)
            stamp.Glyphs.Mask[std::size_t(y - y0) * std::size_t(width) + std::size_t(x - x0)] =
                qAlpha(p[x]) >= 128 ? 1 : 0;
    }
    return stamp;
}

} // namespace kv
