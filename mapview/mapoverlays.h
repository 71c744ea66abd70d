#pragma once
#include "core/texturebin.h"
#include "mapview/mapgeometry.h"
#include "mapview/pixelcanvas.h"
#include "mapview/renderoptions.h"
#include "mapview/textstamps.h"

#include <QImage>
#include <cstdint>
#include <vector>

namespace kv {

// A tile is this many feet wide.
constexpr double kTileFeet = 3280.84;

// FrmKVMap.FeetToPixelX: feet / k with k = 3280.84 / size kept in single
// precision; a rightward distance (or a length) in the cell's units.
float FeetToPixelX(float feet, int32_t size);
// FrmKVMap.FeetToPixelY: size − feet / k, the downward offset from the
// cell's top of a point that lies feet above the tile's lower edge.
float FeetToPixelY(float feet, int32_t size);

// FrmKVMap.AreaColor and FrmKVMap.PathColor: the colour of an area or path
// type (7 forest, else water; 10 road, 11 rail, 12 bridge, else river).
uint32_t AreaColor(int32_t type, const RenderOptions &options);
uint32_t PathColor(int32_t type, const RenderOptions &options);

// Module1.HeightToColor: HeightsColor when one colour is used for all
// heights, else the Col of the first row of HeightColorList (from row 1)
// with Min <= h <= Max, else HeightsColor.
uint32_t HeightToColor(int16_t h, const RenderOptions &options);

// Where a cell lies: its post and its position on the picture.
struct CellPlace {
    int32_t Col = 0, Row = 0; // in the view, row 0 at the bottom
    int32_t X = 0, Y = 0;     // post, 1-based, y to the north
    int32_t Serial = 0;   // 1-based
    int32_t LeftTwips = 0, TopTwips = 0;
    int PxLeft = 0, PxTop = 0;
    int PxRight = 0, PxBottom = 0; // pixels of left + w and top + h
    double LeftPx = 0, TopPx = 0;  // LeftTwips and TopTwips in (fractional) pixels
};

// A tile's areas and paths in pixels from its cell's top-left corner
// (the twips of the drawing divided by twips per pixel), worked out once
// per drawing and cell size. Only what
// the switches show, and only what can be drawn: values that are not
// finite or lie far beyond any picture are left out.
struct TileShapes {
    struct Circle {
        double X, Y, R; // centre and radius
        uint32_t Pixel;
    };
    struct Line {
        double X1, Y1, X2, Y2;
        double Width; // at least 1
        uint32_t Pixel;
    };
    std::vector<Circle> Circles; // areas in stored order
    std::vector<Line> Lines;     // paths in stored order
};

TileShapes tileShapes(const TileRecord &tile, const CellGrid &grid, const RenderOptions &options);

// The shapes over a cell: circles (filled or outlined), then lines.
void drawTileShapes(PixelCanvas &canvas, const CellGrid &grid, const CellPlace &cell, const TileShapes &shapes,
                    bool filled);

// The circles and lines of one tile record over its cell (areas first,
// then paths, each in stored order). Values that are not finite or lie far
// beyond any picture are skipped.
void drawAreasAndPaths(PixelCanvas &canvas, const CellGrid &grid, const CellPlace &cell, const TileRecord &tile,
                       const RenderOptions &options);

// The night lights over the cell: each night pixel replaces the picture
// where its mask is set, and is added to it (each channel up to 255) where
// it is not. night is already scaled to the cell's pixel size.
void drawNightLights(PixelCanvas &canvas, const CellPlace &cell, const PixelView &night);

// The palette tint: the cell's rectangle blended with rgb at a constant
// opacity alpha / 255.
void tintCell(PixelCanvas &canvas, int x, int y, int w, int h, uint32_t bgr, uint8_t alpha);

// The elevation numbers of the cell: one in the middle, or in level-0 mode
// sixteen (four rows of four, the northern row at the top). texts must
// hold the heights font.
void drawElevations(PixelCanvas &canvas, const CellGrid &grid, const CellPlace &cell, const MapModel &model,
                    const RenderOptions &options, TextStampCache &texts);

// The cell's grid box; in level-0 mode sixteen thin boxes and a border of
// width 3.
void drawCellGrid(PixelCanvas &canvas, const CellGrid &grid, const CellPlace &cell, bool l0Mode, uint32_t bgr);

// Lines along the west and south edges of every 16 × 16 segment.
void drawSegmentLines(PixelCanvas &canvas, const CellGrid &grid, const MapView &view, int32_t mapWidth,
                      uint32_t bgr);

// The outline around the export region's cells (corners in any order).
void drawExportBox(PixelCanvas &canvas, const CellGrid &grid, const RenderOptions &options);

} // namespace kv
