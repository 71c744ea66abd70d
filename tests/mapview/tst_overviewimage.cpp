/*
 * Tests ShowLfile, which turns a square array of post elevations into a preview image coloured by
 * height band, with the first post at the bottom left and one progress report per map row. Tests
 * OverviewImage, which keeps that picture and a copy a quarter of its size. MakeViewPort outlines
 * the view in green and the export region in red, on a picture other than the reduced copy.
 * clickToOrigin turns a click in twips into a view origin held within the map. postsOf builds the
 * inputs, and rgb converts the preview's BGR colour words.
 */
#include "mapview/overviewimage.h"
#include "mapview/pixelcanvas.h"

#include <QtTest>

using namespace kv;

namespace {

// A map of width² posts of one elevation, with post (x, y) at elevation e.
LxArray postsOf(int width, int16_t everywhere, QList<std::tuple<int, int, int16_t>> posts = {})
{
    // Posts are stored row by row from post (1, 1). Post (x, y) sits at (y − 1) × width + (x − 1);
    // for example, (2, 1) on a width of 16 is index 1.
    LxArray a(std::size_t(width) * std::size_t(width));
    for (LxPost &p : a)
        p.Elevation = everywhere;
    for (const auto &[x, y, e] : posts)
        a[std::size_t((y - 1) * width + (x - 1))].Elevation = e;
    return a;
}

// The PreviewColors values are BGR words, and pixelOf gives the QRgb that the image holds for one.
QRgb rgb(uint32_t bgr)
{
    return pixelOf(bgr);
}

} // namespace

class TestOverviewImage : public QObject {
    Q_OBJECT

private slots:
    void colorsEachHeightByItsBand_data();
    void colorsEachHeightByItsBand();
    void drawsPostOneOneAtTheBottomLeftAndTheLastPostAtTheTopRight();
    void reportsProgressOncePerMapRow();
    void makesTheReducedPictureOnceAQuarterOfTheSize();
    void outlinesTheViewAndTheExportRegion();
    void turnsAClickIntoAViewOriginHeldToTheMap_data();
    void turnsAClickIntoAViewOriginHeldToTheMap();
};

void TestOverviewImage::colorsEachHeightByItsBand_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<uint>("color");
    const PreviewColors c;
    // The rows test the band edges: 0 alone is sea, negatives and 1–49 are level 1, 50–100 level
    // 2, 101 level 3, and 5001 up to the int16 maximum level 8.
    QTest::newRow("sea") << 0 << uint(c.Preview_Sea);
    QTest::newRow("49") << 49 << uint(c.Preview_Level_1);
    QTest::newRow("-10") << -10 << uint(c.Preview_Level_1);
    QTest::newRow("50") << 50 << uint(c.Preview_Level_2);
    QTest::newRow("100") << 100 << uint(c.Preview_Level_2);
    QTest::newRow("101") << 101 << uint(c.Preview_Level_3);
    QTest::newRow("1000") << 1000 << uint(c.Preview_Level_4);
    QTest::newRow("1500") << 1500 << uint(c.Preview_Level_5);
    QTest::newRow("3000") << 3000 << uint(c.Preview_Level_6);
    QTest::newRow("5000") << 5000 << uint(c.Preview_Level_7);
    QTest::newRow("5001") << 5001 << uint(c.Preview_Level_8);
    QTest::newRow("32767") << 32767 << uint(c.Preview_Level_8);
}

void TestOverviewImage::colorsEachHeightByItsBand()
{
    QFETCH(int, height);
    QFETCH(uint, color);
    const QImage image = ShowLfile(postsOf(16, int16_t(height)), 16, PreviewColors{});
    QCOMPARE(image.size(), QSize(16, 16));
    QCOMPARE(image.pixel(5, 5), rgb(color));
}

void TestOverviewImage::drawsPostOneOneAtTheBottomLeftAndTheLastPostAtTheTopRight()
{
    const PreviewColors c;
    // Post (1, 1) lands at image (0, 15), (2, 1) at (1, 15) and (16, 16) at (15, 0): x keeps its
    // order and rows are flipped.
    const QImage image = ShowLfile(postsOf(16, 0, {{1, 1, 5001}, {16, 16, 60}, {2, 1, 200}}), 16, c);
    QCOMPARE(image.pixel(0, 15), rgb(c.Preview_Level_8));
    QCOMPARE(image.pixel(1, 15), rgb(c.Preview_Level_3));
    QCOMPARE(image.pixel(15, 0), rgb(c.Preview_Level_2));
    QCOMPARE(image.pixel(0, 0), rgb(c.Preview_Sea));
}

void TestOverviewImage::reportsProgressOncePerMapRow()
{
    QList<double> values;
    Progress progress;
    progress.value = [&](double v) { values << v; };
    ShowLfile(postsOf(16, 7), 16, PreviewColors{}, progress);
    // One value before the first row and one after each of the 16 rows; the k-th value is k × 100
    // / 16 with halves rounded to even.
    QCOMPARE(values.size(), 17);
    QCOMPARE(values.first(), 0.0);
    QCOMPARE(values.at(1), 6.0); // 6.25 rounded
    QCOMPARE(values.at(2), 12.0); // 12.5 to even
    QCOMPARE(values.last(), 100.0);
}

void TestOverviewImage::makesTheReducedPictureOnceAQuarterOfTheSize()
{
    OverviewImage o;
    o.setImage(ShowLfile(postsOf(64, 0, {{1, 1, 9000}}), 64, PreviewColors{}));
    QCOMPARE(o.full().size(), QSize(64, 64));
    // 64 / 4 = 16 pixels per side.
    QCOMPARE(o.reduced().size(), QSize(16, 16));
    const uchar *before = o.reduced().constBits();
    o.MakeViewPort(0, 0, 1, 5, false, 0, 0, 0, 0, 0);
    o.MakeViewPort(10, 10, 2, 5, false, 0, 0, 0, 0, 0);
    // An unchanged data pointer shows that the boxes were drawn on another image and the reduced
    // copy was neither detached nor redrawn.
    QCOMPARE(o.reduced().constBits(), before); // drawing the boxes leaves it alone
}

void TestOverviewImage::outlinesTheViewAndTheExportRegion()
{
    OverviewImage o;
    const PreviewColors c;
    o.setImage(ShowLfile(postsOf(64, 0), 64, c));
    // View of 8 posts from (8, 16): pixels 2 to 4 across, 16 − 4 − 2 = 10 to 12 down.
    const QImage &v = o.MakeViewPort(8, 16, 2, 4, true, 40, 4, 48, 12, 0x0000FF);
    const QRgb green = 0xFF00FF00u, red = 0xFFFF0000u, sea = rgb(c.Preview_Sea);
    QCOMPARE(v.pixel(2, 11), green);
    QCOMPARE(v.pixel(4, 11), green);
    QCOMPARE(v.pixel(3, 10), green);
    QCOMPARE(v.pixel(3, 12), green);
    // Inside the outline the preview is untouched, so only the one-pixel border is drawn.
    QCOMPARE(v.pixel(3, 11), sea);
    // Export corners (40, 4) and (48, 12) as stored: x 10 to 12, y 13 to 15.
    QCOMPARE(v.pixel(10, 14), red);
    QCOMPARE(v.pixel(12, 14), red);
    QCOMPARE(v.pixel(11, 13), red);
    QCOMPARE(v.pixel(11, 15), red);
    QCOMPARE(v.pixel(11, 14), sea);
}

void TestOverviewImage::turnsAClickIntoAViewOriginHeldToTheMap_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<QPoint>("origin");
    // Preview of 16 × 16 pixels (240 twips) for a map of 64.
    QTest::newRow("bottom left") << 0.0 << 240.0 << QPoint(0, 0);
    // x 45 / 15 = 3 pixels → post 12. y 150 / 15 = 10 pixels from the top, which is 6 from the
    // bottom → post 24.
    QTest::newRow("inside") << 45.0 << 150.0 << QPoint(12, 24);
    // x 239 gives 63.7 and y 0 gives 64. Both are held to 63, the last valid origin.
    QTest::newRow("top right, held to the last post") << 239.0 << 0.0 << QPoint(63, 63);
}

void TestOverviewImage::turnsAClickIntoAViewOriginHeldToTheMap()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(QPoint, origin);
    OverviewImage o;
    o.setImage(ShowLfile(postsOf(64, 0), 64, PreviewColors{}));
    QCOMPARE(o.clickToOrigin(x, y, 64), origin);
}

// The tests only build and read QImages, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestOverviewImage)
#include "tst_overviewimage.moc"
