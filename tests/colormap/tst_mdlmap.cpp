/*
 * Checks the mdlMAP colour helpers, where a colour int holds red in its low byte, green in the
 * next and blue in the third. Hex text is read as that number, so its pairs run blue, green, red.
 * Colours split into channels and join back with the top byte dropped.
 */
#include "colormap/mdlmap.h"

#include <QTest>

class TestMdlMap : public QObject {
    Q_OBJECT
private slots:
    void hexTextGivesItsColour_data();
    void hexTextGivesItsColour();
    void aBadPairLeavesItsChannelAsItWas();
    void colourValuesSplitIntoTheirChannels_data();
    void colourValuesSplitIntoTheirChannels();
};

void TestMdlMap::hexTextGivesItsColour_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("color");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("pure red") << "FF" << 0xFF;
    QTest::newRow("pure blue, lower case") << "ff0000" << 0xFF0000;
    QTest::newRow("eight digits: the last six count") << "12AB34CD" << 0xAB34CD;
    // GG is the blue pair, so blue becomes 0 and only red FF stays, giving 0x0000FF.
    QTest::newRow("a pair that is not hexadecimal gives 0") << "GG00FF" << 0xFF;
    QTest::newRow("a sign is no digit") << "+1+1+1" << 0;
    QTest::newRow("mixed case") << "aBcDeF" << 0xABCDEF;
}

void TestMdlMap::hexTextGivesItsColour()
{
    QFETCH(QString, text);
    QFETCH(int, color);
    QCOMPARE(mdlMAP::HexColorToColor(text), color);
}

void TestMdlMap::aBadPairLeavesItsChannelAsItWas()
{
    int32_t R = 1, G = 2, B = 3;
    // HexColorToColor turns a bad pair into 0, but HexColorToRGB leaves that channel untouched.
    // Here zz is blue and x1 is red, so only green becomes 0x10.
    mdlMAP::HexColorToRGB(QStringLiteral("zz10x1"), R, G, B);
    QCOMPARE(B, 3);
    QCOMPARE(G, 0x10);
    QCOMPARE(R, 1);
}

void TestMdlMap::colourValuesSplitIntoTheirChannels_data()
{
    QTest::addColumn<int>("color");
    QTest::addColumn<int>("r");
    QTest::addColumn<int>("g");
    QTest::addColumn<int>("b");
    QTest::newRow("86, 52, 18") << 86 + 256 * 52 + 65536 * 18 << 86 << 52 << 18;
    QTest::newRow("negative: two's complement") << -1 << 255 << 255 << 255;
    QTest::newRow("high byte ignored") << int(0x7F102030) << 0x30 << 0x20 << 0x10;
}

void TestMdlMap::colourValuesSplitIntoTheirChannels()
{
    QFETCH(int, color);
    QFETCH(int, r);
    QFETCH(int, g);
    QFETCH(int, b);
    int32_t R = 0, G = 0, B = 0;
    mdlMAP::ColorToRGB(color, R, G, B);
    QCOMPARE(R, r);
    QCOMPARE(G, g);
    QCOMPARE(B, b);
    // Joining the channels back gives the colour without its top byte, so -1 comes back as
    // 0xFFFFFF.
    QCOMPARE(mdlMAP::RGBToColor(R, G, B), color & 0xFFFFFF);
}

QTEST_GUILESS_MAIN(TestMdlMap)
#include "tst_mdlmap.moc"
