#pragma once
#include <cstdint>

// The companion library of grid arithmetic (libKelvane.so). Every argument
// travels in one 32-bit slot; arguments that are 16-bit values are declared
// 32-bit and only their low half is read, as a signed value.
#if defined(_WIN32)
#  define KV_GRID_API __declspec(dllexport)
#else
#  define KV_GRID_API __attribute__((visibility("default")))
#endif

// Serials count from 1, row by row: (y - 1) * width + x. Arithmetic wraps.
// Reducers of a 2 x 2 block: ElvRMS rounds the root mean square up (at most
// 32767), ElvSimpleMean truncates toward zero, ElvMax takes the largest.
// BreakElv halves an n x n grid with reducer 1, 2 or 3 and always returns 0.
// KV_ReverseString prints a NUL-terminated text to stderr and reverses it in
// place; the caller keeps the buffer.
extern "C" {
KV_GRID_API int32_t XYToSerial(int32_t x, int32_t y, int32_t width);
KV_GRID_API int32_t SegToSerial(int32_t segX, int32_t segY, int32_t inX, int32_t inY, int32_t width);
KV_GRID_API int32_t ElvRMS(int32_t a, int32_t b, int32_t c, int32_t d);
KV_GRID_API int32_t ElvSimpleMean(int32_t a, int32_t b, int32_t c, int32_t d);
KV_GRID_API int32_t ElvMax(int32_t a, int32_t b, int32_t c, int32_t d);
KV_GRID_API int32_t BreakElv(const int16_t *source, int32_t total, int32_t n, int32_t type, int16_t *target);
KV_GRID_API int32_t KV_Rotate(int32_t value, int32_t direction, int32_t count);
KV_GRID_API void KV_ReverseString(char *text);
}
