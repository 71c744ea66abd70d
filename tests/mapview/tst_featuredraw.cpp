/*
 * Tests how feature layers are placed and painted on the map picture. MapPointToPicture turns a
 * map point, in post units, into the pixel at the centre of that post's cell in a CellGrid made
 * from a MapView. drawFeatureLayers paints each layer that both its own switch and ShowFeatures
 * allow. Canvas bundles the options, the grid and a black picture, so each drawing test only sets
 * layers, colours and switches. Colours in RenderOptions are 0x00BBGGRR, so 0x0000FF reads back as
 * the pixel 0xFFFF0000.
 */
#include "mapview/featuredraw.h"

#include <QPainter>
#include <QtTest>
#include <limits>

using namespace kv;

namespace {

// Keeps PointCount equal to the number of points passed; an empty list gives a feature with a
// count of zero.
Feature featureAt(std::initializer_list<FeaturePoint> points, const QString &text = {})
{
    Feature f;
    f.Points.insert(f.Points.end(), points.begin(), points.end());
    f.PointCount = int32_t(points.size());
    f.Text = text;
    return f;
}

struct Canvas {
    RenderOptions Options;
    CellGrid Grid;
    QImage Picture;

    // The default view has origin (0, 0), zoom 1 and 4 tiles of 32 pixels per side at 15 twips per
    // pixel. That makes a 128 by 128 picture whose cell centres lie at 16, 48, 80 and 112, with
    // row 0 at the bottom.
    explicit Canvas(MapView view = MapView{0, 0, 1, 4, 32, 15.0, 15.0})
    {
        Options.View = view;
        Grid = makeCellGrid(view);
        Picture = QImage(Grid.PictureW, Grid.PictureH, QImage::Format_RGB32);
        // Opaque black, so any pixel a test counts by its colour has been painted.
        Picture.fill(0xFF000000u);
    }

    // Compares whole ARGB values, so the colour asked for must carry the 0xFF alpha that an RGB32
    // picture reads back with.
    int count(QRgb color) const
    {
        int n = 0;
        for (int y = 0; y < Picture.height(); ++y)
            for (int x = 0; x < Picture.width(); ++x)
                n += Picture.pixel(x, y) == color;
        return n;
    }
};

} // namespace

class TestFeatureDraw : public QObject {
    Q_OBJECT

private slots:
    void convertsMapPointsToPicturePixels_data();
    void convertsMapPointsToPicturePixels();
    void refusesPointsThatCannotBeDrawn_data();
    void refusesPointsThatCannotBeDrawn();
    void drawsNothingForALayerSwitchedOff();
    void skipsFeaturesWithTooFewOrBadPointsAndDrawsTheRest();
    void putsANameAboveAndRightOfItsCircle();
    void drawsLinesOverCitiesAndCirclesOnTop();
};

void TestFeatureDraw::convertsMapPointsToPicturePixels_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<QPoint>("pixel");
    // Tile width 64, zoom 1, 5 tiles per side: cells of 960 twips; origin (100, 200).
    QTest::newRow("centre of the second cell of the bottom row") << 101.0 << 200.0 << QPoint(96, 288);
    QTest::newRow("origin post") << 100.0 << 200.0 << QPoint(32, 288);
    QTest::newRow("between cells, higher up") << 101.5 << 204.0 << QPoint(128, 32);
    // 100.0078125 is 1/128 of a 64-pixel cell, half a pixel past the origin's centre at 32, so
    // 32.5 rounds to the even 32. In the next row, 3/128 gives 33.5, which rounds to 34.
    QTest::newRow("a half pixel rounds to even, down") << 100.0078125 << 200.0 << QPoint(32, 288);
    QTest::newRow("a half pixel rounds to even, up") << 100.0234375 << 200.0 << QPoint(34, 288);
    // Ten cells west gives 32 − 640 = −608 and a hundred rows up gives 288 − 6400 = −6112. Points
    // off the picture still convert; only points that cannot be drawn are refused.
    QTest::newRow("outside the view") << 90.0 << 300.0 << QPoint(-608, -6112);
}

void TestFeatureDraw::convertsMapPointsToPicturePixels()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(QPoint, pixel);
    const MapView view{100, 200, 1, 5, 64, 15.0, 15.0};
    const std::optional<QPoint> p = MapPointToPicture(x, y, makeCellGrid(view), view);
    QVERIFY(p.has_value());
    QCOMPARE(*p, pixel);
}

void TestFeatureDraw::refusesPointsThatCannotBeDrawn_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    // Each of these yields no pixel at all rather than a clamped one.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 1.0;
    QTest::newRow("infinite") << 1.0 << -std::numeric_limits<double>::infinity();
    QTest::newRow("far beyond any picture") << 1e12 << 1.0;
}

void TestFeatureDraw::refusesPointsThatCannotBeDrawn()
{
    QFETCH(double, x);
    QFETCH(double, y);
    // A default view is enough, since these points are refused whatever the view.
    const MapView view;
    QVERIFY(!MapPointToPicture(x, y, makeCellGrid(view), view));
}

void TestFeatureDraw::drawsNothingForALayerSwitchedOff()
{
    Canvas c;
    FeatureLayer roads = emptyFeatureLayer();
    roads.push_back(featureAt({{0, 0}, {3, 3}}));
    c.Options.RoadFeatures = &roads;
    c.Options.Roads = {0xFFFFFF, 3};
    c.Options.ShowFeatures = true;
    c.Options.ShowRoads = false;
    drawFeatureLayers(c.Picture, c.Options, c.Grid);
    // White roads on a black picture: no white pixel means the road layer was left out.
    QCOMPARE(c.count(0xFFFFFFFFu), 0);
    c.Options.ShowRoads = true;
    c.Options.ShowFeatures = false; // the master switch
    // This draws again onto the same picture, so a road from either call would fail this count.
    drawFeatureLayers(c.Picture, c.Options, c.Grid);
    QCOMPARE(c.count(0xFFFFFFFFu), 0);
}

void TestFeatureDraw::skipsFeaturesWithTooFewOrBadPointsAndDrawsTheRest()
{
    Canvas c;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    FeatureLayer airports = emptyFeatureLayer();
    // Each layer mixes features that must be skipped with one that must still be drawn, so a bad
    // feature must not stop the rest of its layer.
    airports.push_back(featureAt({}));           // no point at all
    airports.push_back(featureAt({{nan, 1.0}})); // cannot be drawn
    airports.push_back(featureAt({{1, 2}}));     // drawn
    FeatureLayer roads = emptyFeatureLayer();
    roads.push_back(featureAt({{1, 1}}));                // one point: nothing to draw
    roads.push_back(featureAt({{0, 0}, {1e300, 1.0}}));  // a point far off
    roads.push_back(featureAt({{0, 0}, {3, 0}}));        // drawn
    c.Options.AirportFeatures = &airports;
    c.Options.RoadFeatures = &roads;
    c.Options.Airports = {0x0000FF, 3};
    c.Options.Roads = {0x00FF00, 1};
    c.Options.ShowFeatures = c.Options.ShowAirports = c.Options.ShowRoads = true;
    drawFeatureLayers(c.Picture, c.Options, c.Grid);
    QCOMPARE(c.Picture.pixel(48, 48), 0xFFFF0000u); // the airport at (1, 2): cell centre (48, 48)
    QCOMPARE(c.Picture.pixel(64, 112), 0xFF00FF00u); // the road along row 0
    // The road with a point at 1e300 adds nothing, not even its part near the origin, or this
    // count would be higher.
    QCOMPARE(c.count(0xFF00FF00u), 97);             // from x 16 to 112, nothing else
}

void TestFeatureDraw::putsANameAboveAndRightOfItsCircle()
{
    Canvas c;
    FeatureLayer labels = emptyFeatureLayer();
    // Post (1, 1) has its cell centre at (48, 80): column 1, in the second row from the bottom.
    labels.push_back(featureAt({{1, 1}}, QStringLiteral("Name")));
    c.Options.LabelFeatures = &labels;
    c.Options.Labels = {0x0000FF, 5};
    c.Options.Labels_Font.Color = 0xFFFFFF;
    c.Options.ShowFeatures = c.Options.ShowLabels = true;
    drawFeatureLayers(c.Picture, c.Options, c.Grid);
    // The circle of radius 5 around (48, 80); the text's box starts at
    // x 53 and ends at y 75.
    QCOMPARE(c.Picture.pixel(48, 80), 0xFFFF0000u);
    // left and bottom track the outermost white pixels of the text; found counts them.
    int left = c.Picture.width(), bottom = -1, found = 0;
    for (int y = 0; y < c.Picture.height(); ++y)
        for (int x = 0; x < c.Picture.width(); ++x)
            if (c.Picture.pixel(x, y) == 0xFFFFFFFFu) {
                ++found;
                left = std::min(left, x);
                bottom = std::max(bottom, y);
            }
    QVERIFY(found > 10);
    // The bounds leave a few pixels of leeway for the font. The text's leftmost pixel lies at or
    // just right of the circle's right edge, and its lowest pixel lies above the circle's top
    // edge.
    QVERIFY(left >= 53 && left <= 56);
    QVERIFY(bottom < 75 && bottom > 60);
}

void TestFeatureDraw::drawsLinesOverCitiesAndCirclesOnTop()
{
    Canvas c;
    FeatureLayer cities = emptyFeatureLayer();
    // A closed square through the cell centres 16 and 112, drawn red at width 1.
    cities.push_back(featureAt({{0, 0}, {3, 0}, {3, 3}, {0, 3}}));
    FeatureLayer rivers = emptyFeatureLayer();
    rivers.push_back(featureAt({{0, 2}, {3, 2}}));
    FeatureLayer airports = emptyFeatureLayer();
    airports.push_back(featureAt({{2, 2}}));
    c.Options.CityFeatures = &cities;
    c.Options.RiverFeatures = &rivers;
    c.Options.AirportFeatures = &airports;
    c.Options.City = {0x0000FF, 1};
    c.Options.Rivers = {0x00FF00, 3};
    c.Options.Airports = {0xFF0000, 2};
    c.Options.ShowFeatures = c.Options.ShowCities = c.Options.ShowRivers = c.Options.ShowAirports = true;
    drawFeatureLayers(c.Picture, c.Options, c.Grid);
    // (16, 48) lies on the city's west edge where the river of row 2 crosses it, so rivers are
    // painted after cities.
    QCOMPARE(c.Picture.pixel(16, 48), 0xFF00FF00u); // the river over the city's outline
    // The airport circle at (2, 2) covers the river there, so circles are painted last. Its colour
    // 0xFF0000 reads back as blue.
    QCOMPARE(c.Picture.pixel(80, 48), 0xFF0000FFu); // the airport over the river
    QVERIFY(c.count(0xFFFF0000u) > 100);             // the city's outline and cross-hatch
}

QTEST_MAIN(TestFeatureDraw)
#include "tst_featuredraw.moc"
