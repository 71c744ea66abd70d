/*
 * Data-driven Qt tests pin down three text helpers. GetTextBetween finds the text between a start
 * and an end marker, searching from a one-based start position under a case mode.
 * NormalizeLineEnds rewrites line ends as CR LF, and splitLines breaks text at CR LF, a lone CR or
 * a lone LF. Each _data slot fills named columns, and its partner fetches a row and checks the
 * result with QTEST, so a new case needs only a new row.
 */
#include "core/textutil.h"

#include <QTest>

using kv::CompareMode;

class TstTextUtil : public QObject {
    Q_OBJECT
private slots:
    void findsTheTextBetweenTwoMarkers_data();
    void findsTheTextBetweenTwoMarkers();
    void emptiesAResultLeftFromAnEarlierCall();
    void writesEveryLineEndAsCrLf_data();
    void writesEveryLineEndAsCrLf();
    void endsALineAtCrLfALoneCrOrALoneLf_data();
    void endsALineAtCrLfALoneCrOrALoneLf();
};

void TstTextUtil::findsTheTextBetweenTwoMarkers_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("startMarker");
    QTest::addColumn<QString>("endMarker");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("result");

    // The page spells the tag TITLE and Title; the row names show that mode 1 ignores case and
    // mode 0 does not, so under mode 0 only the exact-letter markers match.
    const QString page = QStringLiteral("<html><TITLE>Kelvane 1.2</Title></html>");
    QTest::newRow("case-insensitive ignores letter case")
        << 1 << page << "<TiTle>" << "</title>" << 1 << true << "Kelvane 1.2";
    QTest::newRow("case-sensitive needs the exact letters")
        << 1 << page << "<TiTle>" << "</title>" << 0 << false << "";
    QTest::newRow("case-sensitive with exact letters")
        << 1 << page << "<TITLE>" << "</Title>" << 0 << true << "Kelvane 1.2";
    QTest::newRow("end marker missing") << 1 << "a<b>text" << "<b>" << "</b>" << 0 << false << "";
    QTest::newRow("start marker missing") << 1 << "text</b>" << "<b>" << "</b>" << 0 << false << "";
    QTest::newRow("end marker only before the start marker")
        << 1 << "</b>x<b>y" << "<b>" << "</b>" << 0 << false << "";
    QTest::newRow("empty text between the markers") << 1 << "[]" << "[" << "]" << 0 << true << "";
    // Positions are one-based: in "[a][b]" position 4 is the second "[", so the first pair is
    // skipped and "b" comes back.
    QTest::newRow("first start marker at or after the start position")
        << 4 << "[a][b]" << "[" << "]" << 0 << true << "b";
    QTest::newRow("start position on the marker") << 4 << "[a][b]" << "[" << "]" << 0 << true << "b";
    // With equal markers the end search begins after the whole start marker, so "<x>y<x>" yields
    // "y" rather than a match inside the first "<x>".
    QTest::newRow("end marker searched after the start marker, not inside it")
        << 1 << "<x>y<x>" << "<x>" << "<x>" << 0 << true << "y";
    // A start of 10 lies beyond the three characters, so nothing is found; a start of 0 on the
    // next row is treated as 1.
    QTest::newRow("start position past the end") << 10 << "[a]" << "[" << "]" << 0 << false << "";
    QTest::newRow("start position below one counts as one") << 0 << "[a]" << "[" << "]" << 0 << true << "a";
    QTest::newRow("same marker twice") << 1 << "|one|two|" << "|" << "|" << 0 << true << "one";
}

void TstTextUtil::findsTheTextBetweenTwoMarkers()
{
    QFETCH(int, start);
    QFETCH(QString, text);
    QFETCH(QString, startMarker);
    QFETCH(QString, endMarker);
    QFETCH(int, mode);
    // Seeded with "stale" so every not-found row also proves that the result is emptied rather
    // than left as it was.
    QString result = QStringLiteral("stale");
    const bool found = kv::GetTextBetween(start, text, result, startMarker, endMarker, CompareMode(mode));
    QTEST(found, "found");
    QTEST(result, "result");
}

void TstTextUtil::emptiesAResultLeftFromAnEarlierCall()
{
    QString result;
    QVERIFY(kv::GetTextBetween(1, QStringLiteral("<a>x</a>"), result, QStringLiteral("<a>"),
                               QStringLiteral("</a>"), CompareMode::Binary));
    QCOMPARE(result, QStringLiteral("x"));
    QVERIFY(!kv::GetTextBetween(1, QStringLiteral("nothing"), result, QStringLiteral("<a>"),
                                QStringLiteral("</a>"), CompareMode::Binary));
    // A failed search clears the "x" left by the successful call before it.
    QVERIFY(result.isEmpty());
}

void TstTextUtil::writesEveryLineEndAsCrLf_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("LF between letters") << "a\nb" << "a\r\nb";
    QTest::newRow("CR LF stays") << "a\r\nb" << "a\r\nb";
    QTest::newRow("CR between letters") << "a\rb" << "a\r\nb";
    QTest::newRow("two LF") << "a\n\nb" << "a\r\n\r\nb";
    // Each lone CR counts as its own line end, so "\r\rX" becomes two CR LF pairs.
    QTest::newRow("CR CR then a letter") << "\r\rX" << "\r\n\r\nX";
    // A CR with nothing after it is expected back unchanged, unlike a CR that is followed by a
    // letter.
    QTest::newRow("CR at the end stays alone") << "ab\r" << "ab\r";
    QTest::newRow("LF at the start") << "\nab" << "\r\nab";
    // LF then CR is two line ends, each written as CR LF; on the next row CR CR LF is a lone CR
    // followed by a pair.
    QTest::newRow("LF CR") << "a\n\rb" << "a\r\n\r\nb";
    QTest::newRow("CR CR LF") << "a\r\r\nb" << "a\r\n\r\nb";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("no line end") << "plain text" << "plain text";
}

void TstTextUtil::writesEveryLineEndAsCrLf()
{
    QFETCH(QString, text);
    QTEST(kv::NormalizeLineEnds(text), "expected");
}

void TstTextUtil::endsALineAtCrLfALoneCrOrALoneLf_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("mixed line ends") << "a\r\nb\rc\nd" << QStringList{"a", "b", "c", "d"};
    // As in the normalizer, LF followed by CR ends two lines, which leaves an empty line between a
    // and b.
    QTest::newRow("LF CR is two line ends") << "a\n\rb" << QStringList{"a", "", "b"};
    QTest::newRow("a final line end gives an empty last line") << "a\r\n" << QStringList{"a", ""};
    // Empty text still gives one empty line, not an empty list.
    QTest::newRow("empty text") << "" << QStringList{""};
}

void TstTextUtil::endsALineAtCrLfALoneCrOrALoneLf()
{
    QFETCH(QString, text);
    QTEST(kv::splitLines(text), "lines");
}

QTEST_GUILESS_MAIN(TstTextUtil)
#include "tst_textutil.moc"
