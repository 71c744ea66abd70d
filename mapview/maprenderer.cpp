/*
 * Draws the whole map view into the renderer's picture. RefreshPicArray builds the cell grid,
 * reuses or reallocates the picture, fills it with the background colour and hands off to a
 * Drawing that lives for one call. Drawing walks the view's cells in three passes through
 * eachCell: tiles and tint, then areas and paths, then night lights, numbers and grid. Between
 * them it applies brightness once to the whole picture, so only textures and tints are brightened.
 * The passes share renderer-owned state: per-tile slots reset at each drawing, plus the texture,
 * shape and text caches and the brightness table kept across drawings.
 */
#include "mapview/maprenderer.h"

#include "core/debuglog.h"
#include "library/gridmath.h"
#include "mapview/featuredraw.h"
#include "mapview/mapoverlays.h"
#include "mapview/pixelcanvas.h"
#include "platform/paths.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

// Packs the entry as 0x00BBGGRR, with red in the low byte.
uint32_t bgrOf(const PaletteEntry &p)
{
    return uint32_t(p.R) | (uint32_t(p.G) << 8) | (uint32_t(p.B) << 16);
}

// Every cell of a drawing logs the same grid size, W × H in twips.
void debugCell(const char *what, const CellGrid &grid)
{
    if (DebugIsOpen())
        DebugWrite(QStringLiteral("Painting %1 with dimensions %2 X %3")
                       .arg(QLatin1String(what))
                       .arg(grid.W)
                       .arg(grid.H));
}

} // namespace

// One call of RefreshPicArray: the model, the options and the state that
// lives only while the view is drawn.
class MapRenderer::Drawing {
public:
    // Without a tile index m_indexSize stays 0, so entryOf finds no entry for any cell. Without
    // posts, or with MapWidth 0 or below, m_posts stays 0 and place rejects every cell, so post()
    // never reads a missing array.
    Drawing(MapRenderer &r, const MapModel &model, const RenderOptions &options, const RenderHooks &hooks)
        : m_r(r), m_model(model), m_o(options), m_hooks(hooks), m_grid(r.m_grid), m_canvas(r.m_picture),
          m_cellSize(m_grid.CellPxW, m_grid.CellPxH)
    {
        if (model.TileIndex)
            m_indexSize = int64_t(model.TileIndex->size());
        if (model.LxArr && model.MapWidth > 0)
            m_posts = int64_t(model.LxArr->size());
    }

    bool run()
    {
        // Texture names in another letter case than on disk are each looked
        // up in one listing of the folder, not by a scan of it per name.
        const FolderListingScope listings;
        // m_shown starts at -1, so this first 0 is always reported.
        progress(0);
        m_r.m_cache.beginDrawing();
        // Slots are reset per drawing, so each tile's textures and record are looked up at most
        // once per drawing.
        m_r.m_slots.assign(std::size_t(m_indexSize), TileSlot{});
        m_r.m_shapes.beginDrawing(m_grid, m_o);

        // An abort here returns before brightness, leaving only the tiles painted so far.
        if (!eachCell(0, [this](const CellPlace &c) { paintTile(c); }))
            return false;
        // Brightness runs after every tile is painted but before areas, numbers and grid, which
        // keep their exact colours.
        brighten();
        if (m_o.KV_Master_Paths_Areas && (m_o.KV_Show_Areas || m_o.KV_Show_Paths) && m_model.BinData)
            eachCell(-1, [this](const CellPlace &c) { areasAndPaths(c); });
        // The font is set before the overlay pass, which stamps the numbers.
        if (m_o.ShowHeights)
            m_r.m_texts.setFont(m_o.HeightsFont);
        if (!eachCell(50, [this](const CellPlace &c) { cellOverlays(c); }))
            return false;

        if (m_o.ShowSegments)
            drawSegmentLines(m_canvas, m_grid, m_o.View, m_model.MapWidth, m_o.SegmentColor);
        if (m_o.ShowExpArea)
            drawExportBox(m_canvas, m_grid, m_o);
        drawFeatureLayers(m_r.m_picture, m_o, m_grid);
        return true;
    }

private:
    // Visits the cells row by row from the south-west corner, those without
    // a post skipped. With progressBase 0 or 50 each cell, skipped or not,
    // is one progress step followed by the abort check; false on abort.
    template <typename Visit>
    bool eachCell(int progressBase, Visit visit)
    {
        const int32_t n = m_grid.N;
        const int64_t cells = int64_t(n) * n;
        // k × 50 / cells rounded halves to even, kept as quotient and
        // remainder so each step only adds.
        int64_t q = 0, r = 0;
        // One CellPlace is reused; place fills every field before each visit.
        CellPlace c;
        for (int32_t row = 0; row < n; ++row)
            for (int32_t col = 0; col < n; ++col) {
                if (place(col, row, c))
                    visit(c);
                if (progressBase < 0)
                    continue;
                // The quotient and remainder track k × 50 / cells exactly. With 100 cells, step 1
                // is 0.5, which rounds to 0 (q even), step 2 is 1, and step 3 is 1.5, which rounds
                // to 2. With 25 cells each step adds exactly 2.
                for (r += 50; r >= cells; r -= cells)
                    ++q;
                const bool up = 2 * r > cells || (2 * r == cells && (q & 1));
                progress(progressBase + int(q + (up ? 1 : 0)));
                if (m_hooks.AbortRequested && m_hooks.AbortRequested())
                    return false;
            }
        return true;
    }

    bool place(int32_t col, int32_t row, CellPlace &c) const
    {
        // Post coordinates are 1-based: view column plus origin plus 1.
        const int64_t x = int64_t(col) + m_o.View.ViewOriginX + 1;
        const int64_t y = int64_t(row) + m_o.View.ViewOriginY + 1;
        if (x < 1 || y < 1 || x > m_model.MapWidth || y > m_model.MapWidth)
            return false;
        const int64_t serial = XYToSerial(int32_t(x), int32_t(y), m_model.MapWidth);
        // A serial beyond the post array counts as no post, just like a position off the map.
        if (serial < 1 || serial > m_posts)
            return false;
        c.Col = col;
        c.Row = row;
        c.X = int32_t(x);
        c.Y = int32_t(y);
        c.Serial = int32_t(serial);
        c.LeftTwips = m_grid.LeftTwips[std::size_t(col)];
        c.TopTwips = m_grid.TopTwips[std::size_t(row)];
        c.PxLeft = m_grid.PxLeft[std::size_t(col)];
        c.PxTop = m_grid.PxTop[std::size_t(row)];
        c.PxRight = m_grid.PxRight[std::size_t(col)];
        c.PxBottom = m_grid.PxBottom[std::size_t(row)];
        c.LeftPx = m_grid.LeftPx[std::size_t(col)];
        c.TopPx = m_grid.TopPx[std::size_t(row)];
        return true;
    }

    const LxPost &post(const CellPlace &c) const { return (*m_model.LxArr)[std::size_t(c.Serial - 1)]; }

    // Tile numbers below 0 or beyond the index have no entry.
    const TileIndexEntry *entryOf(int32_t t) const
    {
        // With no index, m_indexSize is 0, so the bound also guards against a missing TileIndex.
        return t >= 0 && t < m_indexSize ? &(*m_model.TileIndex)[std::size_t(t)] : nullptr;
    }

    // The no-tile picture is loaded and scaled lazily, at most once per drawing; a failed load is
    // remembered as an empty view and is not blitted.
    const PixelView &noTile()
    {
        if (!m_noTileLooked) {
            m_noTileLooked = true;
            m_noTile = PixelView::of(
                m_r.m_cache.scaled(noTilePicturePath(m_model.AppPath), TextureKind::NoTile, m_cellSize));
        }
        return m_noTile;
    }

    // The caller must have checked t with entryOf. Day and night images are each looked up once
    // per slot, and a failed load is remembered too.
    const PixelView &texture(int32_t t, bool night)
    {
        TileSlot &slot = m_r.m_slots[std::size_t(t)];
        bool &looked = night ? slot.NightLooked : slot.DayLooked;
        PixelView &image = night ? slot.Night : slot.Day;
        if (!looked) {
            looked = true;
            const TileIndexEntry &e = (*m_model.TileIndex)[std::size_t(t)];
            image = PixelView::of(m_r.m_cache.scaled(joinPath(m_model.DDSFolder, night ? e.NightDds : e.DayDds),
                                                     night ? TextureKind::Night : TextureKind::Day, m_cellSize));
        }
        return image;
    }

    void paintTile(const CellPlace &c)
    {
        const LxPost &p = post(c);
        const TileIndexEntry *entry = entryOf(p.TileOffset);
        // Only DdsFound equal to 1 uses the tile's texture; any other value shows the no-tile
        // picture.
        const PixelView &image = !entry ? noTile() : entry->DdsFound == 1 ? texture(p.TileOffset, false) : noTile();
        if (image)
            m_canvas.blit(image, c.PxLeft, c.PxTop);
        // A missing entry gets no tint, while an entry whose texture is missing is still tinted.
        if (!entry) {
            debugCell("NOTile", m_grid);
            return;
        }
        if (m_o.ApplyMAP && m_model.ColorMapPalette)
            tintCell(m_canvas, c.PxLeft, c.PxTop, m_grid.CellPxW, m_grid.CellPxH,
                     bgrOf((*m_model.ColorMapPalette)[p.Palette]), m_o.MapTransparency);
        debugCell("Tile", m_grid);
    }

    void brighten()
    {
        // A non-finite brightness counts as 0. The table is rebuilt only when the percentage
        // changes, and an identity table skips the pass.
        const double percent = std::isfinite(m_o.CurrentBrightness) ? m_o.CurrentBrightness : 0.0;
        if (!m_r.m_hasLut || m_r.m_lutPercent != percent) {
            m_r.m_lut = freeImageBrightnessLut(percent);
            m_r.m_lutPercent = percent;
            m_r.m_hasLut = true;
        }
        if (!isIdentity(m_r.m_lut))
            applyBrightness(m_r.m_picture, m_r.m_lut);
    }

    void areasAndPaths(const CellPlace &c)
    {
        const int32_t t = post(c).TileOffset;
        if (!entryOf(t))
            return;
        TileSlot &slot = m_r.m_slots[std::size_t(t)];
        // The record lookup result, even a null one, is kept for the rest of the drawing.
        if (!slot.RecordLooked) {
            slot.RecordLooked = true;
            slot.Record = m_model.BinData->findTile(t);
        }
        if (slot.Record)
            m_r.m_shapes.draw(m_canvas, m_grid, c, t, *slot.Record);
    }

    void cellOverlays(const CellPlace &c)
    {
        if (m_o.ApplyNight) {
            const int32_t t = post(c).TileOffset;
            if (const TileIndexEntry *entry = entryOf(t)) {
                if (entry->DdsFound == 1)
                    if (const PixelView &night = texture(t, true))
                        drawNightLights(m_canvas, c, night);
                // This line is logged for every cell with an entry, whether or not night lights
                // were drawn.
                debugCell("Night Tile", m_grid);
            }
        }
        if (m_o.ShowHeights)
            drawElevations(m_canvas, m_grid, c, m_model, m_o, m_r.m_texts);
        // The grid is drawn after the numbers, so its lines lie over them.
        if (m_o.ShowGrid)
            drawCellGrid(m_canvas, m_grid, c, m_model.L0Mode, m_o.GridColor);
    }

    void progress(int value)
    {
        // Only changed values reach the hook, so cells that share a percentage cause one call.
        if (value == m_shown)
            return;
        m_shown = value;
        if (m_hooks.SetPB3)
            m_hooks.SetPB3(value);
    }

    MapRenderer &m_r;
    const MapModel &m_model;
    const RenderOptions &m_o;
    const RenderHooks &m_hooks;
    const CellGrid &m_grid;
    PixelCanvas m_canvas;
    QSize m_cellSize;
    int64_t m_indexSize = 0;
    int64_t m_posts = 0;
    PixelView m_noTile;
    bool m_noTileLooked = false;
    int m_shown = -1;
};

MapRenderer::MapRenderer() = default;

bool MapRenderer::RefreshPicArray(const MapModel &model, const RenderOptions &options, const RenderHooks &hooks)
{
    m_grid = makeCellGrid(options.View);
    // A view that cannot be drawn leaves a null picture and counts as completed.
    if (!m_grid.Valid) {
        m_picture = QImage();
        return true;
    }
    // The picture is reallocated only when its size or format differs from the grid's.
    if (m_picture.width() != m_grid.PictureW || m_picture.height() != m_grid.PictureH
        || m_picture.format() != QImage::Format_RGB32)
        m_picture = QImage(m_grid.PictureW, m_grid.PictureH, QImage::Format_RGB32);
    // If allocation fails, the grid is cleared so grid() does not describe a picture that was
    // never drawn.
    if (m_picture.isNull()) {
        m_grid = CellGrid{};
        return true;
    }
    // Cells without a post keep this background colour.
    m_picture.fill(pixelOf(options.BackColor));
    Drawing drawing(*this, model, options, hooks);
    return drawing.run();
}

} // namespace kv
