#pragma once
#include <QString>
#include <cstdint>

// Colour values as the colour map and the height colour table write them:
// 0x00BBGGRR, and as hexadecimal text BBGGRR without prefix or leading zeros.
namespace mdlMAP {

// Reads the last six characters of text (padded on the left with "0") as
// BB GG RR, in either letter case. A pair that is not hexadecimal leaves its
// channel as it was.
void HexColorToRGB(const QString &text, int32_t &R, int32_t &G, int32_t &B);

// The colour of such a text; a pair that is not hexadecimal gives 0.
int32_t HexColorToColor(const QString &text);

// The channels of a colour value (bits 0-7, 8-15, 16-23; negative values in
// two's complement).
void ColorToRGB(int32_t color, int32_t &R, int32_t &G, int32_t &B);

int32_t RGBToColor(int32_t R, int32_t G, int32_t B);

} // namespace mdlMAP
