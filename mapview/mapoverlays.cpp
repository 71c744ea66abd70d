/*
 * Draws the overlays of one cell, and of the whole view, onto a PixelCanvas: tile areas and paths,
 * night lights, the palette tint, elevation numbers, grid boxes, segment lines and the export box.
 * Positions are worked out in twips of the drawing surface and turned into pixels by the
 * CellGrid's round-up rule. drawCoordinate then holds each result where later offsets cannot
 * overflow. Area and path shapes are split into tileShapes, which yields offsets from a cell's
 * corner, and drawTileShapes, which adds a cell's fractional pixel origin, so one set of shapes
 * can serve every cell of a tile. The two blends work directly on 32-bit pixels.
 */
#include "mapview/mapoverlays.h"

#include "core/numtext.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

// True only for finite values within kMaxDrawCoordinate of zero; NaN, infinities and huge values
// fail, so they never reach the canvas.
bool drawable(double v)
{
    return std::isfinite(v) && std::fabs(v) <= kMaxDrawCoordinate;
}

// A twip position to a pixel of the picture, held where offsets from it
// cannot overflow.
int pxX(const CellGrid &grid, double twips)
{
    return drawCoordinate(grid.pxX(twips));
}

int pxY(const CellGrid &grid, double twips)
{
    return drawCoordinate(grid.pxY(twips));
}

// A position already in pixels, rounded up as twips are.
int ceilPixel(double px)
{
    // With one twip per pixel the conversion is a clamped ceiling: 3.2 gives 4 and -3.2 gives -3.
    return drawCoordinate(twipsToPixelsUp(px, 1.0));
}

void printNumber(PixelCanvas &canvas, const CellGrid &grid, const TextStamp &text, double leftTwips,
                 double topTwips, uint32_t bgr)
{
    // The stamp's top-left corner is given in twips and rounded up to pixels on each axis
    // separately.
    canvas.stamp(text.Glyphs, pxX(grid, leftTwips), pxY(grid, topTwips), pixelOf(bgr));
}

void twipBox(PixelCanvas &canvas, const CellGrid &grid, double x1, double y1, double x2, double y2, int width,
             uint32_t pixel)
{
    canvas.box(pxX(grid, x1), pxY(grid, y1), pxX(grid, x2), pxY(grid, y2), width, pixel);
}

} // namespace

float FeetToPixelX(float feet, int32_t size)
{
    // k is kept in single precision and the division is done in float. For example, size 100 gives
    // k ≈ 32.8084, so 1640.42 feet maps to about 50.
    const float k = float(kTileFeet / double(size));
    return feet / k;
}

float FeetToPixelY(float feet, int32_t size)
{
    const float k = float(kTileFeet / double(size));
    // Measured from the bottom edge: with size 100, 0 feet gives 100 (the cell's bottom) and
    // 1640.42 feet gives about 50.
    return float(double(size) - double(feet / k));
}

uint32_t AreaColor(int32_t type, const RenderOptions &options)
{
    // Every type other than kTypeThickForest takes the water colour.
    return type == kTypeThickForest ? options.KVAreas_Forest_Color : options.KVAreas_Water_Color;
}

uint32_t PathColor(int32_t type, const RenderOptions &options)
{
    switch (type) {
    case kPathRoad:
        return options.KVPaths_Road_Color;
    case kPathRailRoad:
        return options.KVPaths_Rail_Color;
    case kPathBridge:
        return options.KVPaths_Bridge_Color;
    default:
        return options.KVPaths_River_Color;
    }
}

uint32_t HeightToColor(int16_t h, const RenderOptions &options)
{
    if (options.Use_Single_Height_Color)
        return options.HeightsColor;
    // Row 0 of the list is never consulted; when bands overlap, the first matching row wins.
    for (std::size_t i = 1; i < options.HeightColorList.size(); ++i) {
        const HeightColorBand &band = options.HeightColorList[i];
        if (band.Min <= h && h <= band.Max)
            return band.Col;
    }
    return options.HeightsColor;
}

TileShapes tileShapes(const TileRecord &tile, const CellGrid &grid, const RenderOptions &options)
{
    TileShapes shapes;
    if (options.KV_Show_Areas)
        for (const TileArea &area : tile.Areas) {
            const float r = FeetToPixelX(area.Radius, grid.W);
            const float cy = FeetToPixelY(area.CenterX, grid.H);
            const float cx = FeetToPixelX(area.CenterY, grid.W);
            if (drawable(double(cx) / grid.tx) && drawable(double(cy) / grid.ty) && drawable(double(r) / grid.tx))
                shapes.Circles.push_back({double(cx) / grid.tx, double(cy) / grid.ty, std::fabs(double(r)) / grid.tx,
                                          pixelOf(AreaColor(area.Type, options))});
        }
    if (options.KV_Show_Paths)
        for (const TilePath &path : tile.Paths) {
            // The width is rounded half to even in pixels and later raised to at least 1: 1.5 px
            // becomes 2 and 0.4 px becomes 0, then 1. A path is dropped whole if any coordinate or
            // its width fails drawable.
            const double width = roundHalfEven(double(FeetToPixelX(path.Width, grid.W)) / grid.tx);
            const float sy = FeetToPixelY(path.StartX, grid.H);
            const float sx = FeetToPixelX(path.StartY, grid.W);
            const float ey = FeetToPixelY(path.EndX, grid.H);
            const float ex = FeetToPixelX(path.EndY, grid.W);
            if (drawable(width) && drawable(double(sx) / grid.tx) && drawable(double(sy) / grid.ty)
                && drawable(double(ex) / grid.tx) && drawable(double(ey) / grid.ty))
                shapes.Lines.push_back({double(sx) / grid.tx, double(sy) / grid.ty, double(ex) / grid.tx,
                                        double(ey) / grid.ty, std::max(width, 1.0), pixelOf(PathColor(path.Type, options))});
        }
    return shapes;
}

void drawTileShapes(PixelCanvas &canvas, const CellGrid &, const CellPlace &cell, const TileShapes &shapes,
                    bool filled)
{
    // The cell origin is fractional, so shapes keep their sub-pixel position within the cell.
    const double left = cell.LeftPx, top = cell.TopPx;
    for (const TileShapes::Circle &c : shapes.Circles) {
        if (filled)
            canvas.disk(left + c.X, top + c.Y, c.R + 0.5, c.Pixel);
        else
            canvas.ring(left + c.X, top + c.Y, c.R, c.Pixel);
    }
    for (const TileShapes::Line &l : shapes.Lines) {
        // Lines of width 1 go to the integer line routine with each end rounded up; wider lines
        // keep fractional ends for thickLine.
        if (l.Width <= 1.0)
            canvas.line(ceilPixel(left + l.X1), ceilPixel(top + l.Y1), ceilPixel(left + l.X2), ceilPixel(top + l.Y2),
                        l.Pixel);
        else
            canvas.thickLine(left + l.X1, top + l.Y1, left + l.X2, top + l.Y2, l.Width, l.Pixel);
    }
}

// Shapes are recomputed on every call here.
void drawAreasAndPaths(PixelCanvas &canvas, const CellGrid &grid, const CellPlace &cell, const TileRecord &tile,
                       const RenderOptions &options)
{
    drawTileShapes(canvas, grid, cell, tileShapes(tile, grid, options), options.KV_Areas_Filled);
}

// Channels added with saturation, four bytes at once.
inline uint32_t addSaturated(uint32_t a, uint32_t b)
{
    // Each byte's low seven bits are summed so no carry crosses into the next byte. XOR then
    // restores the top bits, and carry marks bytes that overflowed. Example: 0xC0 + 0x50 gives low
    // 0x90, sum 0x10 and carry 0x80, so the byte becomes 0xFF.
    const uint32_t low = (a & 0x7F7F7F7Fu) + (b & 0x7F7F7F7Fu);
    const uint32_t sum = low ^ ((a ^ b) & 0x80808080u);
    const uint32_t carry = ((a & b) | ((a | b) & ~sum)) & 0x80808080u;
    // Shifting the carry down gives 1 in each overflowed byte; multiplying by 0xFF fills that byte
    // with ones, and the OR saturates it.
    return sum | ((carry >> 7) * 0xFFu);
}

void drawNightLights(PixelCanvas &canvas, const CellPlace &cell, const PixelView &night)
{
    // The loop is clipped to both the night image, placed at the cell's corner, and the canvas.
    const int x0 = std::max(cell.PxLeft, 0);
    const int x1 = std::min(cell.PxLeft + night.Width, canvas.width());
    const int y0 = std::max(cell.PxTop, 0);
    const int y1 = std::min(cell.PxTop + night.Height, canvas.height());
    // The blend takes the night colours as premultiplied by their alpha:
    // source + destination × (255 − alpha) / 255. The mask makes the alpha
    // 255 (lights: they replace the picture) or 0 (the rest: added to it).
    for (int y = y0; y < y1; ++y) {
        // The source pointer is shifted back by PxLeft, so src[x] uses the same x as the canvas
        // row.
        const uint32_t *__restrict src = night.row(y - cell.PxTop) - cell.PxLeft;
        uint32_t *__restrict dst = canvas.row(y);
        for (int x = x0; x < x1; ++x) {
            const uint32_t s = src[x];
            // The top byte is forced to 255 to keep the picture opaque.
            const uint32_t added = addSaturated(s, dst[x]) | 0xFF000000u;
            // Any nonzero alpha byte makes the night pixel replace the picture outright.
            dst[x] = (s >> 24) ? s : added;
        }
    }
}

void tintCell(PixelCanvas &canvas, int x, int y, int w, int h, uint32_t bgr, uint8_t alpha)
{
    // Alpha 0 leaves the picture as it is, and alpha 255 is a plain fill.
    if (alpha == 0)
        return;
    const uint32_t pixel = pixelOf(bgr);
    if (alpha == 255)
        return canvas.fillRect(x, y, w, h, pixel);
    // source × alpha / 255 + destination × (255 − alpha) / 255 per channel,
    // rounded; (v + 1 + (v >> 8)) >> 8 is v / 255 for every v here.
    const uint32_t a = alpha, na = 255 - a;
    // The +127 is the rounding bias. Example: alpha 128, source 255, destination 0 gives 32767,
    // and (32767 + 1 + 127) >> 8 = 128. All three bytes are blended alike, so channel order does
    // not matter.
    const uint32_t sr = ((pixel >> 16) & 0xFF) * a + 127, sg = ((pixel >> 8) & 0xFF) * a + 127,
                   sb = (pixel & 0xFF) * a + 127;
    const int x0 = std::max(x, 0), x1 = std::min(x + w, canvas.width());
    const int y0 = std::max(y, 0), y1 = std::min(y + h, canvas.height());
    for (int yy = y0; yy < y1; ++yy) {
        uint32_t *__restrict p = canvas.row(yy);
        for (int xx = x0; xx < x1; ++xx) {
            const uint32_t d = p[xx];
            const uint32_t r = sr + ((d >> 16) & 0xFF) * na, g = sg + ((d >> 8) & 0xFF) * na,
                           b = sb + (d & 0xFF) * na;
            p[xx] = 0xFF000000u | (((r + 1 + (r >> 8)) >> 8) << 16) | (((g + 1 + (g >> 8)) >> 8) << 8)
                    | ((b + 1 + (b >> 8)) >> 8);
        }
    }
}

void drawElevations(PixelCanvas &canvas, const CellGrid &grid, const CellPlace &cell, const MapModel &model,
                    const RenderOptions &options, TextStampCache &texts)
{
    const double w = grid.w, h = grid.h;
    if (model.L0Mode) {
        for (int i = 1; i <= 4; ++i)
            for (int j = 1; j <= 4; ++j) {
                // The elevation array is indexed per level-0 post: column 4(X − 1) + j and row 4(Y
                // − 1) + 5 − i, so i = 1 (the top row) is the northernmost. For post (2, 1), i = 1
                // and j = 1 read (5, 4).
                const int16_t v = model.L0ElvArr.at(4 * int64_t(cell.X - 1) + j, 4 * int64_t(cell.Y - 1) + 5 - i);
                const TextStamp &s = texts.number(v);
                // The stamp's size in pixels is turned into twips so the number is centred inside
                // its quarter.
                const double x = grid.quarterLeftTwips(cell.Col, j - 1) + (w / 4 - s.Width * grid.tx) / 2;
                const double y = grid.quarterTopTwips(cell.Row, i - 1) + (h / 4 - s.Height * grid.ty) / 2;
                printNumber(canvas, grid, s, x, y, HeightToColor(v, options));
            }
        return;
    }
    // Outside level-0 mode, one number comes from the post at the cell's serial and is centred in
    // the whole cell.
    const int16_t v = (*model.LxArr)[std::size_t(cell.Serial - 1)].Elevation;
    const TextStamp &s = texts.number(v);
    const double x = cell.LeftTwips + (w - s.Width * grid.tx) / 2;
    const double y = cell.TopTwips + (h - s.Height * grid.ty) / 2;
    printNumber(canvas, grid, s, x, y, HeightToColor(v, options));
}

void drawCellGrid(PixelCanvas &canvas, const CellGrid &grid, const CellPlace &cell, bool l0Mode, uint32_t bgr)
{
    const uint32_t pixel = pixelOf(bgr);
    const double left = cell.LeftTwips, top = cell.TopTwips, w = grid.w, h = grid.h;
    if (l0Mode) {
        // Thin boxes run between consecutive quarter edges; the thick border is drawn last so it
        // lies over them.
        for (int i = 1; i <= 4; ++i)
            for (int j = 1; j <= 4; ++j)
                twipBox(canvas, grid, grid.quarterLeftTwips(cell.Col, j - 1), grid.quarterTopTwips(cell.Row, i - 1),
                        grid.quarterLeftTwips(cell.Col, j), grid.quarterTopTwips(cell.Row, i), 1, pixel);
        twipBox(canvas, grid, left, top, left + w, top + h, 3, pixel);
        return;
    }
    // This box uses the grid's pixel rectangle directly; its far edges go through drawCoordinate
    // like the converted values.
    canvas.box(cell.PxLeft, cell.PxTop, drawCoordinate(cell.PxRight), drawCoordinate(cell.PxBottom), 1, pixel);
}

void drawSegmentLines(PixelCanvas &canvas, const CellGrid &grid, const MapView &view, int32_t mapWidth,
                      uint32_t bgr)
{
    const uint32_t pixel = pixelOf(bgr);
    // The line count is round(mapWidth / 16 − 1) + 1, rounded half to even. mapWidth 64 gives
    // lines at posts 0, 16, 32 and 48; mapWidth 40 gives 0, 16 and 32; mapWidth 24 gives only 0.
    const int64_t m = int64_t(roundHalfEven(double(mapWidth) / 16.0 - 1.0));
    const double n = double(view.TilesPerSide) * view.Zoom;
    const double w = grid.w, h = grid.h, ox = view.ViewOriginX, oy = view.ViewOriginY;
    // Post row y's top lies h × (n − y + oy) below the picture top, so the map's top edge is at y
    // = mapWidth and its bottom edge at h × (n + oy).
    const int y1 = pxY(grid, roundHalfEven(h * (n - mapWidth + oy)));
    const int y2 = pxY(grid, roundHalfEven(h * (oy + n)));
    const int x1 = pxX(grid, roundHalfEven(w * -ox));
    const int x2 = pxX(grid, roundHalfEven(w * (mapWidth - ox)));
    for (int64_t s = 0; s <= m; ++s) {
        // The cell height stands for the width here; cells are square.
        canvas.vline(pxX(grid, roundHalfEven(h * (16.0 * double(s) - ox))), y1, y2, pixel);
        // This is the bottom edge of post row 16s + 1.
        canvas.hline(x1, x2, pxY(grid, roundHalfEven(h * (n + oy - 16.0 * double(s)))), pixel);
    }
}

void drawExportBox(PixelCanvas &canvas, const CellGrid &grid, const RenderOptions &options)
{
    // Corners are sorted so either order of each pair gives the same box.
    const double x0 = std::min(options.ExportX1, options.ExportX2);
    const double x1 = std::max(options.ExportX1, options.ExportX2);
    const double y0 = std::min(options.ExportY1, options.ExportY2);
    const double y1 = std::max(options.ExportY1, options.ExportY2);
    const double ox = options.View.ViewOriginX, oy = options.View.ViewOriginY;
    const double w = grid.w, h = grid.h, p = grid.PictureTwipsH;
    // Export coordinates are 0-based like the view origin, and the far corner takes +1 to include
    // its cell. With ox 10, x0 12 and x1 13, the box spans from 2w to 4w. Y is measured up from
    // the picture's bottom edge p.
    twipBox(canvas, grid, roundHalfEven(w * (x0 - ox)), roundHalfEven(p - h * (y0 - oy)),
            roundHalfEven(w * (x1 - ox + 1)), roundHalfEven(p - h * (y1 - oy + 1)), 1, pixelOf(options.ExpAreaColor));
}

} // namespace kv
