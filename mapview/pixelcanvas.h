#pragma once
#include <QImage>
#include <cstdint>
#include <vector>

namespace kv {

// 0x00BBGGRR (the program's colours) to an opaque 0xAARRGGBB pixel.
constexpr uint32_t pixelOf(uint32_t bgr)
{
    return 0xFF000000u | ((bgr & 0xFFu) << 16) | (bgr & 0xFF00u) | ((bgr >> 16) & 0xFFu);
}

// Coordinates beyond this many pixels from the picture are not drawn: they
// come from values no real map holds.
constexpr double kMaxDrawCoordinate = double(1 << 24);

// An integer pixel coordinate pulled into ±kMaxDrawCoordinate, so that
// offsets from it cannot overflow; what lies that far off stays off.
constexpr int drawCoordinate(int v)
{
    constexpr int limit = 1 << 24;
    return v < -limit ? -limit : v > limit ? limit : v;
}

// A 32-bit picture's pixels as plain memory, so cells copy from it without
// asking the image each time. Empty (no Bits) for a missing picture.
struct PixelView {
    const uint32_t *Bits = nullptr;
    std::ptrdiff_t Stride = 0; // pixels per row
    int Width = 0;
    int Height = 0;

    static PixelView of(const QImage *image)
    {
        if (!image || image->isNull() || image->depth() != 32)
            return {};
        return {reinterpret_cast<const uint32_t *>(image->constBits()), image->bytesPerLine() / 4, image->width(),
                image->height()};
    }
    explicit operator bool() const { return Bits != nullptr; }
    const uint32_t *row(int y) const { return Bits + std::ptrdiff_t(y) * Stride; }
};

// A small picture placed relative to a point: its top-left pixel is at
// (Left, Top) from that point and it is Width × Height pixels.
struct StampBounds {
    int Left = 0, Top = 0, Width = 0, Height = 0;
};

// Pixels covered by a shape, made once and placed many times: a mask
// (0 = not covered, else covered) filled with one colour, or pixels with
// their own colours (alpha 0 = not covered), row by row over the bounds.
// Widths are whole multiples of kStampStep (filled out with uncovered
// pixels) so rows are copied in whole vector steps.
constexpr int kStampStep = 16;
struct MaskStamp {
    StampBounds Bounds;
    std::vector<uint8_t> Mask;
};

struct ColorStamp {
    StampBounds Bounds;
    std::vector<uint32_t> Pixels;
};

// Direct drawing into a 32-bit picture, everything clipped to it, without
// smoothing. Lines and boxes include both end points. Integer coordinates
// must lie within ±kMaxDrawCoordinate (see drawCoordinate). The calls do not
// allocate, so they can run once per cell of a large view.
class PixelCanvas {
public:
    explicit PixelCanvas(QImage &image);

    int width() const { return m_width; }
    int height() const { return m_height; }
    uint32_t *row(int y) const { return m_bits + std::ptrdiff_t(y) * m_stride; }

    void fillRect(int x, int y, int w, int h, uint32_t pixel);
    void hline(int x1, int x2, int y, uint32_t pixel);
    void vline(int x, int y1, int y2, uint32_t pixel);
    // A one-pixel line between two pixels.
    void line(int x1, int y1, int x2, int y2, uint32_t pixel);
    // A line of width pixels with round ends: every pixel whose position
    // lies within width / 2 of the segment (positions in pixels).
    void thickLine(double x1, double y1, double x2, double y2, double width, uint32_t pixel);
    // A rectangle's outline from (x1, y1) to (x2, y2) with a pen of width
    // pixels centred on the edges.
    void box(int x1, int y1, int x2, int y2, int width, uint32_t pixel);
    // Circles around (cx, cy) in pixels: the pixels within r, or only the
    // ring of those within half a pixel of the circle.
    void disk(double cx, double cy, double r, uint32_t pixel);
    void ring(double cx, double cy, double r, uint32_t pixel);
    // An opaque picture copied into the rectangle at (x, y), row by row.
    void blit(const PixelView &picture, int x, int y);
    // A stamp placed at (x, y).
    void stamp(const MaskStamp &stamp, int x, int y, uint32_t pixel);
    void stamp(const ColorStamp &stamp, int x, int y);

private:
    uint32_t *m_bits;
    std::ptrdiff_t m_stride;
    int m_width;
    int m_height;
};

} // namespace kv
