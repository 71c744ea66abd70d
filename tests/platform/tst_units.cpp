/*
 * Checks conversions between twips and pixels at the screen's resolution or at one set by
 * setScreenDpi. Each axis has its own dpi, and twips per pixel is 1440 divided by that dpi.
 * TwipsToPixels rounds up, twipsToPixelsRounded and pixelsToTwips round halves to even, and
 * results beyond int clamp to its limits. Colours convert between BGR integers and QColor.
 */
#include "platform/colors.h"
#include "platform/units.h"

#include <QGuiApplication>
#include <QTest>

class TestUnits : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void countsFifteenTwipsPerPixelAt96Dpi();
    void roundsTwipsUpToWholePixels_data();
    void roundsTwipsUpToWholePixels();
    void convertsEachAxisAtItsOwnResolution();
    void roundsToTheNearestPixelWithHalvesToEven_data();
    void roundsToTheNearestPixelWithHalvesToEven();
    void turnsPixelsIntoTwips();
    void clampsResultsBeyondThe32BitRange();
    void convertsColoursBetweenBgrAndQColor();
};

void TestUnits::cleanup()
{
    // Zero for both axes drops any override a test set, so the next test sees the screen's own 96
    // dpi again.
    kv::setScreenDpi(0, 0);
}

void TestUnits::countsFifteenTwipsPerPixelAt96Dpi()
{
    // The offscreen test screen reports 96 dpi.
    QCOMPARE(kv::twipsPerPixelX(), 15.0);
    QCOMPARE(kv::twipsPerPixelY(), 15.0);
    // 1440 twips at 15 per pixel are exactly 96 pixels.
    QCOMPARE(kv::TwipsToPixels(1440, true), 96);
}

void TestUnits::roundsTwipsUpToWholePixels_data()
{
    QTest::addColumn<double>("twips");
    QTest::addColumn<int>("pixels");
    QTest::newRow("exact") << 300.0 << 20;
    QTest::newRow("one twip more") << 301.0 << 21;
    QTest::newRow("a fraction of a pixel") << 228.0 << 16;  // 15.2
    QTest::newRow("zero") << 0.0 << 0;
    QTest::newRow("negative half") << -37.5 << -2;         // -2.5
    QTest::newRow("negative exact") << -45.0 << -3;
}

void TestUnits::roundsTwipsUpToWholePixels()
{
    QFETCH(double, twips);
    QFETCH(int, pixels);
    QCOMPARE(kv::TwipsToPixels(twips, true), pixels);
    // Both axes agree here because both use 15 twips per pixel; rounding is upward, so -2.5
    // becomes -2 and 15.2 becomes 16.
    QCOMPARE(kv::TwipsToPixels(twips, false), pixels);
}

void TestUnits::convertsEachAxisAtItsOwnResolution()
{
    kv::setScreenDpi(144, 120);
    QCOMPARE(kv::twipsPerPixelX(), 10.0);
    QCOMPARE(kv::twipsPerPixelY(), 12.0);
    // 144 dpi across gives 10 twips per pixel and 120 down gives 12: 300 twips is 30 pixels across
    // but 25 down, and 301 down is 25.08, rounded up to 26.
    QCOMPARE(kv::TwipsToPixels(300, true), 30);
    QCOMPARE(kv::TwipsToPixels(300, false), 25);
    QCOMPARE(kv::TwipsToPixels(301, false), 26);
}

void TestUnits::roundsToTheNearestPixelWithHalvesToEven_data()
{
    QTest::addColumn<double>("twips");
    QTest::addColumn<int>("pixels");
    // At 15 twips per pixel, 37.5 twips is 2.5 pixels and goes to the even 2, while 52.5 twips is
    // 3.5 pixels and goes to 4.
    QTest::newRow("2.5 to 2") << 37.5 << 2;
    QTest::newRow("3.5 to 4") << 52.5 << 4;
    QTest::newRow("-2.5 to -2") << -37.5 << -2;
    QTest::newRow("2.4 to 2") << 36.0 << 2;
    QTest::newRow("2.6 to 3") << 39.0 << 3;
}

void TestUnits::roundsToTheNearestPixelWithHalvesToEven()
{
    QFETCH(double, twips);
    QFETCH(int, pixels);
    QCOMPARE(kv::twipsToPixelsRounded(twips, true), pixels);
}

void TestUnits::turnsPixelsIntoTwips()
{
    QCOMPARE(kv::pixelsToTwips(32, true), 480);
    kv::setScreenDpi(128, 96); // 11.25 twips per pixel across
    QCOMPARE(kv::pixelsToTwips(2, true), 22);   // 22.5 to even
    QCOMPARE(kv::pixelsToTwips(6, true), 68);   // 67.5 to even
    // Down stays at 96 dpi, 15 twips per pixel, so 2 pixels are 30 twips.
    QCOMPARE(kv::pixelsToTwips(2, false), 30);
}

void TestUnits::clampsResultsBeyondThe32BitRange()
{
    // 1e300 twips is far beyond int, so the result sticks at the int limits instead of wrapping.
    QCOMPARE(kv::TwipsToPixels(1e300, true), std::numeric_limits<int>::max());
    QCOMPARE(kv::TwipsToPixels(-1e300, true), std::numeric_limits<int>::min());
}

void TestUnits::convertsColoursBetweenBgrAndQColor()
{
    // BGR keeps red in the low byte and blue in the third: 0x00336699 gives red 0x99, green 0x66
    // and blue 0x33.
    const QColor c = kv::colorFromBgr(0x00336699u);
    QCOMPARE(c.red(), 0x99);
    QCOMPARE(c.green(), 0x66);
    QCOMPARE(c.blue(), 0x33);
    QCOMPARE(kv::bgrFromColor(QColor(0x12, 0x34, 0x56)), 0x00563412u);
    // The top byte is dropped on the way through, so 0xFF00FF00 comes back as 0x0000FF00.
    QCOMPARE(kv::bgrFromColor(kv::colorFromBgr(0xFF00FF00u)), 0x0000FF00u);
}

QTEST_MAIN(TestUnits)
#include "tst_units.moc"
