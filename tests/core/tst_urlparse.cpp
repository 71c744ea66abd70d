/*
 * Data-driven tests that pin down how kv::ParseURL splits an address into scheme, host, port, path
 * and query, and when it throws std::overflow_error for the port. Each _data slot declares columns
 * and adds rows, and the matching slot fetches the row's address, parses it once and compares
 * every field with QTEST. The rows show several rules. A port is cut from the host only when a
 * slash follows it. A missing path becomes "/". Only the first "://" and the first "?" split. Port
 * text that is no number gives 0.
 */
#include "core/urlparse.h"

#include <QTest>

#include <stdexcept>

class TstUrlParse : public QObject {
    Q_OBJECT
private slots:
    void splitsAnAddressIntoItsParts_data();
    void splitsAnAddressIntoItsParts();
    void throwsOverflowForAPortOutsideTheTcpRange_data();
    void throwsOverflowForAPortOutsideTheTcpRange();
};

void TstUrlParse::splitsAnAddressIntoItsParts_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("query");

    QTest::newRow("all parts") << "s://h:81/a/b?q=1" << "s" << "h" << 81 << "/a/b" << "q=1";
    QTest::newRow("bare host") << "h" << "" << "h" << 0 << "/" << "";
    // With no slash after it, "h:81" is kept whole as the host and the port stays 0, unlike the
    // first row's "h:81/".
    QTest::newRow("port without slash stays in host") << "s://h:81" << "s" << "h:81" << 0 << "/" << "";
    QTest::newRow("empty port") << "s://h:/x" << "s" << "h" << 0 << "/x" << "";
    QTest::newRow("colon after the slash") << "s://h/a:b" << "s" << "h" << 0 << "/a:b" << "";
    QTest::newRow("port that is no number") << "http://h:ab/p" << "http" << "h" << 0 << "/p" << "";
    QTest::newRow("port with blanks") << "http://h: 8080 /p" << "http" << "h" << 8080 << "/p" << "";
    QTest::newRow("hex port") << "http://h:&H50/p" << "http" << "h" << 80 << "/p" << "";
    // 80.5 lies halfway and goes to the even 80; compare 65535.5, which goes to the even 65536 and
    // throws in the overflow test.
    QTest::newRow("fractional port rounds half to even") << "http://h:80.5/" << "http" << "h" << 80 << "/" << "";
    QTest::newRow("port above 32767") << "http://h:32768/" << "http" << "h" << 32768 << "/" << "";
    QTest::newRow("largest port") << "http://h:65535/x" << "http" << "h" << 65535 << "/x" << "";
    QTest::newRow("port with trailing letters is no number") << "http://h:80x/" << "http" << "h" << 0 << "/" << "";
    QTest::newRow("query mark without slash stays in host") << "h?x" << "" << "h?x" << 0 << "/" << "";
    QTest::newRow("only the first question mark splits") << "h/p?a?b" << "" << "h" << 0 << "/p" << "a?b";
    QTest::newRow("empty query") << "h/p?" << "" << "h" << 0 << "/p" << "";
    QTest::newRow("only the first scheme marker splits") << "a://b://c/d" << "a" << "b" << 0 << "//c/d" << "";
    QTest::newRow("empty address") << "" << "" << "" << 0 << "/" << "";
    QTest::newRow("address that is a slash") << "/" << "" << "" << 0 << "/" << "";
    QTest::newRow("address ending at the scheme") << "http://" << "http" << "" << 0 << "/" << "";
    QTest::newRow("version page") << "http://www.example.com:8080/kv/version.php?id=7"
                                  << "http" << "www.example.com" << 8080 << "/kv/version.php" << "id=7";
    QTest::newRow("scheme is kept as written") << "HTTP://H/" << "HTTP" << "H" << 0 << "/" << "";
}

void TstUrlParse::splitsAnAddressIntoItsParts()
{
    QFETCH(QString, address);
    const kv::UrlParts parts = kv::ParseURL(address);
    QTEST(parts.Scheme, "scheme");
    QTEST(parts.Host, "host");
    // Port is cast to int to match the int column that QTEST compares it against.
    QTEST(int(parts.Port), "port");
    QTEST(parts.Path, "path");
    QTEST(parts.Query, "query");
}

void TstUrlParse::throwsOverflowForAPortOutsideTheTcpRange_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("65536") << "http://h:65536/";
    QTest::newRow("99999") << "http://h:99999/x";
    QTest::newRow("negative") << "http://h:-5/";
    // 65535 is odd, so rounding half to even takes 65535.5 to 65536, one past the largest port.
    QTest::newRow("65535.5 rounds up to 65536") << "http://h:65535.5/";
}

void TstUrlParse::throwsOverflowForAPortOutsideTheTcpRange()
{
    QFETCH(QString, address);
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, kv::ParseURL(address));
}

QTEST_GUILESS_MAIN(TstUrlParse)
#include "tst_urlparse.moc"
