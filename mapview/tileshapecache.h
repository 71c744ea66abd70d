#pragma once
#include "core/texturebin.h"
#include "mapview/mapgeometry.h"
#include "mapview/mapoverlays.h"
#include "mapview/pixelcanvas.h"
#include "mapview/renderoptions.h"

#include <cstdint>
#include <vector>

namespace kv {

// The areas and paths of each tile drawn once per cell size and pixel phase
// and then stamped on every cell that shows the tile: a large view shows
// the same few tiles thousands of times. Kept between drawings while the
// cell size and the area and path options stay; a tile whose areas or
// paths changed is drawn anew.
class TileShapeCache {
public:
    // Starts a drawing: drops everything made for another grid or options.
    void beginDrawing(const CellGrid &grid, const RenderOptions &options);

    // The tile's areas and paths over the cell (in stored order: areas,
    // then paths). tileNumber (0 or more) names the tile in the cache.
    void draw(PixelCanvas &canvas, const CellGrid &grid, const CellPlace &cell, int32_t tileNumber,
              const TileRecord &tile);

    // Tiles drawn anew since construction (tests).
    int64_t made() const { return m_made; }

private:
    struct Style {
        int32_t W = 0, H = 0;
        double tx = 0, ty = 0;
        std::vector<double> PhasesX, PhasesY;
        bool Areas = false, Paths = false, Filled = false;
        uint32_t Colors[6] = {};
        bool operator==(const Style &) const = default;
    };
    struct Tile {
        uint64_t Checked = 0; // drawing in which the record was compared
        bool Known = false;
        std::vector<TileArea> Areas; // as drawn
        std::vector<TilePath> Paths;
        TileShapes Shapes;
        bool Direct = false; // too large to stamp: drawn shape by shape
        std::vector<ColorStamp> Stamps; // by phase, made on first use
        std::vector<uint8_t> StampMade;
    };

    Tile &tileOf(int32_t tileNumber, const TileRecord &record, const CellGrid &grid);
    void makeStamp(Tile &tile, const CellGrid &grid, int phaseX, int phaseY);

    Style m_style;
    bool m_hasStyle = false;
    const RenderOptions *m_options = nullptr;
    std::vector<Tile> m_tiles;
    uint64_t m_drawing = 0;
    int64_t m_made = 0;
};

} // namespace kv
