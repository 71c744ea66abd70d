/*
 * Tests the overlays drawn over map cells through PixelCanvas on a CellGrid. They cover tile feet
 * converted into cell units, colour choice for areas, paths and heights, segment lines, the export
 * box, a tile's paths and areas, the level-zero quarter grid and night lights. Each drawing test
 * starts from blank, a black picture of the grid's size, and checks exact pixels against
 * kLinePixel. cellOf builds the CellPlace for one cell, so the per-cell drawers can be called
 * without rendering a map.
 */
#include "mapview/mapoverlays.h"
#include "mapview/pixelcanvas.h"

#include <QtTest>
#include <cmath>
#include <limits>

using namespace kv;

namespace {

// The colour handed to the drawers; kLinePixel is the same colour as an RGB32 picture reads it
// back, with opaque alpha.
constexpr uint32_t kLine = 0x00FF00FFu; // as 0x00BBGGRR: magenta
constexpr QRgb kLinePixel = 0xFFFF00FFu;

QImage blank(const CellGrid &g)
{
    QImage image(g.PictureW, g.PictureH, QImage::Format_RGB32);
    image.fill(0xFF000000u);
    return image;
}

// The cell of post (x, y) in a view whose origin is (0, 0).
CellPlace cellOf(const CellGrid &g, int col, int row)
{
    CellPlace c;
    c.Col = col;
    c.Row = row;
    // Post coordinates start at 1, so with origin (0, 0) column 0 is post 1.
    c.X = col + 1;
    c.Y = row + 1;
    // Each position comes straight from the grid's arrays, so the place agrees with what
    // makeCellGrid laid out.
    c.LeftTwips = g.LeftTwips[std::size_t(col)];
    c.TopTwips = g.TopTwips[std::size_t(row)];
    c.PxLeft = g.PxLeft[std::size_t(col)];
    c.PxTop = g.PxTop[std::size_t(row)];
    c.PxRight = g.PxRight[std::size_t(col)];
    c.PxBottom = g.PxBottom[std::size_t(row)];
    c.LeftPx = g.LeftPx[std::size_t(col)];
    c.TopPx = g.TopPx[std::size_t(row)];
    return c;
}

} // namespace

class TestMapOverlays : public QObject {
    Q_OBJECT

private slots:
    void convertsFeetIntoTheCellsUnits();
    void choosesAreaAndPathColoursByType_data();
    void choosesAreaAndPathColoursByType();
    void colorsHeightsByTheFirstMatchingBand_data();
    void colorsHeightsByTheFirstMatchingBand();
    void drawsSegmentLinesAtTheirComputedColumnsAndRows_data();
    void drawsSegmentLinesAtTheirComputedColumnsAndRows();
    void drawsTheSameExportBoxForCornersInEitherOrder();
    void drawsTheExportBoxAlongTheOuterEdgesOfItsCells();
    void drawsAPathNarrowerThanHalfAPixelOnePixelWide();
    void fillsAreasOnlyWhenAskedTo();
    void drawsSixteenBoxesAndAThickBorderInLevelZeroMode();
    void picksTheLevelZeroPostBetweenTheLinesDrawnForIt_data();
    void picksTheLevelZeroPostBetweenTheLinesDrawnForIt();
    void replacesWithLightsAndAddsTheRestSaturating();
};

void TestMapOverlays::convertsFeetIntoTheCellsUnits()
{
    // 3280.84 feet spans the whole tile, so it maps to the full 960 cell units, and half of it
    // maps to 480.
    QCOMPARE(FeetToPixelX(3280.84f, 960), 960.f);
    QCOMPARE(FeetToPixelX(1640.42f, 960), 480.f);
    QCOMPARE(FeetToPixelY(0.f, 960), 960.f);     // the tile's lower edge is the cell's bottom
    QCOMPARE(FeetToPixelY(3280.84f, 960), 0.f);  // its upper edge the cell's top
    // A NaN in feet comes out as NaN.
    QVERIFY(std::isnan(FeetToPixelX(std::numeric_limits<float>::quiet_NaN(), 960)));
}

void TestMapOverlays::choosesAreaAndPathColoursByType_data()
{
    QTest::addColumn<bool>("area");
    QTest::addColumn<int>("type");
    QTest::addColumn<uint>("color");
    RenderOptions o;
    // The expected colours are read from default RenderOptions, so the table follows whatever
    // defaults are set.
    QTest::newRow("forest area") << true << 7 << uint(o.KVAreas_Forest_Color);
    QTest::newRow("water area") << true << 1 << uint(o.KVAreas_Water_Color);
    // Type 3 shares the water colour.
    QTest::newRow("swamp area in water colour") << true << 3 << uint(o.KVAreas_Water_Color);
    QTest::newRow("road") << false << 10 << uint(o.KVPaths_Road_Color);
    QTest::newRow("rail") << false << 11 << uint(o.KVPaths_Rail_Color);
    QTest::newRow("bridge") << false << 12 << uint(o.KVPaths_Bridge_Color);
    QTest::newRow("river") << false << 2 << uint(o.KVPaths_River_Color);
    // Any type not listed, even a negative one, takes the river colour.
    QTest::newRow("other path in river colour") << false << -4 << uint(o.KVPaths_River_Color);
}

void TestMapOverlays::choosesAreaAndPathColoursByType()
{
    QFETCH(bool, area);
    QFETCH(int, type);
    QFETCH(uint, color);
    const RenderOptions o;
    QCOMPARE(area ? AreaColor(type, o) : PathColor(type, o), color);
}

void TestMapOverlays::colorsHeightsByTheFirstMatchingBand_data()
{
    QTest::addColumn<bool>("single");
    QTest::addColumn<int>("height");
    QTest::addColumn<uint>("color");
    QTest::newRow("first band") << false << 10 << 0x11u;
    QTest::newRow("two bands match: the lower-numbered") << false << 60 << 0x22u;
    QTest::newRow("negative") << false << -5 << 0x44u;
    QTest::newRow("no band") << false << 9000 << 0xFFu;
    QTest::newRow("one colour for all") << true << 10 << 0xFFu;
}

void TestMapOverlays::colorsHeightsByTheFirstMatchingBand()
{
    QFETCH(bool, single);
    QFETCH(int, height);
    QFETCH(uint, color);
    RenderOptions o;
    o.HeightsColor = 0xFF;
    o.Use_Single_Height_Color = single;
    // Bands are {colour, low, high}. The first covers only 0, 10 falls in the second, and 60 falls
    // in both the third and the fourth, where the earlier one wins. 9000 falls in none and gets
    // HeightsColor, which single mode uses for every height.
    o.HeightColorList = {{0x99, 0, 0}, {0x11, 0, 50}, {0x22, 51, 100}, {0x33, 60, 70}, {0x44, -100, -1}};
    QCOMPARE(HeightToColor(int16_t(height), o), color);
}

void TestMapOverlays::drawsSegmentLinesAtTheirComputedColumnsAndRows_data()
{
    QTest::addColumn<int>("originX");
    QTest::addColumn<int>("originY");
    QTest::addColumn<int>("column");   // −1: no vertical line in view
    QTest::addColumn<int>("firstRow"); // of the vertical line
    QTest::addColumn<int>("row");      // −1: no horizontal line in view
    // Map of 32 posts, 10 cells of 8 pixels (120 twips) per side.
    QTest::newRow("segment 1 in the middle") << 10 << 12 << 48 << 0 << 48;
    // With origin (0, 0), the vertical line is the map's west edge at x 0, down the whole picture,
    // and no horizontal line appears.
    QTest::newRow("the map's west border") << 0 << 0 << 0 << 0 << -1;
    // Origin (5, 3) shows posts 5..14 across and 3..12 up, which reach neither post 0 nor post 16.
    QTest::newRow("no segment edge in view") << 5 << 3 << -1 << 0 << -1;
    // Origin y 25 would show rows up to post 34, but the 32 posts end at 31 in row 6, whose top is
    // y 24, so the vertical line stops there.
    QTest::newRow("stops at the map's north edge") << 10 << 25 << 48 << 24 << -1;
}

void TestMapOverlays::drawsSegmentLinesAtTheirComputedColumnsAndRows()
{
    QFETCH(int, originX);
    QFETCH(int, originY);
    QFETCH(int, column);
    QFETCH(int, firstRow);
    QFETCH(int, row);
    // Zoom 2 halves each 16-pixel tile into cells of 8 pixels, giving an 80 by 80 picture.
    const MapView view{originX, originY, 2, 5, 16, 15.0, 15.0};
    const CellGrid g = makeCellGrid(view);
    QImage image = blank(g);
    PixelCanvas canvas(image);
    drawSegmentLines(canvas, g, view, 32, kLine);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // At origin (10, 12), post 16 is column 6 with its left edge at x 48, and row 4 with
            // its bottom edge at y 48. The vertical line runs from firstRow down; the horizontal
            // line spans the whole row.
            const bool want = (x == column && y >= firstRow) || y == row;
            // Every pixel is checked, so a stray line pixel fails as surely as a missing one.
            if ((image.pixel(x, y) == kLinePixel) != want)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
        }
}

void TestMapOverlays::drawsTheSameExportBoxForCornersInEitherOrder()
{
    RenderOptions o;
    o.View = MapView{10, 10, 1, 5, 16, 15.0, 15.0};
    o.ExpAreaColor = kLine;
    const CellGrid g = makeCellGrid(o.View);
    // The box's corners in post coordinates; swapping them below must leave the drawing unchanged.
    o.ExportX1 = 11, o.ExportY1 = 12, o.ExportX2 = 13, o.ExportY2 = 14;
    QImage forward = blank(g);
    PixelCanvas a(forward);
    drawExportBox(a, g, o);
    std::swap(o.ExportX1, o.ExportX2);
    std::swap(o.ExportY1, o.ExportY2);
    QImage reverse = blank(g);
    PixelCanvas b(reverse);
    drawExportBox(b, g, o);
    // QImage equality compares every pixel.
    QCOMPARE(reverse, forward);
}

void TestMapOverlays::drawsTheExportBoxAlongTheOuterEdgesOfItsCells()
{
    RenderOptions o;
    o.View = MapView{10, 10, 1, 5, 16, 15.0, 15.0};
    o.ExpAreaColor = kLine;
    o.ExportX1 = 11, o.ExportY1 = 11, o.ExportX2 = 12, o.ExportY2 = 12; // view cells 1..2 both ways
    const CellGrid g = makeCellGrid(o.View);
    QImage image = blank(g);
    PixelCanvas canvas(image);
    drawExportBox(canvas, g, o);
    // West of column 2 (x 16), east of column 3 (x 48), south of row 1
    // (y 80 − 16 = 64), north of row 2 (y 80 − 48 = 32).
    QCOMPARE(image.pixel(16, 40), kLinePixel);
    QCOMPARE(image.pixel(48, 40), kLinePixel);
    QCOMPARE(image.pixel(30, 64), kLinePixel);
    QCOMPARE(image.pixel(30, 32), kLinePixel);
    // Inside the box stays black: only its outline is drawn.
    QCOMPARE(image.pixel(30, 40), 0xFF000000u);
    // The pixel just west of the west edge is untouched.
    QCOMPARE(image.pixel(15, 40), 0xFF000000u);
}

void TestMapOverlays::drawsAPathNarrowerThanHalfAPixelOnePixelWide()
{
    RenderOptions o;
    // Paths are drawn only under this master switch.
    o.KV_Master_Paths_Areas = true;
    o.KVPaths_Road_Color = kLine;
    const CellGrid g = makeCellGrid(MapView{0, 0, 1, 1, 32, 15.0, 15.0});
    QImage image = blank(g);
    PixelCanvas canvas(image);
    TileRecord tile;
    // A width of 10 feet is about 0.1 pixel in a 32-pixel tile (10 / 3280.84 × 32).
    tile.Paths = {TilePath{10, 10.f, 1640.42f, 0.f, 1640.42f, 3280.84f}}; // west to east across the middle
    drawAreasAndPaths(canvas, g, cellOf(g, 0, 0), tile, o);
    int covered = 0;
    for (int y = 0; y < 32; ++y)
        covered += image.pixel(10, y) == kLinePixel;
    // Exactly one pixel across the line: a width under half a pixel is drawn one pixel wide rather
    // than dropped.
    QCOMPARE(covered, 1);
    QCOMPARE(image.pixel(10, 16), kLinePixel);

    // 820.21 / 3280.84 × 32 = 8 pixels.
    tile.Paths[0].Width = 820.21f; // a quarter tile: 8 pixels
    QImage wide = blank(g);
    PixelCanvas wideCanvas(wide);
    drawAreasAndPaths(wideCanvas, g, cellOf(g, 0, 0), tile, o);
    covered = 0;
    for (int y = 0; y < 32; ++y)
        covered += wide.pixel(10, y) == kLinePixel;
    // Eight or nine pixels, allowing for the edge pixel that rounding adds.
    QVERIFY(covered >= 8 && covered <= 9);
}

void TestMapOverlays::fillsAreasOnlyWhenAskedTo()
{
    RenderOptions o;
    o.KVAreas_Forest_Color = kLine;
    const CellGrid g = makeCellGrid(MapView{0, 0, 1, 1, 32, 15.0, 15.0});
    TileRecord tile;
    // Type 7 takes the forest colour, set to the line colour above.
    tile.Areas = {TileArea{7, 820.21f, 1640.42f, 1640.42f}}; // radius 8 pixels, centred
    QImage outline = blank(g);
    PixelCanvas a(outline);
    drawAreasAndPaths(a, g, cellOf(g, 0, 0), tile, o);
    // (16, 8) lies on the circle, 8 pixels above its centre.
    QCOMPARE(outline.pixel(16, 8), kLinePixel);
    // With filling off, the centre stays black.
    QCOMPARE(outline.pixel(16, 16), 0xFF000000u);
    o.KV_Areas_Filled = true;
    QImage filled = blank(g);
    PixelCanvas b(filled);
    drawAreasAndPaths(b, g, cellOf(g, 0, 0), tile, o);
    QCOMPARE(filled.pixel(16, 8), kLinePixel);
    QCOMPARE(filled.pixel(16, 16), kLinePixel);
    // (2, 2) lies outside the circle, so filling stays within it.
    QCOMPARE(filled.pixel(2, 2), 0xFF000000u);
}

void TestMapOverlays::drawsSixteenBoxesAndAThickBorderInLevelZeroMode()
{
    const CellGrid g = makeCellGrid(MapView{0, 0, 1, 2, 32, 15.0, 15.0});
    QImage image = blank(g);
    PixelCanvas canvas(image);
    // Level-zero mode splits the cell into quarters each way: lines every 32 / 4 = 8 pixels make 4
    // × 4 boxes.
    drawCellGrid(canvas, g, cellOf(g, 0, 1), true, kLine); // the top-left cell, 0..32
    for (int x : {0, 8, 16, 24, 32})
        QCOMPARE(image.pixel(x, 20), kLinePixel);
    // (4, 20) lies inside a box, between the lines at 0 and 8.
    QCOMPARE(image.pixel(4, 20), 0xFF000000u);
    QCOMPARE(image.pixel(33, 20), kLinePixel); // the border is 3 wide around x 32
    QCOMPARE(image.pixel(31, 20), kLinePixel);
    // At the picture's west edge, the border covers x 0 and 1.
    QCOMPARE(image.pixel(1, 20), kLinePixel);
    QCOMPARE(image.pixel(2, 20), 0xFF000000u);
}

void TestMapOverlays::picksTheLevelZeroPostBetweenTheLinesDrawnForIt_data()
{
    QTest::addColumn<int>("tileWidth");
    QTest::addColumn<int>("tilesPerSide");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    // Each row places a cell whose edges fall on whole or fractional pixels. Columns 69 of 70 and
    // 89 of 90 are the last columns, farthest from the origin.
    QTest::newRow("whole cells") << 512 << 2 << 1 << 1 << 0;
    QTest::newRow("thirds") << 64 << 5 << 3 << 14 << 0;
    QTest::newRow("sevenths, far out") << 128 << 10 << 7 << 69 << 35;
    QTest::newRow("ninths, far out") << 256 << 10 << 9 << 89 << 44;
}

void TestMapOverlays::picksTheLevelZeroPostBetweenTheLinesDrawnForIt()
{
    QFETCH(int, tileWidth);
    QFETCH(int, tilesPerSide);
    QFETCH(int, zoom);
    QFETCH(int, column);
    QFETCH(int, row);
    const CellGrid g = makeCellGrid(MapView{0, 0, int16_t(zoom), int16_t(tilesPerSide), tileWidth, 15.0, 15.0});
    QImage image = blank(g);
    PixelCanvas canvas(image);
    const CellPlace cell = cellOf(g, column, row);
    drawCellGrid(canvas, g, cell, true, kLine);
    // The three inner lines across a quarter, inside the thick border.
    const int left = cell.PxLeft, right = cell.PxRight, top = cell.PxTop, bottom = cell.PxBottom;
    // A scan at three eighths of the cell lies between the quarter lines at one and two quarters,
    // so it crosses only the lines running the other way.
    const int scanY = top + g.CellPxH * 3 / 8, scanX = left + g.CellPxW * 3 / 8;
    QList<int> linesX, linesY;
    // Starting two pixels in and stopping two short skips the thick border, leaving only the three
    // inner lines.
    for (int x = left + 2; x <= right - 2; ++x)
        if (image.pixel(x, scanY) == kLinePixel)
            linesX << x;
    for (int y = top + 2; y <= bottom - 2; ++y)
        if (image.pixel(scanX, y) == kLinePixel)
            linesY << y;
    QCOMPARE(linesX.size(), 3);
    QCOMPARE(linesY.size(), 3);
    // Quarter columns run from 0 in the west to 3 in the east; quarter rows run from 3 at the top
    // down to 0.
    QCOMPARE(g.quarterColumnAtPixel(column, left), 0);
    QCOMPARE(g.quarterColumnAtPixel(column, left + g.CellPxW - 1), 3);
    QCOMPARE(g.quarterRowAtPixel(row, top), 3); // the top of the cell is its north edge
    QCOMPARE(g.quarterRowAtPixel(row, top + g.CellPxH - 1), 0);
    // Each inner line's pixel belongs to the quarter east of it, or for rows the quarter south of
    // it. The pixel before the line belongs to the neighbouring quarter, so the lines drawn and
    // the quarter lookup agree.
    for (int j = 1; j <= 3; ++j) {
        QCOMPARE(g.quarterColumnAtPixel(column, linesX[j - 1] - 1), j - 1);
        QCOMPARE(g.quarterColumnAtPixel(column, linesX[j - 1]), j);
        QCOMPARE(g.quarterRowAtPixel(row, linesY[j - 1] - 1), 4 - j);
        QCOMPARE(g.quarterRowAtPixel(row, linesY[j - 1]), 3 - j);
    }
}

void TestMapOverlays::replacesWithLightsAndAddsTheRestSaturating()
{
    // ARGB32 gives each night pixel an alpha. The opaque pixel is treated as a light and replaces
    // the picture's pixel; the transparent one has its colour added.
    QImage night(2, 1, QImage::Format_ARGB32);
    night.setPixel(0, 0, 0xFF102030u); // a light
    night.setPixel(1, 0, 0x00A0A0A0u); // dark: added
    QImage picture(2, 1, QImage::Format_RGB32);
    picture.fill(0xFF808080u);
    PixelCanvas canvas(picture);
    CellPlace cell;
    drawNightLights(canvas, cell, PixelView::of(&night));
    QCOMPARE(picture.pixel(0, 0), 0xFF102030u);
    // 0x80 + 0xA0 = 0x120 in each channel saturates at 0xFF, giving white.
    QCOMPARE(picture.pixel(1, 0), 0xFFFFFFFFu);
}

QTEST_GUILESS_MAIN(TestMapOverlays)
#include "tst_mapoverlays.moc"
