/*
 * Checks three readers of typed text. leadingNumber takes the longest leading number: it skips
 * blanks and accepts &H and &O radix prefixes and exponents. leadingDecimal takes only a signed
 * plain decimal and stops at the first other character. readWholeNumber accepts a text only when
 * the whole text is one whole number within [min, max], and otherwise says why it was refused.
 * Each reader has a data table of named rows, and the matching slot compares the reader's result
 * with the row's expected value.
 */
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
        // Blanks are skipped even between digits: " 1 2" reads as 12.
        QTest::newRow("blanks inside are skipped") << " 1 2" << 12.0;
        QTest::newRow("hexadecimal") << "&HFF" << 255.0;
        // Four hex digits are read as a 16-bit two's-complement value: 0xFFFF becomes -1, while
        // "&HFF" stays 255.
        QTest::newRow("four hex digits are 16-bit") << "&HFFFF" << -1.0;
        QTest::newRow("octal") << "&O17" << 15.0;
        QTest::newRow("exponent") << "1e2x" << 100.0;
        // An "e" without digits after it does not belong to the number, so "3e" reads as 3.
        QTest::newRow("exponent without digits is left out") << "3e" << 3.0;
        QTest::newRow("fraction and sign") << "-2.5" << -2.5;
        // A sign and a point with no digits give 0.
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
        // leadingDecimal stops at the "e", so "2e1" gives 2 where leadingNumber would give 20.
        QTest::newRow("exponent ends the number") << "2e1" << 2.0;
        QTest::newRow("hexadecimal is no number") << "&H10" << 0.0;
        QTest::newRow("plus sign") << "+3" << 3.0;
        QTest::newRow("bare fraction") << "-.5" << -0.5;
        QTest::newRow("digits then letters") << "42abc" << 42.0;
        // Unlike leadingNumber, a blank ends the number here.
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

    // Boxes whose number is written take a whole number or nothing: the
    // leading-number rule would turn a pasted word into 0.
    void readsAWholeNumberOrRefusesTheText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("min");
        QTest::addColumn<qint64>("max");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("value");
        // Stored as int so the status fits a data column; the test compares int(read.status).
        const int fits = WholeNumber::Fits, notWhole = WholeNumber::NotWhole;
        const int low = WholeNumber::TooLow, high = WholeNumber::TooHigh;
        QTest::newRow("digits") << "4096" << 0LL << 32767LL << fits << 4096LL;
        QTest::newRow("letters") << "abc" << 0LL << 255LL << notWhole << 0LL;
        QTest::newRow("empty") << "" << 0LL << 255LL << notWhole << 0LL;
        QTest::newRow("blanks only") << "  " << 0LL << 255LL << notWhole << 0LL;
        QTest::newRow("digits then letters") << "12abc" << 0LL << 255LL << notWhole << 0LL;
        QTest::newRow("blanks around") << " 7 " << 0LL << 255LL << fits << 7LL;
        // A trailing CR LF is trimmed like surrounding blanks, but a newline between digits, as in
        // "1\n2", is refused.
        QTest::newRow("pasted line with its newline") << "32\r\n" << 0LL << 255LL << fits << 32LL;
        QTest::newRow("two pasted lines") << "1\n2" << 0LL << 255LL << notWhole << 0LL;
        QTest::newRow("blank inside") << "1 2" << 0LL << 255LL << notWhole << 0LL;
        QTest::newRow("fraction") << "2.5" << 0LL << 255LL << notWhole << 0LL;
        // "2.0" is refused even though its value is whole: only digits with an optional sign are
        // accepted.
        QTest::newRow("whole fraction") << "2.0" << 0LL << 255LL << notWhole << 0LL;
        QTest::newRow("exponent") << "1e2" << 0LL << 255LL << notWhole << 0LL;
        QTest::newRow("hexadecimal") << "&HFF" << 0LL << 255LL << notWhole << 0LL;
        QTest::newRow("minus alone") << "-" << -32768LL << 32767LL << notWhole << 0LL;
        QTest::newRow("inner minus") << "12-3" << -32768LL << 32767LL << notWhole << 0LL;
        // U+0663, a digit of another script, is refused.
        QTest::newRow("other script's digits") << QString::fromUtf8("\u0663") << 0LL << 255LL << notWhole << 0LL;
        QTest::newRow("plus sign") << "+9" << 0LL << 255LL << fits << 9LL;
        QTest::newRow("negative in range") << "-32768" << -32768LL << 32767LL << fits << -32768LL;
        QTest::newRow("negative below range") << "-1" << 0LL << 255LL << low << 0LL;
        QTest::newRow("above range") << "256" << 0LL << 255LL << high << 0LL;
        QTest::newRow("leading zeros") << "000255" << 0LL << 255LL << fits << 255LL;
        // Digits past the 64-bit range are reported as too high or too low instead of wrapping
        // around.
        QTest::newRow("beyond 64 bits") << "99999999999999999999999" << 0LL << 255LL << high << 0LL;
        QTest::newRow("below 64 bits") << "-99999999999999999999999" << 0LL << 255LL << low << 0LL;
        QTest::newRow("32-bit top") << "2147483647" << -2147483648LL << 2147483647LL << fits << 2147483647LL;
        // 2147483647 fits; one more is TooHigh against a max of 2^31 - 1.
        QTest::newRow("past the 32-bit top") << "2147483648" << -2147483648LL << 2147483647LL << high << 0LL;
    }
    void readsAWholeNumberOrRefusesTheText()
    {
        QFETCH(QString, text);
        QFETCH(qint64, min);
        QFETCH(qint64, max);
        QFETCH(int, status);
        QFETCH(qint64, value);
        const WholeNumber read = readWholeNumber(text, min, max);
        QCOMPARE(int(read.status), status);
        // The value is checked only for Fits; for the other statuses the tests expect nothing of
        // it.
        if (status == WholeNumber::Fits)
            QCOMPARE(qint64(read.value), value);
    }
};

QTEST_GUILESS_MAIN(TestNumText)
#include "tst_numtext.moc"
