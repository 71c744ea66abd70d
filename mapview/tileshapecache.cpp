/*
 * Keeps, per tile number, the shapes of a tile's areas and paths and bitmap stamps of them for
 * each pair of pixel phases of the cell grid, so that cells repeating a tile are copied rather
 * than drawn again. beginDrawing must come first in each drawing. It advances a drawing counter,
 * keeps a pointer to the options that tileOf reads later, and empties the cache when the grid
 * geometry, phases, switches or colours differ from the last drawing. draw goes through tileOf,
 * which compares a tile's record at most once per drawing and rebuilds its shapes only when its
 * areas or paths changed. draw then either stamps the phase's bitmap, which makeStamp makes on
 * first use, or draws the shapes one by one.
 */
#include "mapview/tileshapecache.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace kv {

namespace {

// Stamps larger than this are not worth keeping: such shapes are drawn
// directly.
constexpr int64_t kMaxStampPixels = 128 * 128;

} // namespace

void TileShapeCache::beginDrawing(const CellGrid &grid, const RenderOptions &o)
{
    // The counter marks which tiles were compared in this drawing; a Tile whose Checked equals it
    // skips the record comparison.
    ++m_drawing;
    // Only the address is kept: tileOf reads these options while making shapes, so they must
    // outlive the drawing.
    m_options = &o;
    Style style;
    style.W = grid.W;
    style.H = grid.H;
    style.tx = grid.tx;
    style.ty = grid.ty;
    style.PhasesX = grid.PhasesX;
    style.PhasesY = grid.PhasesY;
    style.Areas = o.KV_Show_Areas;
    style.Paths = o.KV_Show_Paths;
    style.Filled = o.KV_Areas_Filled;
    const uint32_t colors[6] = {o.KVAreas_Water_Color, o.KVAreas_Forest_Color, o.KVPaths_River_Color,
                                o.KVPaths_Road_Color,  o.KVPaths_Rail_Color,   o.KVPaths_Bridge_Color};
    std::copy(std::begin(colors), std::end(colors), style.Colors);
    // The first call always clears, since no style is held yet; afterwards any differing size,
    // offset, phase list, switch or colour drops every tile, stamps included.
    if (!m_hasStyle || !(style == m_style)) {
        m_tiles.clear();
        m_style = std::move(style);
        m_hasStyle = true;
    }
}

TileShapeCache::Tile &TileShapeCache::tileOf(int32_t tileNumber, const TileRecord &record, const CellGrid &grid)
{
    // Tile numbers index the vector directly, so it grows to the largest number seen; new entries
    // start unknown.
    if (std::size_t(tileNumber) >= m_tiles.size())
        m_tiles.resize(std::size_t(tileNumber) + 1);
    Tile &t = m_tiles[std::size_t(tileNumber)];
    // Each tile is compared with its record at most once per drawing, however many cells show it.
    if (t.Checked == m_drawing)
        return t;
    t.Checked = m_drawing;
    // Unchanged areas and paths keep the shapes and any stamps made in earlier drawings.
    if (t.Known && t.Areas == record.Areas && t.Paths == record.Paths)
        return t;
    ++m_made;
    t.Known = true;
    t.Areas = record.Areas;
    t.Paths = record.Paths;
    t.Shapes = tileShapes(record, grid, *m_options);
    // Without phases there is no stamp slot, so the tile can only be drawn shape by shape; a
    // rebuilt tile also loses a Direct set by an earlier stamp that failed.
    t.Direct = grid.PhasesX.empty() || grid.PhasesY.empty();
    t.Stamps.assign(grid.PhasesX.size() * grid.PhasesY.size(), ColorStamp{});
    t.StampMade.assign(t.Stamps.size(), 0);
    return t;
}

void TileShapeCache::makeStamp(Tile &tile, const CellGrid &grid, int phaseX, int phaseY)
{
    // Slots run row by row of y phases: with 3 x phases, phase pair (1, 2) is slot 2 × 3 + 1 = 7.
    const std::size_t slot = std::size_t(phaseY) * grid.PhasesX.size() + std::size_t(phaseX);
    // Marked before anything can fail, so a stamp that turns out too large or cannot be allocated
    // is not tried again; the tile goes Direct instead.
    tile.StampMade[slot] = 1;
    const double fx = grid.PhasesX[std::size_t(phaseX)], fy = grid.PhasesY[std::size_t(phaseY)];
    // Everything the shapes can touch, with a pixel to spare on each side.
    double x0 = fx, x1 = fx, y0 = fy, y1 = fy;
    for (const TileShapes::Circle &c : tile.Shapes.Circles) {
        x0 = std::min(x0, fx + c.X - c.R - 2);
        x1 = std::max(x1, fx + c.X + c.R + 2);
        y0 = std::min(y0, fy + c.Y - c.R - 2);
        y1 = std::max(y1, fy + c.Y + c.R + 2);
    }
    for (const TileShapes::Line &l : tile.Shapes.Lines) {
        const double r = l.Width / 2 + 2;
        x0 = std::min({x0, fx + l.X1 - r, fx + l.X2 - r});
        x1 = std::max({x1, fx + l.X1 + r, fx + l.X2 + r});
        y0 = std::min({y0, fy + l.Y1 - r, fy + l.Y2 - r});
        y1 = std::max({y1, fy + l.Y1 + r, fy + l.Y2 + r});
    }
    // Measured from the floor of the left and top edges to the ceiling of the right and bottom
    // ones; the width is then rounded up to a whole number of kStampStep pixels, the height only
    // to whole pixels.
    const double w = std::ceil((std::ceil(x1) - std::floor(x0)) / kStampStep) * kStampStep;
    const double h = std::ceil(y1) - std::floor(y0);
    // For example 136 by 121 pixels is 16,456, over the 16,384 limit, so this tile is drawn
    // directly from now on.
    if (w * h > double(kMaxStampPixels)) {
        tile.Direct = true;
        return;
    }
    const int left = int(std::floor(x0)), top = int(std::floor(y0));
    QImage scratch(int(w), int(h), QImage::Format_ARGB32);
    if (scratch.isNull()) {
        tile.Direct = true;
        return;
    }
    // A transparent start, so only the shapes' pixels carry colour into the stamp.
    scratch.fill(0u);
    PixelCanvas canvas(scratch);
    CellPlace at;
    // The cell origin moves by the box's top-left corner so the shapes land inside the scratch
    // image; Bounds records that corner, which already includes the phase offsets fx and fy.
    at.LeftPx = fx - left;
    at.TopPx = fy - top;
    drawTileShapes(canvas, grid, at, tile.Shapes, m_style.Filled);
    ColorStamp &stamp = tile.Stamps[slot];
    stamp.Bounds = {left, top, int(w), int(h)};
    stamp.Pixels.resize(std::size_t(w) * std::size_t(h));
    // Rows are copied one scan line at a time into a packed buffer of w × h four-byte pixels.
    for (int y = 0; y < int(h); ++y)
        std::memcpy(stamp.Pixels.data() + std::size_t(y) * std::size_t(w), scratch.constScanLine(y),
                    std::size_t(w) * 4);
}

void TileShapeCache::draw(PixelCanvas &canvas, const CellGrid &grid, const CellPlace &cell, int32_t tileNumber,
                          const TileRecord &record)
{
    Tile &tile = tileOf(tileNumber, record, grid);
    // A tile with no areas or paths to show costs only the lookup.
    if (tile.Shapes.Circles.empty() && tile.Shapes.Lines.empty())
        return;
    if (!tile.Direct) {
        const int px = grid.PhaseX[std::size_t(cell.Col)], py = grid.PhaseY[std::size_t(cell.Row)];
        const std::size_t slot = std::size_t(py) * grid.PhasesX.size() + std::size_t(px);
        // The stamp is made on the first cell in a drawing that needs that phase pair.
        if (!tile.StampMade[slot])
            makeStamp(tile, grid, px, py);
        // makeStamp may just have made the tile Direct; then it falls through to drawing the
        // shapes.
        if (!tile.Direct) {
            canvas.stamp(tile.Stamps[slot], grid.BaseX[std::size_t(cell.Col)], grid.BaseY[std::size_t(cell.Row)]);
            return;
        }
    }
    drawTileShapes(canvas, grid, cell, tile.Shapes, m_style.Filled);
}

} // namespace kv
