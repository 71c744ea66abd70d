/*
 * Tests the map coordinate helpers. SerialToXY turns a 1-based post number into a column and row
 * for a given width, and TileToPoint places a post of a 16 × 16 segment on the whole map. Results
 * are doubles, and a zero width or any step that leaves int32 throws.
 */
#include "core/coords.h"

#include "library/gridmath.h"

#include <QTest>

#include <limits>
#include <stdexcept>

class TstCoords : public QObject {
    Q_OBJECT
private slots:
    void turnsASerialIntoColumnAndRow_data();
    void turnsASerialIntoColumnAndRow();
    void undoesXYToSerialOverAWholeMap();
    void refusesAZeroWidth();
    void throwsOverflowWhenASerialStepLeavesThirtyTwoBits();
    void placesAPostOfASegmentOnTheMap_data();
    void placesAPostOfASegmentOnTheMap();
    void throwsOverflowWhenASegmentPositionLeavesThirtyTwoBits();
};

void TstCoords::turnsASerialIntoColumnAndRow_data()
{
    QTest::addColumn<int>("serial");
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    // Serial s gives x = (s - 1) % width + 1 and y = (s - 1) / width + 1, so 65 at width 64 gives
    // x = 1, y = 2.
    QTest::newRow("first post") << 1 << 64 << 1.0 << 1.0;
    QTest::newRow("end of the first row") << 64 << 64 << 64.0 << 1.0;
    QTest::newRow("start of the second row") << 65 << 64 << 1.0 << 2.0;
    QTest::newRow("last post") << 4096 << 64 << 64.0 << 64.0;
    QTest::newRow("width one") << 5 << 1 << 1.0 << 5.0;
    // With C++ truncation, serial 0 gives -1 % 64 = -1 and -1 / 64 = 0, hence x 0 and y 1. Serial
    // -63 gives -64, hence x 1 and y 0.
    QTest::newRow("serial 0 truncates toward zero") << 0 << 64 << 0.0 << 1.0;
    QTest::newRow("negative serial truncates toward zero") << -63 << 64 << 1.0 << 0.0;
    // -130 % 64 is -2 and -130 / 64 is -2, so both coordinates come out as -1.
    QTest::newRow("negative serial two rows back") << -129 << 64 << -1.0 << -1.0;
    QTest::newRow("largest theater") << 1024 * 1024 << 1024 << 1024.0 << 1024.0;
}

void TstCoords::turnsASerialIntoColumnAndRow()
{
    QFETCH(int, serial);
    QFETCH(int, width);
    const kv::FeaturePoint p = kv::SerialToXY(serial, width);
    QTEST(p.X, "x");
    QTEST(p.Y, "y");
}

void TstCoords::undoesXYToSerialOverAWholeMap()
{
    const int width = 48;
    for (int y = 1; y <= width; ++y) {
        for (int x = 1; x <= width; ++x) {
            // XYToSerial comes from the grid library and is called unqualified. Every post of a 48
            // × 48 map must come back to its own column and row.
            const kv::FeaturePoint p = kv::SerialToXY(XYToSerial(x, y, width), width);
            QCOMPARE(p.X, double(x));
            QCOMPARE(p.Y, double(y));
        }
    }
}

void TstCoords::refusesAZeroWidth()
{
    QVERIFY_THROWS_EXCEPTION(std::domain_error, kv::SerialToXY(5, 0));
}

void TstCoords::throwsOverflowWhenASerialStepLeavesThirtyTwoBits()
{
    constexpr int32_t lowest = std::numeric_limits<int32_t>::min();
    // lowest - 1 leaves int32 at the first step. With width -1 the step is lowest / -1, which
    // int32 cannot hold either.
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, kv::SerialToXY(lowest, 64));
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, kv::SerialToXY(lowest + 1, -1));
}

void TstCoords::placesAPostOfASegmentOnTheMap_data()
{
    QTest::addColumn<int>("segmentColumn");
    QTest::addColumn<int>("segmentRow");
    QTest::addColumn<int>("postColumn");
    QTest::addColumn<int>("postRow");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    // Post (c, r) of segment (sc, sr) lies at x = 16(sc - 1) + c and y = 16(sr - 1) + r. Segment
    // 3, 5 with post 7, 2 gives 39, 66.
    QTest::newRow("first post of the first segment") << 1 << 1 << 1 << 1 << 1.0 << 1.0;
    QTest::newRow("last post of the first segment") << 1 << 1 << 16 << 16 << 16.0 << 16.0;
    QTest::newRow("first post of the second segment") << 2 << 1 << 1 << 1 << 17.0 << 1.0;
    QTest::newRow("column and row kept apart") << 3 << 5 << 7 << 2 << 39.0 << 66.0;
}

void TstCoords::placesAPostOfASegmentOnTheMap()
{
    QFETCH(int, segmentColumn);
    QFETCH(int, segmentRow);
    QFETCH(int, postColumn);
    QFETCH(int, postRow);
    const kv::FeaturePoint p = kv::TileToPoint(segmentColumn, segmentRow, postColumn, postRow);
    QTEST(p.X, "x");
    QTEST(p.Y, "y");
}

void TstCoords::throwsOverflowWhenASegmentPositionLeavesThirtyTwoBits()
{
    // 16 × 199999999 exceeds int32, and so does 16 plus the largest int32 in the second call. With
    // segment 1 the largest post column stays in range.
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, kv::TileToPoint(200000000, 1, 1, 1));
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, kv::TileToPoint(1, 2, 1, std::numeric_limits<int32_t>::max()));
    QCOMPARE(kv::TileToPoint(1, 1, std::numeric_limits<int32_t>::max(), 1).X,
             double(std::numeric_limits<int32_t>::max()));
}

QTEST_GUILESS_MAIN(TstCoords)
#include "tst_coords.moc"
