/*
 * Converts window geometry between twips and pixels with a dots-per-inch value per axis: one
 * pinned by setScreenDpi, else the primary screen's logical DPI, else 96. Each conversion scales
 * by 1440 / dpi, then rounds and clamps the result into int's range.
 */
#include "platform/units.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kv {

namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr double kDefaultDpi = 96.0;

double g_dpiX = 0.0;
double g_dpiY = 0.0;

double screenDpi(bool horizontal)
{
    const double pinned = horizontal ? g_dpiX : g_dpiY;
    if (pinned > 0.0)
        return pinned;
    // Screens are asked only when the application object is a QGuiApplication; with a core-only
    // application or none, 96 dpi is used.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            const double dpi = horizontal ? screen->logicalDotsPerInchX()
                                          : screen->logicalDotsPerInchY();
            if (dpi > 0.0)
                return dpi;
        }
    }
    return kDefaultDpi;
}

double twipsPerPixel(bool horizontal)
{
    return kTwipsPerInch / screenDpi(horizontal);
}

int clampToInt(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    // Casting a double beyond int's range to int is undefined, so the value is clamped first; NaN
    // is handled above.
    return int(std::clamp(value, lo, hi));
}

// Halves to the even neighbour: std::nearbyint in the default rounding mode
// (the same rule as the rest of the program's rounding).
int roundToEven(double value)
{
    return clampToInt(std::nearbyint(value));
}

} // namespace

double twipsPerPixelX()
{
    return twipsPerPixel(true);
}

double twipsPerPixelY()
{
    return twipsPerPixel(false);
}

void setScreenDpi(double dpiX, double dpiY)
{
    g_dpiX = dpiX > 0.0 ? dpiX : 0.0;
    g_dpiY = dpiY > 0.0 ? dpiY : 0.0;
}

int TwipsToPixels(double twips, bool horizontal)
{
    // At 96 dpi, 228 twips is 15.2 pixels and ceil gives 16.
    return clampToInt(std::ceil(twips / twipsPerPixel(horizontal)));
}

int twipsToPixelsRounded(double twips, bool horizontal)
{
    return roundToEven(twips / twipsPerPixel(horizontal));
}

int pixelsToTwips(double pixels, bool horizontal)
{
    return roundToEven(pixels * twipsPerPixel(horizontal));
}

} // namespace kv
