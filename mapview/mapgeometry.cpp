/*
 * Derives the cell grid of the map picture from a MapView and answers which cell or quarter lies
 * under a pixel. makeCellGrid rounds each column's left edge and each row's top edge to whole
 * twips and stores their pixel edges. It also splits every twip position into a whole-pixel base
 * and one of a few repeating fractions. columnAtPixel and rowAtPixel search those edge lists.
 * mapWindowLayout and clampViewOrigin give the sizes and scroll bounds for a map of a given width.
 */
#include "mapview/mapgeometry.h"

#include "core/numtext.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kv {

namespace {

// Splits whole-twip positions into whole pixels and the fraction left over;
// false when there are more than kMaxPhases distinct fractions.
bool phasesOf(const std::vector<int32_t> &twips, double tpp, std::vector<int> &base, std::vector<int> &phase,
              std::vector<double> &fractions)
{
    std::vector<double> keys;
    for (std::size_t i = 0; i < twips.size(); ++i) {
        // The twips past the last whole pixel: exact for a whole tpp.
        const double whole = std::floor(twips[i] / tpp);
        // Example: tpp 15 and 40 twips give whole 2 and key 10, which is fraction 10/15.
        const double key = twips[i] - whole * tpp;
        auto it = std::find(keys.begin(), keys.end(), key);
        if (it == keys.end()) {
            // Keys are compared exactly. A phase's index is the order in which its fraction was
            // first met.
            if (keys.size() >= std::size_t(kMaxPhases))
                return false;
            keys.push_back(key);
            fractions.push_back(key / tpp);
            it = keys.end() - 1;
        }
        phase[i] = int(it - keys.begin());
        base[i] = int(whole);
    }
    return true;
}

} // namespace

CellGrid makeCellGrid(const MapView &view)
{
    CellGrid g;
    // A twips-per-pixel value of 0 or less falls back to 15.
    g.tx = view.TwipsPerPixelX > 0 ? view.TwipsPerPixelX : 15.0;
    g.ty = view.TwipsPerPixelY > 0 ? view.TwipsPerPixelY : 15.0;
    const int64_t n = int64_t(view.Zoom) * view.TilesPerSide;
    const int64_t side = int64_t(view.TilesPerSide) * view.TileWidth;
    // Any bad setting leaves Valid false and every list empty. Example: Zoom 2, TilesPerSide 5 and
    // TileWidth 100 give N 10 and a 500-pixel picture.
    if (view.Zoom < 1 || view.TilesPerSide < 1 || view.TileWidth < 1 || n > 32767 || side > kMaxPictureSide)
        return g;
    g.Valid = true;
    g.N = int32_t(n);
    g.PictureW = g.PictureH = int(side);
    g.PictureTwipsH = g.ty * double(side);
    // Example: tx 15, TileWidth 100 and Zoom 2 give w = 750, so W is 750.
    g.w = float(g.tx * view.TileWidth / view.Zoom);
    g.h = float(g.ty * view.TileWidth / view.Zoom);
    g.W = int32_t(roundHalfEven(g.w));
    g.H = int32_t(roundHalfEven(g.h));
    g.CellPxW = g.pxX(g.w);
    g.CellPxH = g.pxY(g.h);
    g.LeftTwips.resize(std::size_t(g.N));
    g.TopTwips.resize(std::size_t(g.N));
    g.PxLeft.resize(std::size_t(g.N));
    g.PxTop.resize(std::size_t(g.N));
    g.PxRight.resize(std::size_t(g.N));
    g.PxBottom.resize(std::size_t(g.N));
    g.LeftPx.resize(std::size_t(g.N));
    g.TopPx.resize(std::size_t(g.N));
    for (int32_t i = 0; i < g.N; ++i) {
        // Each left edge is rounded from w × i rather than summed, so rounding errors do not build
        // up across columns.
        g.LeftTwips[std::size_t(i)] = int32_t(roundHalfEven(double(g.w) * i));
        g.PxLeft[std::size_t(i)] = g.pxX(g.LeftTwips[std::size_t(i)]);
        g.LeftPx[std::size_t(i)] = g.LeftTwips[std::size_t(i)] / g.tx;
        g.PxRight[std::size_t(i)] = g.pxX(double(g.LeftTwips[std::size_t(i)]) + double(g.w));
        // Row 0 is the bottom of the view and of the picture.
        g.TopTwips[std::size_t(i)] = int32_t(roundHalfEven(double(g.h) * (g.N - 1 - i)));
        g.PxTop[std::size_t(i)] = g.pxY(g.TopTwips[std::size_t(i)]);
        g.TopPx[std::size_t(i)] = g.TopTwips[std::size_t(i)] / g.ty;
        g.PxBottom[std::size_t(i)] = g.pxY(double(g.TopTwips[std::size_t(i)]) + double(g.h));
    }
    g.BaseX.resize(std::size_t(g.N));
    g.BaseY.resize(std::size_t(g.N));
    g.PhaseX.resize(std::size_t(g.N));
    g.PhaseY.resize(std::size_t(g.N));
    if (!phasesOf(g.LeftTwips, g.tx, g.BaseX, g.PhaseX, g.PhasesX)
        || !phasesOf(g.TopTwips, g.ty, g.BaseY, g.PhaseY, g.PhasesY)) {
        // Both phase lists are cleared when either axis fails, so either both axes have phases or
        // neither does.
        g.PhasesX.clear();
        g.PhasesY.clear();
    }
    return g;
}

int CellGrid::columnAtPixel(int x) const
{
    if (!Valid || x < 0 || x >= PictureW)
        return -1;
    // The last column starting at or before x; an earlier one, no wider and
    // starting no later, ends no later and is drawn over anyway.
    const auto after = std::upper_bound(PxLeft.begin(), PxLeft.end(), x);
    if (after == PxLeft.begin())
        return -1;
    const auto column = int(after - PxLeft.begin()) - 1;
    // x must lie before the column's left edge plus CellPxW; otherwise it falls in a gap and -1 is
    // returned. 64-bit arithmetic keeps the sum from overflowing.
    return int64_t(x) < int64_t(PxLeft[std::size_t(column)]) + CellPxW ? column : -1;
}

int CellGrid::rowAtPixel(int y) const
{
    if (!Valid || y < 0 || y >= PictureH)
        return -1;
    // Rows run upwards, each drawn over the one below: the seen row is the
    // last one whose bottom edge lies below y, if it reaches up to y.
    const auto above = std::partition_point(PxTop.begin(), PxTop.end(),
                                            [this, y](int top) { return int64_t(top) + CellPxH > y; });
    if (above == PxTop.begin())
        return -1;
    const auto row = int(above - PxTop.begin()) - 1;
    // The found row must also start at or above y; otherwise y is in a gap.
    return PxTop[std::size_t(row)] <= y ? row : -1;
}

int CellGrid::quarterColumnAtPixel(int column, int x) const
{
    int q = 0;
    // Steps right while x reaches the next quarter's left edge, which gives 0 to 3 counted from
    // the left.
    while (q < 3 && x >= pxX(quarterLeftTwips(column, q + 1)))
        ++q;
    return q;
}

int CellGrid::quarterRowAtPixel(int row, int y) const
{
    int fromTop = 0;
    while (fromTop < 3 && y >= pxY(quarterTopTwips(row, fromTop + 1)))
        ++fromTop;
    // The quarter is counted from the top and then flipped, so quarter 0 is the bottom one, as
    // rows run upward.
    return 3 - fromTop;
}

MapWindowLayout mapWindowLayout(const MapView &view, int32_t mapWidth)
{
    MapWindowLayout l;
    // A Zoom of 0 leaves both cell sizes as MapWindowLayout starts them rather than dividing by
    // zero.
    if (view.Zoom != 0) {
        l.CellWidth = float(view.TwipsPerPixelX * view.TileWidth / view.Zoom);
        l.CellHeight = float(view.TwipsPerPixelY * view.TileWidth / view.Zoom);
    }
    const double side = double(int64_t(view.TilesPerSide) * view.TileWidth);
    l.PictureWidth = view.TwipsPerPixelX * side;
    l.PictureHeight = view.TwipsPerPixelY * side;
    // For a map 100 wide, the horizontal scroll runs 0..99 and the vertical one starts at -99. A
    // width of 0 or less gives 0 for both.
    l.HScrollMax = std::max(0, mapWidth - 1);
    l.VScrollMin = std::min(0, 1 - mapWidth);
    // Example: TilesPerSide 5 and Zoom 2 give (2 + 1) × 2 = 6.
    l.PageStep = (view.TilesPerSide / 2 + 1) * view.Zoom;
    return l;
}

void clampViewOrigin(int32_t &x, int32_t &y, int32_t mapWidth)
{
    // Both coordinates share one bound. A width of 0 or less clamps both to 0.
    const int32_t last = std::max(0, mapWidth - 1);
    x = std::clamp(x, 0, last);
    y = std::clamp(y, 0, last);
}

} // namespace kv
