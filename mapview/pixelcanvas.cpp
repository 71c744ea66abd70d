#include "mapview/pixelcanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

// The stamp loops run once per cell of a large view; where the processor
// has wider vectors a second copy of them uses those (chosen at load time).
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__)
#define KV_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define KV_WIDE_VECTORS
#endif

namespace kv {

namespace {

// Liang–Barsky: the part of the segment inside [x0, x1] × [y0, y1]; false
// when nothing of it is.
bool clipSegment(double &ax, double &ay, double &bx, double &by, double x0, double y0, double x1, double y1)
{
    double t0 = 0.0, t1 = 1.0;
    const double dx = bx - ax, dy = by - ay;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - x0, x1 - ax, ay - y0, y1 - ay};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    const double sx = ax, sy = ay;
    ax = sx + t0 * dx;
    ay = sy + t0 * dy;
    bx = sx + t1 * dx;
    by = sy + t1 * dy;
    return true;
}

// First and last pixel index of a span [a, b] inside 0 .. size − 1; an
// empty span gives first > last.
void pixelRange(double a, double b, int size, int &first, int &last)
{
    first = int(std::clamp(std::ceil(a), 0.0, double(size)));
    last = int(std::clamp(std::floor(b), -1.0, double(size - 1)));
}

bool finite(double a, double b, double c, double d = 0.0, double e = 0.0)
{
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) && std::isfinite(e);
}

} // namespace

PixelCanvas::PixelCanvas(QImage &image)
    : m_bits(reinterpret_cast<uint32_t *>(image.bits())),
      m_stride(image.bytesPerLine() / 4),
      m_width(image.width()),
      m_height(image.height())
{
}

void PixelCanvas::fillRect(int x, int y, int w, int h, uint32_t pixel)
{
    const int xa = std::max(x, 0), xb = std::min<int64_t>(int64_t(x) + w, m_width);
    const int ya = std::max(y, 0), yb = std::min<int64_t>(int64_t(y) + h, m_height);
    for (int yy = ya; yy < yb; ++yy)
        std::fill(row(yy) + xa, row(yy) + std::max(xa, xb), pixel);
}

void PixelCanvas::hline(int x1, int x2, int y, uint32_t pixel)
{
    if (y < 0 || y >= m_height)
        return;
    if (x1 > x2)
        std::swap(x1, x2);
    x1 = std::max(x1, 0);
    x2 = std::min(x2, m_width - 1);
    if (x1 <= x2)
        std::fill(row(y) + x1, row(y) + x2 + 1, pixel);
}

void PixelCanvas::vline(int x, int y1, int y2, uint32_t pixel)
{
    if (x < 0 || x >= m_width)
        return;
    if (y1 > y2)
        std::swap(y1, y2);
    y1 = std::max(y1, 0);
    y2 = std::min(y2, m_height - 1);
    for (int y = y1; y <= y2; ++y)
        row(y)[x] = pixel;
}

void PixelCanvas::line(int x1, int y1, int x2, int y2, uint32_t pixel)
{
    if (y1 == y2)
        return hline(x1, x2, y1, pixel);
    if (x1 == x2)
        return vline(x1, y1, y2, pixel);
    int xa = x1, ya = y1, xb = x2, yb = y2;
    // A line of sensible length is stepped from its own end points, pixels
    // off the picture skipped, so it lands on the same pixels wherever it
    // is drawn; only absurdly long ones are cut to the picture first.
    const int64_t steps = std::max(std::abs(int64_t(x2) - x1), std::abs(int64_t(y2) - y1));
    if (steps > 2 * (int64_t(m_width) + m_height) + 64) {
        double ax = x1, ay = y1, bx = x2, by = y2;
        if (!clipSegment(ax, ay, bx, by, -1, -1, m_width, m_height))
            return;
        xa = int(std::lround(ax));
        ya = int(std::lround(ay));
        xb = int(std::lround(bx));
        yb = int(std::lround(by));
    }
    const int dx = std::abs(xb - xa), dy = -std::abs(yb - ya);
    const int sx = xa < xb ? 1 : -1, sy = ya < yb ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        if (xa >= 0 && ya >= 0 && xa < m_width && ya < m_height)
            row(ya)[xa] = pixel;
        if (xa == xb && ya == yb)
            break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            xa += sx;
        }
        if (e2 <= dx) {
            err += dx;
            ya += sy;
        }
    }
}

void PixelCanvas::thickLine(double x1, double y1, double x2, double y2, double width, uint32_t pixel)
{
    if (!finite(x1, y1, x2, y2, width))
        return;
    const double r = width / 2.0;
    int xa, xb, ya, yb;
    pixelRange(std::min(x1, x2) - r, std::max(x1, x2) + r, m_width, xa, xb);
    pixelRange(std::min(y1, y2) - r, std::max(y1, y2) + r, m_height, ya, yb);
    const double dx = x2 - x1, dy = y2 - y1;
    const double len2 = dx * dx + dy * dy;
    const double r2 = r * r;
    for (int y = ya; y <= yb; ++y) {
        uint32_t *p = row(y);
        for (int x = xa; x <= xb; ++x) {
            double t = len2 > 0.0 ? ((x - x1) * dx + (y - y1) * dy) / len2 : 0.0;
            t = std::clamp(t, 0.0, 1.0);
            const double ex = x1 + t * dx - x, ey = y1 + t * dy - y;
            if (ex * ex + ey * ey <= r2)
                p[x] = pixel;
        }
    }
}

void PixelCanvas::box(int x1, int y1, int x2, int y2, int width, uint32_t pixel)
{
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    width = std::clamp(width, 1, 64);
    const int before = (width - 1) / 2;
    const int after = width - 1 - before;
    for (int k = -before; k <= after; ++k) {
        hline(x1 - before, x2 + after, y1 + k, pixel);
        hline(x1 - before, x2 + after, y2 + k, pixel);
        vline(x1 + k, y1 - before, y2 + after, pixel);
        vline(x2 + k, y1 - before, y2 + after, pixel);
    }
}

void PixelCanvas::disk(double cx, double cy, double r, uint32_t pixel)
{
    if (!finite(cx, cy, r) || r < 0.0)
        return;
    int xa, xb, ya, yb;
    pixelRange(cx - r, cx + r, m_width, xa, xb);
    pixelRange(cy - r, cy + r, m_height, ya, yb);
    const double r2 = r * r;
    for (int y = ya; y <= yb; ++y) {
        const double dy2 = (y - cy) * (y - cy);
        uint32_t *p = row(y);
        for (int x = xa; x <= xb; ++x)
            if ((x - cx) * (x - cx) + dy2 <= r2)
                p[x] = pixel;
    }
}

void PixelCanvas::ring(double cx, double cy, double r, uint32_t pixel)
{
    if (!finite(cx, cy, r) || r < 0.0)
        return;
    const double outer = r + 0.5;
    const double inner2 = r > 0.5 ? (r - 0.5) * (r - 0.5) : -1.0;
    int xa, xb, ya, yb;
    pixelRange(cx - outer, cx + outer, m_width, xa, xb);
    pixelRange(cy - outer, cy + outer, m_height, ya, yb);
    const double outer2 = outer * outer;
    for (int y = ya; y <= yb; ++y) {
        const double dy2 = (y - cy) * (y - cy);
        uint32_t *p = row(y);
        for (int x = xa; x <= xb; ++x) {
            const double d2 = (x - cx) * (x - cx) + dy2;
            if (d2 <= outer2 && d2 >= inner2)
                p[x] = pixel;
        }
    }
}

void PixelCanvas::blit(const PixelView &picture, int left, int top)
{
    const int x0 = std::max(left, 0), x1 = std::min<int64_t>(int64_t(left) + picture.Width, m_width);
    const int y0 = std::max(top, 0), y1 = std::min<int64_t>(int64_t(top) + picture.Height, m_height);
    if (x0 >= x1)
        return;
    const int n = x1 - x0;
    for (int y = y0; y < y1; ++y) {
        const uint32_t *src = picture.row(y - top) + (x0 - left);
        uint32_t *dst = row(y) + x0;
        if (n <= 16) // small cells of a large view: a call per row costs more than the copy
            for (int x = 0; x < n; ++x)
                dst[x] = src[x];
        else
            std::memcpy(dst, src, std::size_t(n) * 4);
    }
}

namespace {

// The rows and columns of a stamp at (x, y) that fall on the picture.
struct StampClip {
    int X0, X1, Y0, Y1; // picture pixels, X1 and Y1 exclusive
    bool empty() const { return X0 >= X1 || Y0 >= Y1; }
};

StampClip clipStamp(const StampBounds &b, int x, int y, int width, int height)
{
    const int64_t left = int64_t(x) + b.Left, top = int64_t(y) + b.Top;
    return {int(std::clamp<int64_t>(left, 0, width)), int(std::clamp<int64_t>(left + b.Width, 0, width)),
            int(std::clamp<int64_t>(top, 0, height)), int(std::clamp<int64_t>(top + b.Height, 0, height))};
}

// The stamp's values at (x, y) over the picture's pixels, row by row:
// paint(value, pixel) gives what the pixel becomes. Inlined into each
// caller so that the caller's vector width applies.
template <typename Value, typename Paint>
[[gnu::always_inline]] inline void placeStamp(PixelCanvas &canvas, const StampBounds &b, const Value *values, int x,
                                              int y, Paint paint)
{
    const StampClip c = clipStamp(b, x, y, canvas.width(), canvas.height());
    if (c.empty())
        return;
    const int left = x + b.Left, top = y + b.Top, n = c.X1 - c.X0;
    for (int yy = c.Y0; yy < c.Y1; ++yy) {
        const Value *__restrict s = values + std::ptrdiff_t(yy - top) * b.Width + (c.X0 - left);
        uint32_t *__restrict d = canvas.row(yy) + c.X0;
        for (int i = 0; i < n; ++i)
            d[i] = paint(s[i], d[i]);
    }
}

} // namespace

KV_WIDE_VECTORS void PixelCanvas::stamp(const MaskStamp &stamp, int x, int y, uint32_t pixel)
{
    placeStamp(*this, stamp.Bounds, stamp.Mask.data(), x, y,
               [pixel](uint8_t m, uint32_t was) { return m ? pixel : was; });
}

KV_WIDE_VECTORS void PixelCanvas::stamp(const ColorStamp &stamp, int x, int y)
{
    placeStamp(*this, stamp.Bounds, stamp.Pixels.data(), x, y,
               [](uint32_t s, uint32_t was) { return (s >> 24) ? s : was; });
}

} // namespace kv
