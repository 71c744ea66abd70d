/*
 * Tests the view geometry. makeCellGrid turns a MapView (origin, zoom, tiles per side, tile width
 * in pixels, twips per pixel each way) into a CellGrid of column and row positions in twips and
 * pixels, with Valid false when the view cannot be drawn. Pixel positions are twips rounded up, so
 * neighbouring cells can overlap by a pixel. columnAtPixel and rowAtPixel must then report the
 * cell left visible after cells are blitted in order, which drawnStrip rebuilds with PixelCanvas.
 * mapWindowLayout and clampViewOrigin cover the window's scroll ranges and a stored origin.
 */
#include "mapview/mapgeometry.h"
#include "mapview/pixelcanvas.h"

#include <QtTest>

using namespace kv;

class TestMapGeometry : public QObject {
    Q_OBJECT

private slots:
    void roundsTwipsUpToWholePixels_data();
    void roundsTwipsUpToWholePixels();
    void laysCellsOutInTwipsAndRoundsTheirRectanglesUp_data();
    void laysCellsOutInTwipsAndRoundsTheirRectanglesUp();
    void putsRowZeroAtTheBottomOfThePicture();
    void refusesViewsThatCannotBeDrawn_data();
    void refusesViewsThatCannotBeDrawn();
    void splitsCellPositionsIntoWholePixelsAndPhases();
    void findsTheCellDrawnAtEveryPixelOfEveryView_data();
    void findsTheCellDrawnAtEveryPixelOfEveryView();
    void laysTheWindowOutWithItsScrollRanges();
    void clampsASavedViewOriginAtBothEnds_data();
    void clampsASavedViewOriginAtBothEnds();
};

void TestMapGeometry::roundsTwipsUpToWholePixels_data()
{
    QTest::addColumn<double>("twips");
    QTest::addColumn<int>("pixels");
    QTest::newRow("whole") << 300.0 << 20;
    QTest::newRow("a twip more") << 301.0 << 21;
    QTest::newRow("fraction") << 15.2 * 15 << 16;
    QTest::newRow("negative half") << -37.5 << -2;
    QTest::newRow("zero") << 0.0 << 0;
    QTest::newRow("huge") << 1e300 << std::numeric_limits<int>::max();
}

void TestMapGeometry::roundsTwipsUpToWholePixels()
{
    QFETCH(double, twips);
    QFETCH(int, pixels);
    // At 15 twips per pixel, 301/15 = 20.07 becomes 21, 228/15 = 15.2 becomes 16, and −37.5/15 =
    // −2.5 rounds up to −2. A value too large for int saturates at its maximum.
    QCOMPARE(twipsToPixelsUp(twips, 15.0), pixels);
}

void TestMapGeometry::laysCellsOutInTwipsAndRoundsTheirRectanglesUp_data()
{
    QTest::addColumn<int>("tileWidth");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<float>("w");
    QTest::addColumn<int>("cellPx");
    QTest::addColumn<QList<int>>("lefts");
    // w is the cell width in twips, 15 × tileWidth / zoom. cellPx is w in pixels rounded up, and
    // each left edge is i × w / 15 rounded up.
    QTest::newRow("whole cells") << 128 << 1 << 1920.f << 128 << QList<int>{0, 128, 256};
    // 640 twips is 42.67 pixels. The edges 42.67, 85.33, 128 and 170.67 round up to 43, 86, 128
    // and 171, so a 43-pixel cell at 43 overlaps the one at 86 by a pixel.
    QTest::newRow("thirds overlap") << 128 << 3 << 640.f << 43 << QList<int>{0, 43, 86, 128, 171};
    // 15 × 128 / 7 ≈ 274.3 twips, 18.29 pixels, rounded up to 19.
    QTest::newRow("sevenths") << 128 << 7 << float(15.0 * 128 / 7) << 19 << QList<int>{0, 19, 37, 55, 74};
    QTest::newRow("zoom 20") << 128 << 20 << 96.f << 7 << QList<int>{0, 7, 13, 20, 26};
}

void TestMapGeometry::laysCellsOutInTwipsAndRoundsTheirRectanglesUp()
{
    QFETCH(int, tileWidth);
    QFETCH(int, zoom);
    QFETCH(float, w);
    QFETCH(int, cellPx);
    QFETCH(QList<int>, lefts);
    const CellGrid g = makeCellGrid(MapView{0, 0, int16_t(zoom), 5, tileWidth, 15.0, 15.0});
    QVERIFY(g.Valid);
    // Zoom splits each tile into zoom cells, so 5 tiles give 5 × zoom columns while the picture
    // stays 5 × tileWidth pixels wide.
    QCOMPARE(g.N, 5 * zoom);
    QCOMPARE(g.w, w);
    QCOMPARE(g.CellPxW, cellPx);
    QCOMPARE(g.PictureW, 5 * tileWidth);
    for (int i = 0; i < lefts.size(); ++i)
        QCOMPARE(g.PxLeft[std::size_t(i)], lefts[i]);
}

void TestMapGeometry::putsRowZeroAtTheBottomOfThePicture()
{
    const CellGrid g = makeCellGrid(MapView{0, 0, 1, 2, 16, 15.0, 15.0});
    // With two cells of 240 twips, row 0 starts 240 twips below the top: it covers pixels 16 to
    // 32, and row 1 covers 0 to 16.
    QCOMPARE(g.TopTwips[0], 240);
    QCOMPARE(g.PxTop[0], 16);
    QCOMPARE(g.PxBottom[0], 32);
    QCOMPARE(g.PxTop[1], 0);
    QCOMPARE(g.PictureTwipsH, 480.0);
}

void TestMapGeometry::refusesViewsThatCannotBeDrawn_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("tilesPerSide");
    QTest::addColumn<int>("tileWidth");
    QTest::newRow("zoom 0") << 0 << 5 << 128;
    QTest::newRow("negative zoom") << -2 << 5 << 128;
    QTest::newRow("no tiles per side") << 1 << 0 << 128;
    QTest::newRow("no tile width") << 1 << 5 << 0;
    // 32767 × 2 = 65534 cells per side; the last row asks for 10 × 100000 pixels per side.
    QTest::newRow("too many cells") << 32767 << 2 << 128;
    QTest::newRow("too large a picture") << 1 << 10 << 100000;
}

void TestMapGeometry::refusesViewsThatCannotBeDrawn()
{
    QFETCH(int, zoom);
    QFETCH(int, tilesPerSide);
    QFETCH(int, tileWidth);
    QVERIFY(!makeCellGrid(MapView{0, 0, int16_t(zoom), int16_t(tilesPerSide), tileWidth, 15.0, 15.0}).Valid);
}

void TestMapGeometry::splitsCellPositionsIntoWholePixelsAndPhases()
{
    // Cells of 96 twips = 6.4 pixels: five phases, 0, .4, .8, .2 and .6.
    const CellGrid g = makeCellGrid(MapView{0, 0, 20, 10, 128, 15.0, 15.0});
    QCOMPARE(g.PhasesX.size(), std::size_t(5));
    for (int col = 0; col < g.N; ++col) {
        // BaseX is the whole-pixel part and PhasesX[PhaseX] the fraction; together they must give
        // LeftPx back.
        const double rebuilt = g.BaseX[std::size_t(col)] + g.PhasesX[std::size_t(g.PhaseX[std::size_t(col)])];
        QVERIFY(qAbs(rebuilt - g.LeftPx[std::size_t(col)]) < 1e-9);
    }
    // Five cells of 6.4 pixels span a whole 32 pixels, so the phase repeats every fifth column.
    QCOMPARE(g.PhaseX[0], g.PhaseX[5]);
    QVERIFY(g.PhaseX[0] != g.PhaseX[1]);
}

namespace {

// Which column (or row) ends up seen at each pixel of one strip of the
// picture, drawn as the renderer draws the cells: every cell's rectangle
// blitted in turn (rows from the bottom, each from the left), value 0 where
// nothing is drawn. Across a strip one pixel thick the cells of a row, or
// of a column, are what is left of the rectangles.
std::vector<int> drawnStrip(const CellGrid &g, bool columns)
{
    const int length = columns ? g.PictureW : g.PictureH;
    QImage strip(columns ? length : 1, columns ? 1 : length, QImage::Format_RGB32);
    strip.fill(0u);
    PixelCanvas canvas(strip);
    const int cellLength = columns ? g.CellPxW : g.CellPxH;
    std::vector<uint32_t> cell(static_cast<std::size_t>(cellLength));
    for (int i = 0; i < g.N; ++i) {
        // Cell i is painted as i + 1, leaving 0 for pixels no cell reaches; the reading below
        // subtracts 1, giving −1 there.
        std::fill(cell.begin(), cell.end(), uint32_t(i + 1));
        // A strip of the cell one pixel thick: cellLength long across columns, or down rows.
        const PixelView view{cell.data(), columns ? cellLength : 1, columns ? cellLength : 1,
                             columns ? 1 : cellLength};
        // Cells are blitted in index order, so where two rounded-up rectangles overlap, the
        // higher-numbered cell covers the pixel.
        if (columns)
            canvas.blit(view, g.PxLeft[std::size_t(i)], 0);
        else
            canvas.blit(view, 0, g.PxTop[std::size_t(i)]);
    }
    std::vector<int> seen(static_cast<std::size_t>(length));
    for (int p = 0; p < length; ++p)
        seen[std::size_t(p)] = int(columns ? canvas.row(0)[p] : canvas.row(p)[0]) - 1;
    return seen;
}

} // namespace

void TestMapGeometry::findsTheCellDrawnAtEveryPixelOfEveryView_data()
{
    QTest::addColumn<int>("tileWidth");
    QTest::addColumn<double>("twipsPerPixel");
    // The tile sizes the main window offers, at 96, 120 and 144 dpi.
    for (const int tileWidth : {16, 32, 64, 128, 256, 512})
        for (const double tpp : {15.0, 12.0, 10.0})
            QTest::addRow("%d pixels, %g twips per pixel", tileWidth, tpp) << tileWidth << tpp;
}

void TestMapGeometry::findsTheCellDrawnAtEveryPixelOfEveryView()
{
    QFETCH(int, tileWidth);
    QFETCH(double, twipsPerPixel);
    // Every view size and zoom the main window allows.
    for (int16_t tilesPerSide = 2; tilesPerSide <= 10; ++tilesPerSide)
        for (int16_t zoom = 1; zoom <= 20; ++zoom) {
            const CellGrid g =
                makeCellGrid(MapView{0, 0, zoom, tilesPerSide, tileWidth, twipsPerPixel, twipsPerPixel});
            // Every view the window offers must be drawable.
            QVERIFY(g.Valid);
            for (const bool columns : {true, false}) {
                const std::vector<int> drawn = drawnStrip(g, columns);
                const int length = columns ? g.PictureW : g.PictureH;
                // One pixel beyond each end of the strip too: no cell there.
                for (int p = -1; p <= length; ++p) {
                    // Beyond either end the expected cell is −1, the same value drawnStrip gives
                    // for undrawn pixels.
                    const int want = p >= 0 && p < length ? drawn[std::size_t(p)] : -1;
                    // The lookup must agree with the blits at every pixel, including the overlap
                    // pixels of rounded-up cells.
                    const int found = columns ? g.columnAtPixel(p) : g.rowAtPixel(p);
                    if (found != want)
                        QFAIL(qPrintable(QString("%1 x %1 at zoom %2: pixel %3 %4 is %3 %5, found %6")
                                             .arg(tilesPerSide)
                                             .arg(zoom)
                                             .arg(columns ? "column" : "row")
                                             .arg(p)
                                             .arg(want)
                                             .arg(found)));
                }
            }
        }
}

void TestMapGeometry::laysTheWindowOutWithItsScrollRanges()
{
    // Zoom 3, 5 tiles of 64 pixels, on a map 1024 posts wide.
    const MapWindowLayout l = mapWindowLayout(MapView{0, 0, 3, 5, 64, 15.0, 15.0}, 1024);
    // 15 × 64 / 3 = 320 twips per cell; the picture is 15 such cells, 4800 twips.
    QCOMPARE(l.CellWidth, 320.f);
    QCOMPARE(l.CellHeight, 320.f);
    QCOMPARE(l.PictureWidth, 15.0 * 320);
    QCOMPARE(l.PageStep, 9);
    QCOMPARE(l.HScrollMin, 0);
    // The scroll ranges span the map's 1024 posts; the vertical range is mirrored, running from
    // −1023 to 0.
    QCOMPARE(l.HScrollMax, 1023);
    QCOMPARE(l.VScrollMin, -1023);
    QCOMPARE(l.VScrollMax, 0);
}

void TestMapGeometry::clampsASavedViewOriginAtBothEnds_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("mapWidth");
    QTest::addColumn<int>("wantX");
    QTest::addColumn<int>("wantY");
    QTest::newRow("inside") << 10 << 20 << 1024 << 10 << 20;
    // Coordinates past the map are clamped to mapWidth − 1, and negative ones to 0.
    QTest::newRow("beyond the east and north") << 5000 << 1024 << 1024 << 1023 << 1023;
    QTest::newRow("below zero") << -3 << -70000 << 1024 << 0 << 0;
    // With no map, both coordinates become 0.
    QTest::newRow("no map") << 7 << -7 << 0 << 0 << 0;
}

void TestMapGeometry::clampsASavedViewOriginAtBothEnds()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, mapWidth);
    QFETCH(int, wantX);
    QFETCH(int, wantY);
    int32_t ox = x, oy = y;
    clampViewOrigin(ox, oy, mapWidth);
    QCOMPARE(ox, wantX);
    QCOMPARE(oy, wantY);
}

QTEST_GUILESS_MAIN(TestMapGeometry)
#include "tst_mapgeometry.moc"
