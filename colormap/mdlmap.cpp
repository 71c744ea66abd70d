/*
 * Converts between colour values packed as R + 256·G + 65536·B and their three channels, and reads
 * six-digit hexadecimal text in BBGGRR order into channels.
 */
#include "colormap/mdlmap.h"

namespace mdlMAP {

void HexColorToRGB(const QString &text, int32_t &R, int32_t &G, int32_t &B)
{
    // "FF" becomes "0000FF", giving B 0, G 0, R 255; a longer text keeps only its last six
    // characters.
    const QString six = text.right(6).rightJustified(6, QLatin1Char('0'));
    const auto pair = [&six](int at, int32_t &channel) {
        bool ok = false;
        const int value = six.mid(at, 2).toInt(&ok, 16);
        // toInt also takes a sign or blanks; a channel is two hex digits.
        const auto isHex = [](QChar c) { return c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f'); };
        if (ok && isHex(six[at]) && isHex(six[at + 1]))
            channel = value;
    };
    pair(0, B);
    pair(2, G);
    pair(4, R);
}

int32_t HexColorToColor(const QString &text)
{
    int32_t R = 0, G = 0, B = 0;
    HexColorToRGB(text, R, G, B);
    return RGBToColor(R, G, B);
}

void ColorToRGB(int32_t color, int32_t &R, int32_t &G, int32_t &B)
{
    const auto bits = static_cast<uint32_t>(color);
    R = int32_t(bits & 0xFF);
    G = int32_t((bits >> 8) & 0xFF);
    B = int32_t((bits >> 16) & 0xFF);
}

int32_t RGBToColor(int32_t R, int32_t G, int32_t B)
{
    // R 60, G 43, B 26 give 1715004, which is 0x1A2B3C.
    return R + 256 * G + 65536 * B;
}

} // namespace mdlMAP
