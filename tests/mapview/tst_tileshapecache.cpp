/*
 * Checks that TileShapeCache, which makes a picture of each tile's areas and paths and stamps it
 * into every cell showing that tile, gives the same pixels as drawing every cell directly with
 * drawAreasAndPaths. The helper draws one view both ways, calling beginDrawing before the cells
 * and draw for each cell. made() counts the tile pictures the cache produced. That count must stay
 * at one per tile across drawings and rise when a tile's areas or the colours in the options
 * change.
 */
#include "mapview/tileshapecache.h"

#include <QtTest>

using namespace kv;

namespace {

TileRecord sampleTile(int variant)
{
    TileRecord t;
    // variant moves some coordinates, so the three sample tiles give three different pictures.
    t.Areas = {TileArea{7, 400.f + 150.f * variant, 1640.42f, 1200.f + 300.f * variant},
               TileArea{1, 200.f, 500.f, 2900.f}};
    t.Paths = {TilePath{10, 40.f, 0.f, 800.f + 100.f * variant, 3280.84f, 900.f},
               TilePath{2, 600.f, 1600.f, 0.f, 1700.f, 3280.84f},
               TilePath{12, 90.f, 3000.f, 3000.f, 100.f, 2000.f + 200.f * variant}};
    return t;
}

// Every cell of the view drawn both ways, in the renderer's order.
void drawBothWays(const MapView &view, const RenderOptions &options, const std::vector<TileRecord> &tiles,
                  TileShapeCache &cache, QImage &stamped, QImage &direct)
{
    const CellGrid g = makeCellGrid(view);
    stamped = QImage(g.PictureW, g.PictureH, QImage::Format_RGB32);
    // Both images start opaque black, so any pixel that one side draws and the other misses shows
    // up in the comparison.
    stamped.fill(0xFF000000u);
    direct = stamped.copy();
    PixelCanvas a(stamped), b(direct);
    // beginDrawing receives the grid and options once, before any cell is drawn.
    cache.beginDrawing(g, options);
    for (int row = 0; row < g.N; ++row)
        for (int col = 0; col < g.N; ++col) {
            CellPlace c;
            c.Col = col;
            c.Row = row;
            c.LeftTwips = g.LeftTwips[std::size_t(col)];
            c.TopTwips = g.TopTwips[std::size_t(row)];
            c.PxLeft = g.PxLeft[std::size_t(col)];
            c.PxTop = g.PxTop[std::size_t(row)];
            c.LeftPx = g.LeftPx[std::size_t(col)];
            c.TopPx = g.TopPx[std::size_t(row)];
            // Tiles cycle by (col + 2 × row) modulo the tile count, so neighbouring cells differ;
            // with three tiles, cell (0, 1) gets tile 2.
            const int t = (col + 2 * row) % int(tiles.size());
            cache.draw(a, g, c, t, tiles[std::size_t(t)]);
            drawAreasAndPaths(b, g, c, tiles[std::size_t(t)], options);
        }
}

} // namespace

class TestTileShapeCache : public QObject {
    Q_OBJECT

private slots:
    void stampsTheSamePixelsAsDrawingEachCell_data();
    void stampsTheSamePixelsAsDrawingEachCell();
    void drawsATileAnewWhenItsAreasChange();
};

void TestTileShapeCache::stampsTheSamePixelsAsDrawingEachCell_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("tilesPerSide");
    QTest::addColumn<bool>("filled");
    QTest::newRow("zoom 20, five phases") << 20 << 3 << false;
    QTest::newRow("zoom 20, filled") << 20 << 3 << true;
    QTest::newRow("zoom 3, three phases") << 3 << 4 << true;
    QTest::newRow("zoom 7, many phases") << 7 << 5 << false;
    QTest::newRow("zoom 1, large cells") << 1 << 3 << true;
}

void TestTileShapeCache::stampsTheSamePixelsAsDrawingEachCell()
{
    QFETCH(int, zoom);
    QFETCH(int, tilesPerSide);
    QFETCH(bool, filled);
    RenderOptions o;
    o.KV_Master_Paths_Areas = true;
    o.KV_Areas_Filled = filled;
    const std::vector<TileRecord> tiles = {sampleTile(0), sampleTile(1), sampleTile(2)};
    TileShapeCache cache;
    QImage stamped, direct;
    drawBothWays(MapView{0, 0, int16_t(zoom), int16_t(tilesPerSide), 128, 15.0, 15.0}, o, tiles, cache, stamped,
                 direct);
    QCOMPARE(stamped, direct);
    // There are many cells but only one picture per distinct tile.
    QCOMPARE(cache.made(), 3);
}

void TestTileShapeCache::drawsATileAnewWhenItsAreasChange()
{
    RenderOptions o;
    o.KV_Master_Paths_Areas = true;
    std::vector<TileRecord> tiles = {sampleTile(0), sampleTile(1)};
    TileShapeCache cache;
    QImage stamped, direct;
    const MapView view{0, 0, 10, 2, 128, 15.0, 15.0};
    drawBothWays(view, o, tiles, cache, stamped, direct);
    drawBothWays(view, o, tiles, cache, stamped, direct);
    // Drawing the same view again makes nothing new.
    QCOMPARE(cache.made(), 2);
    tiles[1].Areas.push_back(TileArea{7, 1000.f, 1640.f, 1640.f});
    drawBothWays(view, o, tiles, cache, stamped, direct);
    // Only the changed tile 1 is made again, so the cache tells tiles apart by their content and
    // not just by index.
    QCOMPARE(cache.made(), 3);
    QCOMPARE(stamped, direct);
    o.KVAreas_Forest_Color = 0x123456; // another colour: everything anew
    drawBothWays(view, o, tiles, cache, stamped, direct);
    // A colour change in the options remakes both tiles, so the count goes to 3 + 2 = 5.
    QCOMPARE(cache.made(), 5);
    QCOMPARE(stamped, direct);
}

QTEST_GUILESS_MAIN(TestTileShapeCache)
#include "tst_tileshapecache.moc"
