/*
 * Tests the map header's text boxes. mapHeaderTexts writes a record's fields as texts indexed by
 * box (0 to 3 and 20 hold integers; 14, 15 and 17 hold reals such as Longitude, Latitude and
 * FeetBetweenL0Tiles). readMapHeaderTexts reads texts back over a base record and gives badBox -1
 * with the new record, or the first refused box with a message and the base record unchanged. The
 * cases cover exact round trips of floats, refused texts and a decimal-comma locale.
 */
#include "colormap/mapheader.h"

#include <QTest>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// -0.0f and a negative Flags check that signs survive the texts.
kv::MapFileRecord sample()
{
    kv::MapFileRecord r;
    r.FeetBetweenL0Tiles = 3280.84f;
    r.MeaMapWidth = 4;
    r.Longitude = 127.5f;
    r.Latitude = -0.0f;
    r.Flags = -7;
    return r;
}

// Compares encoded bytes, so NaN and -0.0 count as equal only with the same bit pattern, unlike
// float ==.
bool sameBytes(const kv::MapFileRecord &a, const kv::MapFileRecord &b)
{
    return kv::encodeMapFileRecord(a) == kv::encodeMapFileRecord(b);
}

} // namespace

class TstMapHeader : public QObject {
    Q_OBJECT
private slots:
    void boxesShowTheShortestTextOfTheirField();
    void integerBoxesTakeWholeNumbers();
    void unchangedTextsKeepTheirFieldsExactly();
    void anEditedRealReadsBackToTheSameValue_data();
    void anEditedRealReadsBackToTheSameValue();
    void badTextsAreRefusedBeforeAnythingIsStored_data();
    void badTextsAreRefusedBeforeAnythingIsStored();
    void aDecimalCommaLocaleReadsItsOwnTextsAndRefusesPoints();
    void tipsNameTheEntryAndItsFourValues();
};

void TstMapHeader::boxesShowTheShortestTextOfTheirField()
{
    const kv::MapHeaderTexts texts = kv::mapHeaderTexts(sample(), QLocale::c());
    // A float is shown in the shortest text that reads back to it, "3280.84", not its longer
    // decimal expansion.
    QCOMPARE(texts[17], QStringLiteral("3280.84"));
    QCOMPARE(texts[0], QStringLiteral("4"));
    QCOMPARE(texts[14], QStringLiteral("127.5"));
    QCOMPARE(texts[20], QStringLiteral("-7"));
    QCOMPARE(kv::mapHeaderLabel(14), QStringLiteral("Longtitude"));
    QCOMPARE(kv::mapHeaderLabel(3), QStringLiteral("L0 Map Height"));
}

void TstMapHeader::integerBoxesTakeWholeNumbers()
{
    kv::MapHeaderTexts texts = kv::mapHeaderTexts(sample(), QLocale::c());
    texts[0] = QStringLiteral("2");
    // Blanks around a number and a trailing CR LF are accepted in an integer box.
    texts[1] = QStringLiteral(" 4 "); // blanks around a pasted number
    texts[2] = QStringLiteral("-2");
    texts[3] = QStringLiteral("0\r\n"); // a pasted line
    const kv::MapHeaderRead read = kv::readMapHeaderTexts(sample(), texts, QLocale::c());
    QCOMPARE(read.badBox, -1);
    QCOMPARE(read.record.MeaMapWidth, 2);
    QCOMPARE(read.record.MeaMapHeight, 4);
    QCOMPARE(read.record.L0MapWidth, -2);
    QCOMPARE(read.record.L0MapHeight, 0);
}

void TstMapHeader::unchangedTextsKeepTheirFieldsExactly()
{
    kv::MapFileRecord r = sample();
    r.Longitude = std::numeric_limits<float>::quiet_NaN();
    // A NaN field whose text is left as shown keeps its exact bytes.
    const kv::MapHeaderRead read = kv::readMapHeaderTexts(r, kv::mapHeaderTexts(r, QLocale::c()), QLocale::c());
    QCOMPARE(read.badBox, -1);
    QVERIFY(sameBytes(read.record, r));
}

void TstMapHeader::anEditedRealReadsBackToTheSameValue_data()
{
    QTest::addColumn<float>("value");
    // Each row is a float whose text must read back bit for bit: nine significant digits, one ulp
    // above 1, FLT_MAX, the smallest subnormal and negative zero.
    QTest::newRow("nine digits") << 16777.2168f;
    QTest::newRow("next after one") << std::nextafter(1.0f, 2.0f);
    QTest::newRow("largest") << std::numeric_limits<float>::max();
    QTest::newRow("smallest subnormal") << std::numeric_limits<float>::denorm_min();
    QTest::newRow("negative zero") << -0.0f;
}

void TstMapHeader::anEditedRealReadsBackToTheSameValue()
{
    QFETCH(float, value);
    kv::MapFileRecord r = sample();
    r.Latitude = value;
    // The text is read as if typed into a box that showed another value.
    const kv::MapHeaderRead read = kv::readMapHeaderTexts(sample(), kv::mapHeaderTexts(r, QLocale::c()), QLocale::c());
    QCOMPARE(read.badBox, -1);
    QVERIFY(std::memcmp(&read.record.Latitude, &value, sizeof value) == 0);
}

void TstMapHeader::badTextsAreRefusedBeforeAnythingIsStored_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("text");
    // Each row pairs a box index with a text that box must refuse; box 15 appears twice.
    QTest::newRow("lone minus") << 5 << "-";
    QTest::newRow("lone point") << 15 << ".";
    QTest::newRow("two points") << 16 << "1.2.3";
    QTest::newRow("two signs") << 18 << "--1";
    QTest::newRow("eleven digits in an integer box") << 20 << "12345678901";
    QTest::newRow("just beyond 32 bits") << 21 << "2147483648";
    QTest::newRow("beyond single precision") << 17 << "3.5e38";
    QTest::newRow("a group separator") << 19 << "1,000";
    QTest::newRow("letters") << 14 << "nan";
    // The file keeps what the boxes hold: a text that is not a whole number
    // is never rounded or read as 0.
    QTest::newRow("fraction in an integer box") << 0 << "2.5";
    QTest::newRow("exponent in an integer box") << 1 << "1e3";
    QTest::newRow("digits then letters in an integer box") << 2 << "12abc";
    QTest::newRow("empty integer box") << 3 << "";
    QTest::newRow("empty real box") << 15 << "";
    QTest::newRow("two pasted lines in an integer box") << 4 << "1\n2";
}

void TstMapHeader::badTextsAreRefusedBeforeAnythingIsStored()
{
    QFETCH(int, box);
    QFETCH(QString, text);
    kv::MapHeaderTexts texts = kv::mapHeaderTexts(sample(), QLocale::c());
    // Set before the row's text, so for box 0 the row's text wins.
    texts[0] = QStringLiteral("99"); // stored only if every box is good
    texts[std::size_t(box)] = text;
    const kv::MapHeaderRead read = kv::readMapHeaderTexts(sample(), texts, QLocale::c());
    QCOMPARE(read.badBox, box);
    // The message must name both the box's label and the refused text.
    QVERIFY(read.message.contains(kv::mapHeaderLabel(box)));
    QVERIFY(read.message.contains(text));
    QVERIFY(sameBytes(read.record, sample()));
}

void TstMapHeader::aDecimalCommaLocaleReadsItsOwnTextsAndRefusesPoints()
{
    // In a German locale the decimal separator is a comma, so "3280,84" and "1,5" are that
    // locale's own texts.
    const QLocale german(QLocale::German, QLocale::Germany);
    QCOMPARE(kv::mapHeaderText(sample(), 17, german), QStringLiteral("3280,84"));
    kv::MapHeaderTexts texts = kv::mapHeaderTexts(sample(), german);
    texts[15] = QStringLiteral("1,5");
    texts[0] = QStringLiteral("2");
    kv::MapHeaderRead read = kv::readMapHeaderTexts(sample(), texts, german);
    QCOMPARE(read.badBox, -1);
    QCOMPARE(read.record.Latitude, 1.5f);
    QCOMPARE(read.record.MeaMapWidth, 2);
    // A point is refused in box 15, never skipped as a group separator to give 15.
    texts[15] = QStringLiteral("1.5"); // never 15
    read = kv::readMapHeaderTexts(sample(), texts, german);
    QCOMPARE(read.badBox, 15);
}

void TstMapHeader::tipsNameTheEntryAndItsFourValues()
{
    // A palette tip is "#:" with the index, then R, G, B and A in braces.
    QCOMPARE(kv::paletteEntryTip(5, {12, 34, 56, 255}), QStringLiteral("#:5 {R:12, G:34, B:56, A:255}"));
}

// QTEST_GUILESS_MAIN runs these tests without a GUI application.
QTEST_GUILESS_MAIN(TstMapHeader)
#include "tst_mapheader.moc"
