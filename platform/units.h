#pragma once

namespace kv {

// Window geometry is kept in twips (1/1440 inch) and drawn in pixels. The
// screen's resolution is the primary screen's logical DPI when a
// QGuiApplication with a screen exists, else 96 dpi: 15 twips per pixel.
double twipsPerPixelX();
double twipsPerPixelY();

// Pins the resolution (tests, or a screen the user scales); a value of 0 or
// below goes back to asking the screen.
void setScreenDpi(double dpiX, double dpiY);

// Twips to whole pixels, rounded up when there is a fraction (15.2 → 16,
// −2.5 → −2); horizontal chooses the screen's horizontal or vertical
// resolution. Results beyond the 32-bit range are clamped to it.
int TwipsToPixels(double twips, bool horizontal);

// Twips to the nearest whole pixel, halves to the even neighbour.
int twipsToPixelsRounded(double twips, bool horizontal);

// Pixels to twips (exact at 96 dpi), to the nearest whole twip, halves to
// the even neighbour.
int pixelsToTwips(double pixels, bool horizontal);

} // namespace kv
