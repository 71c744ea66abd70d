#pragma once
#include "mapview/brightnesslut.h"
#include "mapview/mapgeometry.h"
#include "mapview/mapoverlays.h"
#include "mapview/pixelcanvas.h"
#include "mapview/renderoptions.h"
#include "mapview/texturecache.h"
#include "mapview/textstamps.h"
#include "mapview/tileshapecache.h"

#include <QImage>
#include <cstdint>
#include <vector>

namespace kv {

// The map drawing behind FrmKVMap.RefreshPicArray: the whole view drawn
// from the model into one picture (Picture2), in this order:
//   1. tiles: each cell's day texture (or "NoTile.jpg") stretched over its
//      pixel rectangle, then the palette tint (progress 0 to 50);
//   2. brightness over the whole picture, exactly FreeImage's;
//   3. tile areas and paths;
//   4. per cell night lights, elevation numbers, grid (progress 50 to 100);
//   5. segment lines, export box, feature layers.
// After each cell of steps 1 and 4 the abort hook is asked; an abort stops
// the drawing there and leaves the picture drawn so far.
//
// Between drawings the renderer keeps the decoded textures, their copies
// scaled to the cell size, the night-light masks and the measured texts;
// a texture file that changed on disk is read again at the next drawing.
class MapRenderer {
public:
    MapRenderer();

    // Draws the view; true when the drawing completed, false when it was
    // aborted (the picture then holds what was drawn until then).
    bool RefreshPicArray(const MapModel &model, const RenderOptions &options, const RenderHooks &hooks = {});

    // The picture of the last drawing: TilesPerSide × TileWidth pixels
    // square, Format_RGB32 (null before the first drawing or for a view
    // that cannot be drawn).
    const QImage &picture() const { return m_picture; }
    // The cell grid of the last drawing.
    const CellGrid &grid() const { return m_grid; }

    TextureCache &textureCache() { return m_cache; }
    const TextStampCache &texts() const { return m_texts; }

private:
    struct TileSlot {
        PixelView Day;   // the day texture at the cell size
        PixelView Night; // the night lights at the cell size
        bool DayLooked = false;
        bool NightLooked = false;
        const TileRecord *Record = nullptr; // areas and paths
        bool RecordLooked = false;
    };
    class Drawing;

    TextureCache m_cache;
    TextStampCache m_texts;
    QImage m_picture;
    CellGrid m_grid;
    std::vector<TileSlot> m_slots;     // by tile number, for one drawing
    TileShapeCache m_shapes;
    BrightnessLut m_lut{};
    double m_lutPercent = 0;
    bool m_hasLut = false;
};

} // namespace kv
