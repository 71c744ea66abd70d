/*
 * Implements the view-command arithmetic declared in the header: scroll-button steps, stepping the
 * tiles per side, the view size caption, the GO target and the progress bar width. Each function
 * is pure and works only on the values passed in.
 */
#include "editor/viewcommands.h"
#include "core/numtext.h"

#include <algorithm>

namespace kv {

int scrollStepDown(int value, int minimum, int step)
{
    // With minimum 0 and step 20, a value of 25 gives 5, but 19 gives 0 because fewer than 20
    // values are left below it.
    return value > minimum + step - 1 ? value - step : minimum;
}

int scrollStepUp(int value, int maximum, int step)
{
    return value < maximum - step + 1 ? value + step : maximum;
}

std::optional<int16_t> fewerTilesPerSide(int16_t tilesPerSide)
{
    if (tilesPerSide <= kFewestTilesPerSide)
        return std::nullopt;
    // A value above the range is first pulled to 11, so 15 gives 10, while 5 gives 4.
    return int16_t(std::min<int>(tilesPerSide, kMostTilesPerSide + 1) - 1);
}

std::optional<int16_t> moreTilesPerSide(int16_t tilesPerSide)
{
    if (tilesPerSide >= kMostTilesPerSide)
        return std::nullopt;
    // A value below the range is first raised to 1, so 0 or −5 gives 2.
    return int16_t(std::max<int>(tilesPerSide, kFewestTilesPerSide - 1) + 1);
}

QString viewSizeText(int tilesPerSide)
{
    return QStringLiteral("%1 X %1").arg(tilesPerSide);
}

TilePosition goToTarget(const QString &xText, const QString &yText, int32_t mapWidth)
{
    // A map width of 0 or less still gives the range 0 … 0, so std::clamp always gets a lower
    // bound no greater than its upper one.
    const int32_t last = std::max(mapWidth - 1, 0);
    auto coordinate = [last](const QString &text) {
        return std::clamp(toInt32Clamped(leadingNumber(text)), 0, last);
    };
    return {coordinate(xText), coordinate(yText)};
}

float progressWidthTwips(int32_t value, int32_t minimum, int32_t range)
{
    if (range <= 0)
        return 0.0f;
    // The subtraction is done in double, so extreme int32 values cannot overflow.
    const double fraction = (double(value) - double(minimum)) / double(range);
    return float(std::clamp(fraction, 0.0, 1.0) * double(kProgressFullTwips));
}

} // namespace kv
