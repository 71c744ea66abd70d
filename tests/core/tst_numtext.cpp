#include "core/numtext.h"

#include <QtTest>

using namespace kv;

class TestNumText : public QObject {
    Q_OBJECT

private slots:
    void readsTheLeadingNumberOfATypedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::newRow("digits then other text") << "12-3" << 12.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("blanks inside are skipped") << " 1 2" << 12.0;
        QTest::newRow("hexadecimal") << "&HFF" << 255.0;
        QTest::newRow("four hex digits are 16-bit") << "&HFFFF" << -1.0;
        QTest::newRow("octal") << "&O17" << 15.0;
        QTest::newRow("exponent") << "1e2x" << 100.0;
        QTest::newRow("exponent without digits is left out") << "3e" << 3.0;
        QTest::newRow("fraction and sign") << "-2.5" << -2.5;
        QTest::newRow("no digits") << "-." << 0.0;
    }
    void readsTheLeadingNumberOfATypedText()
    {
        QFETCH(QString, text);
        QFETCH(double, number);
        QCOMPARE(leadingNumber(text), number);
    }

    void readsAPlainDecimalWithoutExponentOrRadix_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::newRow("exponent ends the number") << "2e1" << 2.0;
        QTest::newRow("hexadecimal is no number") << "&H10" << 0.0;
        QTest::newRow("plus sign") << "+3" << 3.0;
        QTest::newRow("bare fraction") << "-.5" << -0.5;
        QTest::newRow("digits then letters") << "42abc" << 42.0;
        QTest::newRow("a blank ends the number") << "1 2" << 1.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("no digits") << "x" << 0.0;
    }
    void readsAPlainDecimalWithoutExponentOrRadix()
    {
        QFETCH(QString, text);
        QFETCH(double, number);
        QCOMPARE(leadingDecimal(text), number);
    }
};

QTEST_GUILESS_MAIN(TestNumText)
#include "tst_numtext.moc"
