#include "library/gridmath.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

// Callers pass every argument in a full 32-bit slot and expect two's
// complement wrap-around on overflow, so all serial arithmetic is done in
// unsigned 32 bits and only converted back at the end.

namespace {

// A 16-bit argument: only the low half of its slot counts, read as signed.
int16_t low16(int32_t slot)
{
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(slot) & 0xFFFFu));
}

uint32_t shiftLeft(uint32_t value, int count)
{
    return value << count;
}

// Arithmetic right shift: the vacated bits take copies of the sign bit.
uint32_t shiftRightArithmetic(uint32_t value, int count)
{
    const uint32_t shifted = value >> count;
    if ((value & 0x80000000u) == 0)
        return shifted;
    return shifted | ~(0xFFFFFFFFu >> count);
}

int32_t reduce(int32_t type, int32_t a, int32_t b, int32_t c, int32_t d, bool &written)
{
    written = true;
    switch (type) {
    case 1: return ElvRMS(a, b, c, d);
    case 2: return ElvSimpleMean(a, b, c, d);
    case 3: return ElvMax(a, b, c, d);
    default: written = false; return 0;
    }
}

} // namespace

extern "C" {

int32_t XYToSerial(int32_t x, int32_t y, int32_t width)
{
    const uint32_t serial = (static_cast<uint32_t>(y) - 1u) * static_cast<uint32_t>(width)
                          + static_cast<uint32_t>(x);
    return static_cast<int32_t>(serial);
}

int32_t SegToSerial(int32_t segX, int32_t segY, int32_t inX, int32_t inY, int32_t width)
{
    const uint32_t column = 16u * (static_cast<uint32_t>(segX) - 1u) + static_cast<uint32_t>(inX);
    const uint32_t row = 16u * (static_cast<uint32_t>(segY) - 1u) + static_cast<uint32_t>(inY);
    return XYToSerial(static_cast<int32_t>(column), static_cast<int32_t>(row), width);
}

// Root mean square of the four heights, rounded up so that a block keeps at
// least the height it reaches. The sum of four squared 16-bit values needs
// 33 bits, hence 64-bit integers; the double root is checked against them so
// that rounding in the root can never move the result.
int32_t ElvRMS(int32_t a, int32_t b, int32_t c, int32_t d)
{
    int64_t sumOfSquares = 0;
    for (const int32_t slot : {a, b, c, d}) {
        const int64_t v = low16(slot);
        sumOfSquares += v * v;
    }
    // smallest r with r * r >= sumOfSquares / 4, i.e. 4 * r * r >= sumOfSquares
    int64_t r = static_cast<int64_t>(std::ceil(std::sqrt(static_cast<double>(sumOfSquares) / 4.0)));
    while (4 * r * r < sumOfSquares)
        ++r;
    while (r > 0 && 4 * (r - 1) * (r - 1) >= sumOfSquares)
        --r;
    return static_cast<int32_t>(r > 32767 ? 32767 : r);
}

int32_t ElvSimpleMean(int32_t a, int32_t b, int32_t c, int32_t d)
{
    const int32_t sum = int32_t(low16(a)) + low16(b) + low16(c) + low16(d);
    return sum / 4; // truncates toward zero
}

int32_t ElvMax(int32_t a, int32_t b, int32_t c, int32_t d)
{
    const int16_t ab = low16(a) > low16(b) ? low16(a) : low16(b);
    const int16_t cd = low16(c) > low16(d) ? low16(c) : low16(d);
    return ab > cd ? ab : cd;
}

// Halves an n x n grid by reducing every 2 x 2 block. Only whole blocks are
// read: with an odd n the last column and row have no partner and are left
// out, and the target is (n / 2) squared cells as for an even n. A total
// smaller than n * n means the source cannot hold the grid, so nothing is
// done rather than reading past it.
int32_t BreakElv(const int16_t *source, int32_t total, int32_t n, int32_t type, int16_t *target)
{
    if (n < 1 || source == nullptr || target == nullptr)
        return 0;
    const int64_t side = n;
    if (static_cast<int64_t>(total) < side * side)
        return 0;
    const int32_t reducer = low16(type);
    const int64_t blocks = side / 2;
    for (int64_t k = 0; k < blocks; ++k) {
        const int16_t *lower = source + 2 * k * side;
        const int16_t *upper = lower + side;
        int16_t *out = target + k * blocks;
        for (int64_t m = 0; m < blocks; ++m) {
            bool written = false;
            const int32_t value = reduce(reducer, lower[2 * m], lower[2 * m + 1],
                                         upper[2 * m], upper[2 * m + 1], written);
            if (written)
                out[m] = low16(value);
        }
    }
    return 0;
}

int32_t KV_Rotate(int32_t value, int32_t direction, int32_t count)
{
    const int shift = low16(count);
    if (shift < 1 || shift > 31)
        return 0;
    const uint32_t v = static_cast<uint32_t>(value);
    uint32_t result = 0;
    if (direction == 0)
        result = shiftLeft(v, shift) | shiftRightArithmetic(v, 32 - shift);
    else if (direction == 1)
        result = shiftLeft(v, 32 - shift) | shiftRightArithmetic(v, shift);
    else
        return 0;
    return static_cast<int32_t>(result);
}

// The text is shown on the error stream (there is no message box in a plain
// library) and then reversed where it lies; the caller keeps the buffer.
void KV_ReverseString(char *text)
{
    if (text == nullptr)
        return;
    std::fputs(text, stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    const size_t length = std::strlen(text);
    for (size_t i = 0, j = length; i + 1 < j; ++i, --j) {
        const char swapped = text[i];
        text[i] = text[j - 1];
        text[j - 1] = swapped;
    }
}

} // extern "C"
