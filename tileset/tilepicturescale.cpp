/*
 * Converts between picture twips and tile feet with single-precision factors, and reads numbers
 * typed into boxes, first with "." and then with the user's locale.
 */
#include "tileset/tilepicturescale.h"

#include <cmath>
#include <limits>

namespace kv {

TilePictureScale::TilePictureScale(double width, double height)
    : m_width(float(width > 0 ? width : 1)), m_height(float(height > 0 ? height : 1)),
      m_fx(float(kTileFeet / m_width)), m_fy(float(kTileFeet / m_height))
{
}

float TilePictureScale::PicToTileX(float x) const
{
    return x * m_fx;
}

float TilePictureScale::TileToPicX(float feet) const
{
    return feet / m_fx;
}

float TilePictureScale::PicToTileY(float y) const
{
    // The picture's y grows downward, so it is measured from the bottom edge: with a height of
    // 1000 twips, y = 250 gives 750 × 3.28084 ≈ 2460.63 feet.
    return (m_height - y) * m_fy;
}

float TilePictureScale::TileToPicY(float feet) const
{
    return m_height - feet / m_fy;
}

namespace {

std::optional<double> readWhole(const QString &text, QLocale locale)
{
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = locale.toDouble(text, &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace

SingleText readSingleText(const QString &text, const QLocale &locale)
{
    const QString trimmed = text.trimmed();
    // The C locale goes first, so "1.5" is 1.5 even where the comma is decimal; group separators
    // are refused in both, so "1,5" fails there and the user's locale reads it.
    std::optional<double> v = readWhole(trimmed, QLocale::c());
    if (!v)
        v = readWhole(trimmed, locale);
    if (!v)
        return {std::nullopt, kInputErrorText};
    if (!std::isfinite(*v) || std::fabs(*v) > double(std::numeric_limits<float>::max()))
        return {std::nullopt, kOverflowText};
    return {float(*v), {}};
}

} // namespace kv
