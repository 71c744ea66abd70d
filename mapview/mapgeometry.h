#pragma once
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace kv {

// The map window's view: which posts are shown and how large.
struct MapView {
    int32_t ViewOriginX = 0;      // ViewOriginX: 0-based column of the lower-left post shown
    int32_t ViewOriginY = 0;      // ViewOriginY: 0-based row of the lower-left post shown
    int16_t Zoom = 1;             // FrmKVMap.Zoom: the view shows Zoom × TilesPerSide cells per side
    int16_t TilesPerSide = 5;     // FrmKVMap.TilesPerSide: cells per side at zoom 1
    int32_t TileWidth = 128;      // FrmKVMap.TileWidth: pixels of a cell at zoom 1
    double TwipsPerPixelX = 15.0; // the screen's twips per pixel (15 at 96 dpi)
    double TwipsPerPixelY = 15.0;
};

// Twips to whole pixels at a given resolution, rounded up when there is a
// fraction (the rule of Module1.TwipsToPixels); clamped to the int range.
inline int twipsToPixelsUp(double twips, double twipsPerPixel)
{
    const double px = std::ceil(twips / twipsPerPixel);
    if (!(px >= double(std::numeric_limits<int>::min())))
        return std::numeric_limits<int>::min(); // NaN too
    if (px > double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(px);
}

// Most distinct pixel phases of a view's columns (or rows) worth telling apart.
constexpr int kMaxPhases = 16;

// Largest picture side the renderer draws (pixels).
constexpr int64_t kMaxPictureSide = 8192;

// The cell grid of a drawing, in the twips of the drawing surface and in
// its pixels. Cell k (1..N²) is column (k - 1) mod N, row (k - 1) div N,
// row 0 at the bottom of the view.
struct CellGrid {
    bool Valid = false;   // false when the view cannot be drawn (zoom or sizes below 1)
    int32_t N = 0;        // cells per side: Zoom × TilesPerSide
    float w = 0, h = 0;   // cell width and height in twips (Image1(0))
    int32_t W = 0, H = 0; // w and h rounded, for the feet conversions
    int CellPxW = 0, CellPxH = 0;          // pixel size of every cell's rectangle
    int PictureW = 0, PictureH = 0;        // Picture2 in pixels: TilesPerSide × TileWidth
    double PictureTwipsH = 0;              // Picture2's height in twips
    double tx = 15, ty = 15;               // twips per pixel
    std::vector<int32_t> LeftTwips, TopTwips; // per column / per row, whole twips
    std::vector<int> PxLeft, PxTop;           // the same in pixels
    std::vector<int> PxRight, PxBottom;       // pixel of left + w, top + h (the cell's grid box)
    std::vector<double> LeftPx, TopPx;        // LeftTwips / tx and TopTwips / ty, unrounded
    // LeftPx = BaseX + PhasesX[PhaseX] (and the same for rows): cells of
    // the same phase lie the same way on the pixel grid, so what is drawn
    // in one can be copied to the others. No phases (empty) when a view
    // has more than kMaxPhases of them.
    std::vector<int> BaseX, BaseY;
    std::vector<int> PhaseX, PhaseY;
    std::vector<double> PhasesX, PhasesY; // fractions of a pixel

    int pxX(double twips) const { return twipsToPixelsUp(twips, tx); }
    int pxY(double twips) const { return twipsToPixelsUp(twips, ty); }

    // The cell seen at a pixel of the picture. Each cell is drawn as a
    // CellPxW × CellPxH rectangle from (PxLeft, PxTop), rows from the bottom
    // and each row from the left, so where neighbours overlap the one to the
    // east or north is seen. -1 where no cell is drawn (off the picture or
    // beyond the last cell's edge).
    int columnAtPixel(int x) const;
    int rowAtPixel(int y) const;

    // The four level-0 posts along a cell side: quarter q (0 .. 4) of the
    // cell's column starts LeftTwips + w × q / 4 twips from the left, of its
    // row TopTwips + h × q / 4 from the top (q counted down from the top).
    double quarterLeftTwips(int column, int q) const { return LeftTwips[std::size_t(column)] + double(w) * q / 4; }
    double quarterTopTwips(int row, int q) const { return TopTwips[std::size_t(row)] + double(h) * q / 4; }
    // The level-0 post of a cell seen at a pixel: 0 .. 3 from the west, and
    // from the south; x and y lie in the cell (columnAtPixel, rowAtPixel).
    int quarterColumnAtPixel(int column, int x) const;
    int quarterRowAtPixel(int row, int y) const;
};

// The grid of a view: cell size w = tx × TileWidth / Zoom (single precision),
// cell left = w × column and top = h × (N − 1 − row) rounded halves to even,
// rectangles rounded up to whole pixels (neighbours may overlap by one pixel).
CellGrid makeCellGrid(const MapView &view);

// Sizes the map window lays out (FrmKVMap.LoadImageControls), in twips,
// and its scroll bars.
struct MapWindowLayout {
    float CellWidth = 0, CellHeight = 0;            // Image1(0)
    double PictureWidth = 0, PictureHeight = 0;     // Picture2 and PicShow
    int32_t HScrollMin = 0, HScrollMax = 0;         // 0 .. MapWidth − 1
    int32_t VScrollMin = 0, VScrollMax = 0;         // 1 − MapWidth .. 0
    int32_t PageStep = 1;                           // (TilesPerSide \ 2 + 1) × Zoom
};

MapWindowLayout mapWindowLayout(const MapView &view, int32_t mapWidth);

// A saved view origin pulled into the map: both coordinates to 0 ..
// MapWidth − 1 (0 when no map is loaded).
void clampViewOrigin(int32_t &x, int32_t &y, int32_t mapWidth);

} // namespace kv
