#include "library/gridmath.h"

// Placeholder bodies; the full library replaces this file.
extern "C" {
int32_t XYToSerial(int32_t x, int32_t y, int32_t width)
{
    return int32_t(uint32_t(y - 1) * uint32_t(width) + uint32_t(x));
}
int32_t SegToSerial(int32_t segX, int32_t segY, int32_t inX, int32_t inY, int32_t width)
{
    return XYToSerial(16 * (segX - 1) + inX, 16 * (segY - 1) + inY, width);
}
int32_t ElvRMS(int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t ElvSimpleMean(int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t ElvMax(int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t BreakElv(const int16_t *, int32_t, int32_t, int32_t, int16_t *) { return 0; }
int32_t KV_Rotate(int32_t, int32_t, int32_t) { return 0; }
void KV_ReverseString(char *) {}
}
