/*
 * Exercises MapRenderer::RefreshPicArray against a RenderTheater fixture made from plainPlan and
 * the fourTiles texture set, then checks single pixels of r.picture() through pixelAt. Each test
 * sets posts and t.Options, draws, and compares with colours masked to 24 bits. The tests cover
 * where cells land and which overlapping cell wins, palette tinting, brightness matched to
 * FreeImage_AdjustBrightness, the abort and progress hooks, and how the texture cache reacts to
 * files changed, removed or renamed on disk. They also cover elevation text, night lights, the
 * rejection of non-finite paths and areas, and a view that cannot be drawn. The helpers give
 * reference pictures and rewrite texture files so that a later drawing sees a newer modification
 * time.
 */
#include "mapview/maprenderer.h"
#include "tests/mapview/renderfixture.h"

#include <FreeImage.h>
#include <QDateTime>
#include <QFile>
#include <QtTest>
#include <cmath>
#include <limits>
#include <memory>

using namespace kv;
using namespace kv::test;
using kv::fixtures::SetPlan;

namespace {

// Solid test colours. pixelAt results carry no alpha byte, so each comparison masks these with
// 0xFFFFFF.
const QRgb kRed = qRgb(220, 30, 30), kBlue = qRgb(30, 30, 220), kGreen = qRgb(30, 200, 40),
           kYellow = qRgb(230, 220, 20);

// Set 1 (Plains): tile 0 red over blue (north half red), tile 1 green,
// tile 2 yellow, tile 3 a grey ramp from left to right.
std::vector<SetPlan> fourTiles()
{
    // solidTile is given colour 0 here because DayPixels replaces it pixel by pixel on the next
    // line.
    fixtures::TilePlan northRed = solidTile(QStringLiteral("NRTH.PCX"), 0);
    // Texture rows y < 4 (the top half of the tile) are red and the rest blue, so a correct
    // drawing puts red on the north side of the cell.
    northRed.DayPixels = [](int, int y) { return y < 4 ? kRed : kBlue; };
    fixtures::TilePlan ramp = solidTile(QStringLiteral("RAMP.PCX"), 0);
    // Every pixel gets its own colour, so scaling and brightness are checked on more than one
    // value. For example, (0, 0) gives (0, 255, 16) and (7, 7) gives (231, 45, 212).
    ramp.DayPixels = [](int x, int y) { return qRgb(x * 32 + y, 255 - x * 30, 16 + y * 28); };
    // The tiles are listed in offset order: TileOffset 0 is the red-over-blue tile, 1 green, 2
    // yellow and 3 the ramp. The tests rely on this order.
    return {SetPlan{4, {northRed, solidTile(QStringLiteral("GREN.PCX"), kGreen),
                        solidTile(QStringLiteral("YELO.PCX"), kYellow), ramp}}};
}

// The whole picture through FreeImage_AdjustBrightness itself.
QImage freeImageBrightened(const QImage &picture, double percent)
{
    // Builds the expected brightened picture from the renderer's own unbrightened output, so the
    // comparison does not depend on how the renderer calls FreeImage.
    const int w = picture.width(), h = picture.height();
    // The unique_ptr deleter FreeImage_Unload frees the 24-bit bitmap when the function returns.
    std::unique_ptr<FIBITMAP, decltype(&FreeImage_Unload)> dib(FreeImage_Allocate(w, h, 24), &FreeImage_Unload);
    for (int y = 0; y < h; ++y) {
        // FreeImage stores scan lines bottom-up, so picture row y is scan line h - 1 - y, both
        // here and when reading back.
        BYTE *row = FreeImage_GetScanLine(dib.get(), h - 1 - y);
        for (int x = 0; x < w; ++x) {
            const QRgb c = picture.pixel(x, y);
            // FI_RGBA_* give each channel's byte offset within a 3-byte pixel for the platform's
            // byte order.
            row[3 * x + FI_RGBA_RED] = BYTE(qRed(c));
            row[3 * x + FI_RGBA_GREEN] = BYTE(qGreen(c));
            row[3 * x + FI_RGBA_BLUE] = BYTE(qBlue(c));
        }
    }
    FreeImage_AdjustBrightness(dib.get(), percent);
    // RGB32 matches the format that the renderer's picture is converted to in the comparison.
    QImage out(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        const BYTE *row = FreeImage_GetScanLine(dib.get(), h - 1 - y);
        for (int x = 0; x < w; ++x)
            out.setPixel(x, y, qRgb(row[3 * x + FI_RGBA_RED], row[3 * x + FI_RGBA_GREEN], row[3 * x + FI_RGBA_BLUE]));
    }
    return out;
}

// Moves the modification time 60 seconds into the future. A cache that compares timestamps then
// sees a change even when the rewrite happens within the same second as the first read.
void bumpModified(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
}

// Replaces a texture file with an 8 × 8 DDS of one colour. The file is closed before bumpModified,
// so no later flush of buffered data can move the modification time again.
void rewriteTexture(const QString &path, QRgb color)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(fixtures::encodeDds(8, 8, [color](int, int) { return color; }));
    f.close();
    bumpModified(path);
}

} // namespace

// QtTest runs these slots in declaration order, and each _data slot supplies the rows for the slot
// of the same name.
class TestMapRenderer : public QObject {
    Q_OBJECT

private slots:
    void drawsTheNorthOfATextureAtTheTopWithPostOneOneAtTheBottomLeft();
    void letsTheLaterCellWinWhereNeighboursOverlap();
    void tintsWithThePaletteColourAtTheChosenOpacity_data();
    void tintsWithThePaletteColourAtTheChosenOpacity();
    void brightensTilesExactlyAsFreeImageDoes_data();
    void brightensTilesExactlyAsFreeImageDoes();
    void leavesOverlayColoursAloneWhenBrightening();
    void drawsNoTileWithoutTintForTileNumbersOutsideTheIndex_data();
    void drawsNoTileWithoutTintForTileNumbersOutsideTheIndex();
    void tintsNoTileWhenTheDayTextureIsMissingFromTheIndex();
    void leavesTheBackgroundWhereTheViewGoesBeyondTheMap();
    void stopsAfterTheFirstCellWhenAnAbortIsAlreadyRequested();
    void abortsInTheThirdPassWithTilesAndBrightnessComplete();
    void reportsProgressFromZeroToOneHundred();
    void readsATextureReplacedOnDiskAtTheNextDrawing();
    void dropsATextureRemovedFromDiskAtTheNextDrawing();
    void findsTexturesNamedInAnotherCaseAndOneThatAppearsAfterADrawing();
    void decodesEachTextureAndNightMaskOnceAcrossDrawings();
    void measuresEachElevationTextOnce();
    void centresEachElevationInItsCellInItsBandColour();
    void replacesAndAddsTheNightLightsByTheirMask();
    void skipsAreasThatAreNotFiniteOrTooLargeAndDrawsTheRest();
    void drawsNothingForAViewThatCannotBeDrawn();
};

// Two posts per side at 16 pixels each give a 32 × 32 picture. Post (1, 1) fills columns 0–15 and
// rows 16–31, so map y grows upwards while picture y grows downwards.
void TestMapRenderer::drawsTheNorthOfATextureAtTheTopWithPostOneOneAtTheBottomLeft()
{
    RenderTheater t(plainPlan(16, fourTiles()));
    t.Options.View.TilesPerSide = 2;
    t.post(1, 1).TileOffset = 0; // red north, blue south
    t.post(2, 1).TileOffset = 1; // green
    t.post(1, 2).TileOffset = 2; // yellow
    t.post(2, 2).TileOffset = 2;
    MapRenderer r;
    QVERIFY(r.RefreshPicArray(t.Model, t.Options));
    const QImage &p = r.picture();
    QCOMPARE(p.size(), QSize(32, 32));
    // Rows 16–23 are the top half of the bottom-left cell and show the red north half of the
    // texture.
    QCOMPARE(pixelAt(p, 0, 16), kRed & 0xFFFFFFu);  // top of the bottom-left cell
    QCOMPARE(pixelAt(p, 15, 23), kRed & 0xFFFFFFu);
    QCOMPARE(pixelAt(p, 0, 24), kBlue & 0xFFFFFFu); // its bottom half
    QCOMPARE(pixelAt(p, 15, 31), kBlue & 0xFFFFFFu);
    QCOMPARE(pixelAt(p, 16, 31), kGreen & 0xFFFFFFu); // east of it
    // Pixel (0, 0) lies in the top-left cell, post (1, 2), which is yellow.
    QCOMPARE(pixelAt(p, 0, 0), kYellow & 0xFFFFFFu);  // north of it
}

void TestMapRenderer::letsTheLaterCellWinWhereNeighboursOverlap()
{
    // Cells of 128 / 3 pixels: rectangles 43 wide at 0, 43, 86, 128, ...
    // so cells 3 and 4 of a row share pixel column 128, and rows likewise.
    RenderTheater t(plainPlan(16, fourTiles()));
    t.Options.View = MapView{0, 0, 3, 2, 128, 15.0, 15.0};
    for (int x = 1; x <= 6; ++x)
        for (int y = 1; y <= 6; ++y)
            t.post(x, y).TileOffset = x <= 3 ? 1 : 2; // green west, yellow east
    // (1, 3) stays green, and (1, 4) is switched to yellow. This places a yellow cell directly
    // north of a green one, to test the shared pixel row.
    t.post(1, 3).TileOffset = 1;
    t.post(1, 4).TileOffset = 2; // one yellow cell north of a green one
    MapRenderer r;
    QVERIFY(r.RefreshPicArray(t.Model, t.Options));
    const QImage &p = r.picture();
    QCOMPARE(r.grid().CellPxW, 43);
    QCOMPARE(r.grid().PxLeft[3], 128);
    // Column 127 lies only in the third cell of the row (post x 3, green).
    QCOMPARE(pixelAt(p, 127, 200), kGreen & 0xFFFFFFu);
    // Column 128 is covered by the green cell ending at 86 + 42 and by the yellow cell starting at
    // PxLeft[3].
    QCOMPARE(pixelAt(p, 128, 200), kYellow & 0xFFFFFFu); // drawn by both, the eastern one later
    // Rows: row 2 (post y 3) has its top at ceil(3 × 640 / 15) = 128 and
    // covers 128..170; row 3 (post y 4) covers 86..128 and is drawn later.
    QCOMPARE(r.grid().PxTop[2], 128);
    QCOMPARE(r.grid().PxTop[3], 86);
    // Row 128 is shared by post y 3 (green) and post y 4 (yellow), and the yellow one is drawn
    // later. Row 129 lies only in the green cell.
    QCOMPARE(pixelAt(p, 10, 128), kYellow & 0xFFFFFFu);
    QCOMPARE(pixelAt(p, 10, 129), kGreen & 0xFFFFFFu);
}

void TestMapRenderer::tintsWithThePaletteColourAtTheChosenOpacity_data()
{
    // Despite its name, the column holds the opacity given to MapTransparency: 0 keeps the tile
    // and 255 gives the pure palette colour.
    QTest::addColumn<int>("transparency");
    QTest::addColumn<bool>("applyMap");
    QTest::newRow("opacity 0 leaves the tile") << 0 << true;
    QTest::newRow("opacity 255 covers it with the palette colour") << 255 << true;
    QTest::newRow("opacity 100 blends") << 100 << true;
    QTest::newRow("no tint when switched off") << 255 << false;
}

// Tints post (1, 1), a green tile, with palette entry 7. Pixel (5, 20) lies inside that cell.
void TestMapRenderer::tintsWithThePaletteColourAtTheChosenOpacity()
{
    QFETCH(int, transparency);
    QFETCH(bool, applyMap);
    RenderTheater t(plainPlan(16, fourTiles()));
    t.Options.View.TilesPerSide = 2;
    t.post(1, 1).TileOffset = 1;
    t.post(1, 1).Palette = 7;
    t.Options.ApplyMAP = applyMap;
    t.Options.MapTransparency = uint8_t(transparency);
    MapRenderer r;
    QVERIFY(r.RefreshPicArray(t.Model, t.Options));
    const PaletteEntry pe = t.ColorMap.Palette[7];
    const QRgb got = r.picture().pixel(5, 20);
    // Rounded integer blend. For example, with opacity 100, palette red 200 and green tile red 30:
    // (20000 + 4650 + 127) / 255 = 97.
    auto blend = [&](int s, int d) { return (s * transparency + d * (255 - transparency) + 127) / 255; };
    const QRgb want = !applyMap ? kGreen
                                : qRgb(blend(pe.R, qRed(kGreen)), blend(pe.G, qGreen(kGreen)), blend(pe.B, qBlue(kGreen)));
    QCOMPARE(got & 0xFFFFFFu, want & 0xFFFFFFu);
    // At opacity 255 the blend reduces to (s × 255 + 127) / 255 = s, so the result must be exactly
    // the palette colour.
    if (applyMap && transparency == 255)
        QCOMPARE(got & 0xFFFFFFu, qRgb(pe.R, pe.G, pe.B) & 0xFFFFFFu);
}

void TestMapRenderer::brightensTilesExactlyAsFreeImageDoes_data()
{
    QTest::addColumn<double>("percent");
    // The rows cover brightening, darkening, a value above 100 and -100, which drives every
    // channel to black.
    QTest::newRow("brighter") << 37.5;
    QTest::newRow("darker") << -42.0;
    QTest::newRow("much brighter") << 180.0;
    QTest::newRow("black") << -100.0;
}

// Draws once without brightness, then again with it. The second picture must equal FreeImage's
// result on the whole first picture, including tints and the ramp tile.
void TestMapRenderer::brightensTilesExactlyAsFreeImageDoes()
{
    QFETCH(double, percent);
    RenderTheater t(plainPlan(16, fourTiles()));
    t.Options.View.TilesPerSide = 4;
    t.Options.ApplyMAP = true;
    t.Options.MapTransparency = 90;
    for (int x = 1; x <= 4; ++x)
        for (int y = 1; y <= 4; ++y) {
            // (x + y) % 4 uses all four tiles, and the palette number differs for every post, so
            // each cell has its own tint.
            t.post(x, y).TileOffset = (x + y) % 4;
            t.post(x, y).Palette = uint8_t(x * 40 + y);
        }
    t.Options.BackColor = 0x336699;
    MapRenderer r;
    QVERIFY(r.RefreshPicArray(t.Model, t.Options));
    // copy() makes a deep copy, so the stored picture is not touched when the renderer redraws its
    // own image.
    const QImage plain = r.picture().copy();
    t.Options.CurrentBrightness = percent;
    QVERIFY(r.RefreshPicArray(t.Model, t.Options));
    const QImage want = freeImageBrightened(plain, percent);
    QCOMPARE(r.picture().convertToFormat(QImage::Format_RGB32), want);
    // Checks that brightness changed something, so the equality above cannot pass only because
    // nothing was applied.
    QVERIFY(r.picture() != plain);
}

// Brightness -60 applies to the tile pixels but not to the grid. The grid colour must come out
// exactly as configured.
void TestMapRenderer::leavesOverlayColoursAloneWhenBrightening()
{
    RenderTheater t(plainPlan(16, fourTiles()));
    t.Options.View.TilesPerSide = 2;
    t.post(1, 1).TileOffset = 1;
    t.Options.CurrentBrightness = -60;
    t.Options.ShowGrid = true;
    t.Options.GridColor = 0x10E0F0; // red 0xF0, green 0xE0, blue 0x10
    MapRenderer r;
    QVERIFY(r.RefreshPicArray(t.Model, t.Options));
    // A 256-entry table giving FreeImage's result for each channel value at -60.
    const BrightnessLut lut = freeImageBrightnessLut(-60);
    // Column 0 is the west edge of post (1, 1), where its grid line is drawn.
    QCOMPARE(pixelAt(r.picture(), 0, 20), rgbOfBgr(0x10E0F0)); // the cell's west edge
    QCOMPARE(pixelAt(r.picture(), 5, 20),
             qRgb(lut[std::size_t(qRed(kGreen))], lut[std::size_t(qGreen(kGreen))], lut[std::size_t(qBlue(kGreen))])
                 & 0xFFFFFFu);
}

void TestMapRenderer::drawsNoTileWithoutTintForTileNumbersOutsideTheIndex_data()
{
    QTest::addColumn<int>("tile");
    QTest::newRow("negative") << -5;
    // The most negative int32 catches code that negates or subtracts from the offset before
    // checking its range.
    QTest::newRow("most negative") << std::numeric_limits<int32_t>::min();
    QTest::newRow("beyond the index") << 16;
    QTest::newRow("far beyond") << std::numeric_limits<int32_t>::max();
}

// Any offset outside the tile index must look exactly like offset 20. Tint, night and paths/areas
// are all switched on, so no pass may treat these cells differently.
void TestMapRenderer::drawsNoTileWithoutTintForTileNumbersOutsideTheIndex()
{
    QFETCH(int, tile);
    RenderTheater t(plainPlan(16, fourTiles()));
    t.Options.View.TilesPerSide = 2;
    t.post(1, 1).TileOffset = tile;
    t.post(1, 1).Palette = 3;
    // Post (2, 1) is the reference cell: its pixels are columns 16–31 of the same rows.
    t.post(2, 1).TileOffset = 20; // beyond the index: the reference
    t.Options.ApplyMAP = true;
    t.Options.MapTransparency = 255;
    t.Options.ApplyNight = true;
    t.Options.KV_Master_Paths_Areas = true;
    MapRenderer r;
    QVERIFY(r.RefreshPicArray(t.Model, t.Options));
    const QImage &p = r.picture();
    // Every pixel of the bottom-left cell must equal the matching pixel one cell to the east.
    for (int y = 16; y < 32; ++y)
        for (int x = 0; x < 16; ++x)
            QCOMPARE(pixelAt(p, x, y), pixelAt(p, x + 16, y));
    QVERIFY(pixelAt(p, 8, 24) != 0); // not the background: "NoTile.jpg" is there
    const PaletteEntry pe = t.ColorMap.Palette[3];
    // ApplyMAP is on at opacity 255, yet the cell must not show palette entry 3.
    QVERIFY(pixelAt(p, 8, 24) != (qRgb(pe.R, pe.G, pe.B) & 0xFFFFFFu));
}

// A tile whose day texture was never written is still tinted. At opacity 255 the cell shows the
// plain palette colour.
void TestMapRenderer::tintsNoTileWhenTheDayTextureIsMissingFromTheIndex()
{
    std::vector<SetPlan> sets = fourTiles();
    sets[0].Tiles[1].WriteDay = false; // tile 1 has no day texture: DdsFound 0
    RenderTheater t(plainPlan(16, sets));
    QCOMPARE(t.Index[1].DdsFound, int16_t(0));
    t.Options.View.TilesPerSide = 2;
    t.post(1, 1).TileOffset = 1;
    t.post(1, 1).Palette = 9;
    t.Options.ApplyMAP = true;
    t.Options.MapTransparency = 255;
    MapRenderer r;
    QVERIFY(r.RefreshPicArray(t.Model, t.Options));
    const PaletteEntry pe = t.ColorMap.Palette[9];
    QCOMPARE(pixelAt(r.picture(), 3, 20), qRgb(pe.R, pe.G, pe.B) & 0xFFFFFFu);
}

// Four posts per side from origin (14, 13) reach post 18 across and post 17 up on a 16-post map.
// The picture is 64 pixels per side, so columns and rows past post 16 keep the background.
void TestMapRenderer::leavesTheBackgroundWhereTheViewGoesBeyondTheMap()
{
    RenderTheater t(plainPlan(16, fourTiles()));
    t.Options.View.TilesPerSide = 4;
    t.Options.View.ViewOriginX = 14;
    t.Options.View.ViewOriginY = 13;
    t.Options.BackColor = 0x123456;
    for (int x = 1; x <= 16; ++x)
        for (int y = 1; y <= 16; ++y)
            t.post(x, y).TileOffset = 1;
    int last = -1;
    RenderHooks hooks;
    hooks.SetPB3 = [&](int v) { last = v; };
    MapRenderer r;
    QVERIFY(r.RefreshPicArray(t.Model, t.Options, hooks));
    // Progress still reaches 100 even though some cells are off the map.
    QCOMPARE(last, 100);
    const QImage &p = r.picture();
    // Column 0 is post 15 (14 + 1), and the bottom row, y 48–63, is post 14 (13 + 1).
    QCOMPARE(pixelAt(p, 5, 63), kGreen & 0xFFFFFFu);  // post (15, 14)
    // x 20 lies in the second column (post 16), and y 20 in the third row from the bottom (post
    // 16).
    QCOMPARE(pixelAt(p, 20, 20), kGreen & 0xFFFFFFu); // post (16, 16)
    QCOMPARE(pixelAt(p, 40, 60), rgbOfBgr(0x123456)); // column 17
    QCOMPARE(pixelAt(p, 5, 5), rgbOfBgr(0x123456));   // row 17
}

// The abort hook answers true only on its first call. The drawing must stop there, return false,
// and leave the first cell as drawn by the tile pass alone.
void TestMapRenderer::stopsAfterTheFirstCellWhenAnAbortIsAlreadyRequested()
{
    RenderTheater t(plainPlan(16, fourTiles()));
    t.Options.View.TilesPerSide = 2;
    for (int x = 1; x <= 2; ++x)
        for (int y = 1; y <= 2; ++y)
            t.post(x, y).TileOffset = 1;
    t.Options.CurrentBrightness = 50;
    t.Options.ShowGrid = true;
    bool abortFlag = true;
    int checks = 0;
    RenderHooks hooks;
    hooks.AbortRequested = [&] {
        ++checks;
        const bool was = abortFlag;
        abortFlag = false;
        return was;
    };
    MapRenderer r;
    QVERIFY(!r.RefreshPicArray(t.Model, t.Options, hooks));
    // Exactly one check shows that the renderer stopped at the first answer.
    QCOMPARE(checks, 1);
    QVERIFY(!abortFlag);
    const QImage &p = r.picture();
    QCOMPARE(pixelAt(p, 0, 16), kGreen & 0xFFFFFFu); // the first cell, without brightness or grid
    // Post (2, 1) is drawn second and is still 0. Drawing therefore goes east along a row before
    // it moves north.
    QCOMPARE(pixelAt(p, 16, 16), 0u);               // the second cell was not drawn
    QCOMPARE(pixelAt(p, 0, 0), 0u);

    QVERIFY(r.RefreshPicArray(t.Model, t.Options, hooks)); // the next drawing is complete
    // A full drawing of these four cells with brightness and grid on makes eight abort checks.
    QCOMPARE(checks, 1 + 8);
    QVERIFY(pixelAt(r.picture(), 20, 20) != 0u);
}

// The abort hook keys off the progress value, so it turns true only once progress passes 50. The
// tiles and brightness are then complete, and only the first cell has its grid.
void TestMapRenderer::abortsInTheThirdPassWithTilesAndBrightnessComplete()
{
    RenderTheater t(plainPlan(16, fourTiles()));
    t.Options.View.TilesPerSide = 2;
    for (int x = 1; x <= 2; ++x)
        for (int y = 1; y <= 2; ++y)
            t.post(x, y).TileOffset = 1;
    t.Options.CurrentBrightness = 20;
    t.Options.ShowGrid = true;
    t.Options.GridColor = 0xFFFFFF;
    int shown = 0;
    RenderHooks hooks;
    hooks.SetPB3 = [&](int v) { shown = v; };
    hooks.AbortRequested = [&] { return shown > 50; }; // set during the third pass
    MapRenderer r;
    QVERIFY(!r.RefreshPicArray(t.Model, t.Options, hooks));
    QCOMPARE(shown, 62); // one cell of four into the third pass: 62.5 rounded to even
    const BrightnessLut lut = freeImageBrightnessLut(20);
    const QRgb bright =
        qRgb(lut[std::size_t(qRed(kGreen))], lut[std::size_t(qGreen(kGreen))], lut[std::size_t(qBlue(kGreen))]) & 0xFFFFFFu;
    const QImage &p = r.picture();
    // White grid on the west edge of the first cell (post (1, 1)), drawn before the abort.
    QCOMPARE(pixelAt(p, 0, 20), 0xFFFFFFu); // first cell's grid
    QCOMPARE(pixelAt(p, 5, 20), bright);
    // The top-right cell got brightness but no grid: the abort came before its grid was drawn.
    QCOMPARE(pixelAt(p, 20, 5), bright); // last cell: bright, no grid
    QCOMPARE(pixelAt(p, 31, 5), bright);
}

// Nine values for a 2 × 2 view. Each step is 12.5, and halves round to even, as in 62.5 → 62 and
// 87.5 → 88.
void TestMapRenderer::reportsProgressFromZeroToOneHundred()
{
    RenderTheater t(plainPlan(16, fourTiles()));
    t.Options.View.TilesPerSide = 2;
    QList<int> values;
    RenderHooks hooks;
    hooks.SetPB3 = [&](int v) { values << v; };
    MapRenderer r;
    QVERIFY(r.RefreshPicArray(t.Model, t.Options, hooks));
    // k × 50 / 4 rounded halves to even: 12.5 → 12, 37.5 → 38.
    QCOMPARE(values, (QList<int>{0, 12, 25, 38, 50, 62, 75, 88, 100}));
}

// Rewriting GREN.dds with a new colour and a later modification time must show up at the next
// drawing, without a new renderer.
void TestMapRenderer::readsATextureReplacedOnDiskAtTheNextDrawing()
{
    RenderTheater t(plainPlan(16, fourTiles()));
    t.Options.View.TilesPerSide = 2;
    t.post(1, 1).TileOffset = 1;
    MapRenderer r;
    QVERIFY(r.RefreshPicArray(t.Model, t.Options));
    QCOMPARE(pixelAt(r.picture(), 4, 20), kGreen & 0xFFFFFFu);
    rewriteTexture(t.Theater.DdsFolder + QStringLiteral("GREN.dds"), qRgb(1, 2, 3));
    QVERIFY(r.RefreshPicArray(t.Model, t.Options));
    QCOMPARE(pixelAt(r.picture(), 4, 20), qRgb(1, 2, 3) & 0xFFFFFFu);
}

// Deleting the texture after one drawing leaves a cell of value 0 rather than the old green or the
// NoTile image.
void TestMapRenderer::dropsATextureRemovedFromDiskAtTheNextDrawing()
{
    RenderTheater t(plainPlan(16, fourTiles()));
    t.Options.View.TilesPerSide = 2;
    t.post(1, 1).TileOffset = 1;
    MapRenderer r;
    QVERIFY(r.RefreshPicArray(t.Model, t.Options));
    QVERIFY(QFile::remove(t.Theater.DdsFolder + QStringLiteral("GREN.dds")));
    QVERIFY(r.RefreshPicArray(t.Model, t.Options));
    QCOMPARE(pixelAt(r.picture(), 4, 20), 0u); // DdsFound still 1: the background stays
}

// A texture must be found under a name that differs only in case, and a texture absent at one
// drawing must be found once it appears. A missing file is therefore not remembered between
// drawings.
void TestMapRenderer::findsTexturesNamedInAnotherCaseAndOneThatAppearsAfterADrawing()
{
    RenderTheater t(plainPlan(16, fourTiles()));
    t.Options.View.TilesPerSide = 2;
    t.post(1, 1).TileOffset = 1; // green
    t.post(2, 1).TileOffset = 2; // yellow: its texture is away at the first drawing
    const QString dds = t.Theater.DdsFolder;
    const QString away = t.Dir.filePath(QStringLiteral("away.dds"));
    // The file is renamed to gren.DDS while the tile is named GREN.PCX, so only a case-insensitive
    // lookup can find it.
    QVERIFY(QFile::rename(dds + QStringLiteral("GREN.dds"), dds + QStringLiteral("gren.DDS")));
    QVERIFY(QFile::rename(dds + QStringLiteral("YELO.dds"), away));
    MapRenderer r;
    QVERIFY(r.RefreshPicArray(t.Model, t.Options));
    QCOMPARE(pixelAt(r.picture(), 4, 20), kGreen & 0xFFFFFFu);
    // The yellow cell is 0 while its texture is away.
    QCOMPARE(pixelAt(r.picture(), 20, 20), 0u);
    // Put back in another case by another program, not through the program's saves.
    QVERIFY(QFile::rename(away, dds + QStringLiteral("yelo.DDS")));
    QVERIFY(r.RefreshPicArray(t.Model, t.Options));
    QCOMPARE(pixelAt(r.picture(), 20, 20), kYellow & 0xFFFFFFu);
    QCOMPARE(pixelAt(r.picture(), 4, 20), kGreen & 0xFFFFFFu);
}

void TestMapRenderer::decodesEachTextureAndNightMaskOnceAcrossDrawings()
{
    RenderTheater t(plainPlan(16, fourTiles()));
    t.Options.View.TilesPerSide = 4;
    for (int x = 1; x <= 4; ++x)
        for (int y = 1; y <= 4; ++y)
            t.post(x, y).TileOffset = (x * y) % 4;
    t.Options.ApplyNight = true;
    MapRenderer r;
    QVERIFY(r.RefreshPicArray(t.Model, t.Options));
    // With ApplyNight on, each of the four tiles decodes one day and one night texture.
    QCOMPARE(r.textureCache().decodeCount(), 8); // four day and four night textures
    QVERIFY(r.RefreshPicArray(t.Model, t.Options));
    t.Options.View.Zoom = 2; // another cell size: scaled again, not decoded again
    QVERIFY(r.RefreshPicArray(t.Model, t.Options));
    // Neither a repeated drawing nor a changed cell size decodes any file again.
    QCOMPARE(r.textureCache().decodeCount(), 8);
}

void TestMapRenderer::measuresEachElevationTextOnce()
{
    RenderTheater t(plainPlan(16, fourTiles()));
    t.Options.View.TilesPerSide = 4;
    for (int x = 1; x <= 4; ++x)
        for (int y = 1; y <= 4; ++y)
            t.post(x, y).Elevation = int16_t((x % 2) * 100 - y); // 8 distinct values
    t.Options.ShowHeights = true;
    MapRenderer r;
    QVERIFY(r.RefreshPicArray(t.Model, t.Options));
    // made() counts the texts measured. It must stay at 8 when the same elevations are drawn
    // again.
    QCOMPARE(r.texts().made(), 8);
    QVERIFY(r.RefreshPicArray(t.Model, t.Options));
    QCOMPARE(r.texts().made(), 8);
}

// The test treats each cell as 64 pixels, so post (1, 1) spans x 0–63 and y 64–127, with its
// centre at (32, 96).
void TestMapRenderer::centresEachElevationInItsCellInItsBandColour()
{
    RenderTheater t(plainPlan(16, fourTiles()), 64);
    t.Options.View.TilesPerSide = 2;
    t.post(1, 1).TileOffset = 1;
    t.post(1, 1).Elevation = -250;
    t.Options.ShowHeights = true;
    // Elevation −250 falls in the band −300 to −200. The colour word is BGR, so 0xFF0000 shows as
    // RGB 0x0000FF.
    t.Options.HeightColorList = {{}, {0xFF0000, -300, -200}}; // blue
    MapRenderer r;
    QVERIFY(r.RefreshPicArray(t.Model, t.Options));
    const QImage &p = r.picture();
    // Finds the bounding box of every blue pixel in post (1, 1)'s cell.
    int left = 64, right = -1, top = 128, bottom = -1;
    for (int y = 64; y < 128; ++y)
        for (int x = 0; x < 64; ++x)
            if (pixelAt(p, x, y) == 0x0000FFu) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    QVERIFY(right > left && bottom > top);
    // The text may be off centre by a few pixels, because of glyph widths and their vertical
    // metrics.
    QVERIFY(qAbs((left + right) / 2.0 - 32) <= 2.5);
    QVERIFY(qAbs((top + bottom) / 2.0 - 96) <= 3.5);
    // Post (2, 2), in the top-right cell, has elevation 0, outside the band. It must use
    // HeightsColor and never the band's blue.
    int others = 0; // the other cells' heights (0) are in HeightsColor
    for (int y = 0; y < 64; ++y)
        for (int x = 64; x < 128; ++x) {
            QVERIFY(pixelAt(p, x, y) != 0x0000FFu);
            others += pixelAt(p, x, y) == rgbOfBgr(t.Options.HeightsColor);
        }
    QVERIFY(others > 0);
}

// One grey tile whose night texture is bright on its left half and dark on its right half.
void TestMapRenderer::replacesAndAddsTheNightLightsByTheirMask()
{
    fixtures::TilePlan lit = solidTile(QStringLiteral("LITE.PCX"), qRgb(100, 100, 100));
    lit.NightPixels = [](int x, int) { return x < 4 ? qRgb(250, 240, 200) : qRgb(40, 20, 10); };
    RenderTheater t(plainPlan(16, {SetPlan{9, {lit}}}));
    t.Options.View.TilesPerSide = 2;
    t.Options.ApplyNight = true;
    MapRenderer r;
    QVERIFY(r.RefreshPicArray(t.Model, t.Options));
    // Texture x < 4 maps to cell x 0–7. A bright night pixel replaces the day colour.
    QCOMPARE(pixelAt(r.picture(), 2, 20), qRgb(250, 240, 200) & 0xFFFFFFu); // bright: replaces
    // A dark night pixel is added channel by channel: (100 + 40, 100 + 20, 100 + 10) = (140, 120,
    // 110).
    QCOMPARE(pixelAt(r.picture(), 12, 20), qRgb(140, 120, 110) & 0xFFFFFFu); // dark: added
}

void TestMapRenderer::skipsAreasThatAreNotFiniteOrTooLargeAndDrawsTheRest()
{
    RenderTheater t(plainPlan(16, fourTiles()));
    t.Options.View.TilesPerSide = 2;
    t.post(1, 1).TileOffset = 1;
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // The first three areas and the first two paths each carry a NaN, an infinity or a value too
    // large to draw. Only the last area and the last path are expected to appear.
    TileRecord &tile = t.Bin.set(1).tile(2);
    tile.Areas = {TileArea{1, nan, 1640.f, 1640.f}, TileArea{1, 100.f, inf, 1640.f}, TileArea{1, 3e38f, 1640.f, 1640.f},
                  TileArea{7, 400.f, 1640.42f, 1640.42f}};
    tile.Paths = {TilePath{10, 1e30f, 0, 0, 3280.f, 3280.f}, TilePath{10, 40.f, nan, 0, 3280.f, 0},
                  TilePath{11, 40.f, 400.f, 0.f, 400.f, 3280.84f}};
    t.Options.KV_Master_Paths_Areas = true;
    t.Options.KV_Areas_Filled = true;
    MapRenderer r;
    QVERIFY(r.RefreshPicArray(t.Model, t.Options));
    const QImage &p = r.picture();
    QCOMPARE(pixelAt(p, 8, 24), rgbOfBgr(t.Options.KVAreas_Forest_Color)); // the last area, centred
    QCOMPARE(pixelAt(p, 8, 31), rgbOfBgr(t.Options.KVPaths_Rail_Color));   // the rail near the bottom
    // Pixel (1, 17) is still the green tile, so none of the rejected shapes left any pixels.
    QCOMPARE(pixelAt(p, 1, 17), kGreen & 0xFFFFFFu); // nothing else covered the cell
}

// A view with zoom 0 still counts as a successful refresh, but it yields a null picture.
void TestMapRenderer::drawsNothingForAViewThatCannotBeDrawn()
{
    RenderTheater t(plainPlan(16, fourTiles()));
    t.Options.View.Zoom = 0;
    MapRenderer r;
    QVERIFY(r.RefreshPicArray(t.Model, t.Options));
    QVERIFY(r.picture().isNull());
}

QTEST_MAIN(TestMapRenderer)
#include "tst_maprenderer.moc"
