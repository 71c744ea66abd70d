/*
 * Table-driven tests of the kv view-command helpers. They cover stepping brightness and
 * transparency by a fixed amount with clamping at the ends, moving tiles per side within 2 to 10,
 * the view size label, turning the Go To boxes into a tile position kept on the map, and the width
 * in twips of a progress bar. Each _data function gives rows of inputs and expected results, and
 * its paired test runs one helper per row.
 */
#include "editor/viewcommands.h"

#include <QTest>
#include <limits>

class TstViewCommands : public QObject {
    Q_OBJECT
private slots:
    void brightnessButtonsStepByTwentyAndStopAtTheEnds_data();
    void brightnessButtonsStepByTwentyAndStopAtTheEnds();
    void transparencyButtonsStepByThirtyTwoAndStopAtTheEnds_data();
    void transparencyButtonsStepByThirtyTwoAndStopAtTheEnds();
    void tilesPerSideStayBetweenTwoAndTen_data();
    void tilesPerSideStayBetweenTwoAndTen();
    void viewSizeReadsTilesTimesTiles();
    void goToKeepsThePositionOnTheMap_data();
    void goToKeepsThePositionOnTheMap();
    void progressWidthIsTheShareOfTheFullBar_data();
    void progressWidthIsTheShareOfTheFullBar();
};

void TstViewCommands::brightnessButtonsStepByTwentyAndStopAtTheEnds_data()
{
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("expected");
    // Brightness moves by 20 within -100 to 100; a step that would pass an end stops on it, so 90
    // plus 20 gives 100 and -85 minus 20 gives -100.
    QTest::newRow("plus from 70") << true << 70 << 90;
    QTest::newRow("plus from 80 reaches the maximum") << true << 80 << 100;
    QTest::newRow("plus from 90 reaches the maximum") << true << 90 << 100;
    QTest::newRow("plus at the maximum") << true << 100 << 100;
    QTest::newRow("minus from 0") << false << 0 << -20;
    QTest::newRow("minus from -80") << false << -80 << -100;
    QTest::newRow("minus from -85 reaches the minimum") << false << -85 << -100;
    QTest::newRow("minus at the minimum") << false << -100 << -100;
}

void TstViewCommands::brightnessButtonsStepByTwentyAndStopAtTheEnds()
{
    QFETCH(bool, up);
    QFETCH(int, value);
    QFETCH(int, expected);
    // scrollStepUp takes the upper limit and scrollStepDown the lower one, each with the same step
    // constant.
    const int result = up ? kv::scrollStepUp(value, 100, kv::kBrightnessButtonStep)
                          : kv::scrollStepDown(value, -100, kv::kBrightnessButtonStep);
    QCOMPARE(result, expected);
}

void TstViewCommands::transparencyButtonsStepByThirtyTwoAndStopAtTheEnds_data()
{
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("expected");
    // Transparency moves by 32 within 0 to 255: 222 + 32 = 254 stays below the top, 223 + 32 = 255
    // lands on it and 224 + 32 = 256 is clamped to 255; 31 - 32 = -1 is clamped to 0.
    QTest::newRow("plus from 127") << true << 127 << 159;
    QTest::newRow("plus from 224") << true << 224 << 255;
    QTest::newRow("plus from 223") << true << 223 << 255;
    QTest::newRow("plus from 222") << true << 222 << 254;
    QTest::newRow("plus from 240") << true << 240 << 255;
    QTest::newRow("minus from 127") << false << 127 << 95;
    QTest::newRow("minus from 32") << false << 32 << 0;
    QTest::newRow("minus from 31") << false << 31 << 0;
}

void TstViewCommands::transparencyButtonsStepByThirtyTwoAndStopAtTheEnds()
{
    QFETCH(bool, up);
    QFETCH(int, value);
    QFETCH(int, expected);
    const int result = up ? kv::scrollStepUp(value, 255, kv::kTransparencyButtonStep)
                          : kv::scrollStepDown(value, 0, kv::kTransparencyButtonStep);
    QCOMPARE(result, expected);
}

void TstViewCommands::tilesPerSideStayBetweenTwoAndTen_data()
{
    QTest::addColumn<bool>("more");
    QTest::addColumn<int>("tiles");
    QTest::addColumn<int>("expected"); // -1: nothing happens
    QTest::newRow("fewer from 5") << false << 5 << 4;
    QTest::newRow("fewer from 3") << false << 3 << 2;
    QTest::newRow("fewer at 2") << false << 2 << -1;
    QTest::newRow("more from 5") << true << 5 << 6;
    QTest::newRow("more from 9") << true << 9 << 10;
    QTest::newRow("more at 10") << true << 10 << -1;
    // A value outside 2 to 10, as may come from settings, is brought to the nearest end rather
    // than stepped by one, so fewer from 40 gives 10 and more from 0 gives 2.
    QTest::newRow("fewer from a settings value above the range") << false << 40 << 10;
    QTest::newRow("more from a settings value below the range") << true << 0 << 2;
}

void TstViewCommands::tilesPerSideStayBetweenTwoAndTen()
{
    QFETCH(bool, more);
    QFETCH(int, tiles);
    QFETCH(int, expected);
    const std::optional<int16_t> n = more ? kv::moreTilesPerSide(int16_t(tiles)) : kv::fewerTilesPerSide(int16_t(tiles));
    // A row expects no value exactly when its expected column is negative.
    QCOMPARE(n.has_value(), expected >= 0);
    if (n)
        QCOMPARE(int(*n), expected);
}

void TstViewCommands::viewSizeReadsTilesTimesTiles()
{
    // The label is the tile count, an upper-case X between spaces, and the count again.
    QCOMPARE(kv::viewSizeText(4), QStringLiteral("4 X 4"));
    QCOMPARE(kv::viewSizeText(10), QStringLiteral("10 X 10"));
}

void TstViewCommands::goToKeepsThePositionOnTheMap_data()
{
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    QTest::addColumn<int>("expectedX");
    QTest::addColumn<int>("expectedY");
    // With a map side of 64 each coordinate is kept within 0 to 63. Only leading digits are read
    // and empty text reads as 0. A leading minus sign, or more digits than 32 bits hold, gives the
    // nearest end.
    QTest::newRow("inside the map") << "12" << "40" << 12 << 40;
    QTest::newRow("empty boxes count as 0") << "" << "" << 0 << 0;
    QTest::newRow("the last column and row") << "63" << "63" << 63 << 63;
    QTest::newRow("beyond the last column and row") << "64" << "900" << 63 << 63;
    QTest::newRow("leading digits of pasted text") << "12abc" << "7 x" << 12 << 7;
    QTest::newRow("a pasted minus sign") << "-5" << "-1" << 0 << 0;
    QTest::newRow("more digits than 32 bits take") << "99999999999999999999" << "3" << 63 << 3;
}

void TstViewCommands::goToKeepsThePositionOnTheMap()
{
    QFETCH(QString, x);
    QFETCH(QString, y);
    QFETCH(int, expectedX);
    QFETCH(int, expectedY);
    // goToTarget takes the map side in tiles as its third argument.
    QCOMPARE(kv::goToTarget(x, y, 64), (kv::TilePosition{expectedX, expectedY}));
}

void TstViewCommands::progressWidthIsTheShareOfTheFullBar_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("range");
    QTest::addColumn<float>("expected");
    // A full bar is 3495 twips, and the width is the share (value - minimum) / range of it, kept
    // within the bar; 33 from minimum 1 over range 64 is 32/64, so 1747.5 twips.
    QTest::newRow("empty") << 0 << 0 << 100 << 0.0f;
    QTest::newRow("half") << 50 << 0 << 100 << 1747.5f;
    QTest::newRow("full") << 100 << 0 << 100 << 3495.0f;
    QTest::newRow("the search's range from 1") << 33 << 1 << 64 << float(32.0 / 64.0 * 3495.0);
    // A range of 0 gives an empty bar rather than a division by zero.
    QTest::newRow("a range of 0 gives an empty bar") << 5 << 0 << 0 << 0.0f;
    QTest::newRow("below the minimum") << -10 << 0 << 100 << 0.0f;
    QTest::newRow("beyond the range") << 250 << 0 << 100 << 3495.0f;
}

void TstViewCommands::progressWidthIsTheShareOfTheFullBar()
{
    QFETCH(int, value);
    QFETCH(int, minimum);
    QFETCH(int, range);
    QFETCH(float, expected);
    QCOMPARE(kv::progressWidthTwips(value, minimum, range), expected);
}

QTEST_GUILESS_MAIN(TstViewCommands)
#include "tst_viewcommands.moc"
