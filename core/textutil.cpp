/*
 * Text helpers for searching between markers, converting line ends and splitting into lines; each
 * function works only on its arguments and keeps no state between calls.
 */
#include "core/textutil.h"

namespace kv {

bool GetTextBetween(int start, const QString &text, QString &result, const QString &startMarker,
                    const QString &endMarker, CompareMode mode)
{
    result.clear();
    const Qt::CaseSensitivity cs = mode == CompareMode::Binary ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // The 1-based start becomes a 0-based offset: start 3 searches from index 2, and 0 or a
    // negative start searches from index 0.
    const qsizetype from = start < 1 ? 0 : qsizetype(start) - 1;
    if (from > text.size())
        return false;
    const qsizetype p1 = text.indexOf(startMarker, from, cs);
    if (p1 < 0)
        return false;
    const qsizetype contentStart = p1 + startMarker.size();
    // The end marker is looked for after the whole start marker: in "a<b>c" with "<" and ">", p1
    // is 1, the content starts at 2, p2 is 3, and the result is "b".
    const qsizetype p2 = text.indexOf(endMarker, contentStart, cs);
    if (p2 < 0)
        return false;
    result = text.mid(contentStart, p2 - contentStart);
    return true;
}

QString NormalizeLineEnds(const QString &text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            if (i + 1 == n) {
                out += c;
            } else if (text.at(i + 1) == u'\n') {
                out += QLatin1String("\r\n");
                // The LF is skipped so that CR LF stays one line end.
                ++i;
            } else {
                out += QLatin1String("\r\n");
            }
        } else if (c == u'\n') {
            out += QLatin1String("\r\n");
        } else {
            out += c;
        }
    }
    return out;
}

QStringList splitLines(const QString &text)
{
    QString lf = text;
    lf.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // CR LF is joined first so that its CR does not become a second line end.
    lf.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lf.split(QLatin1Char('\n'));
}

QStringList shownLines(const QString &output)
{
    QString lf = output;
    lf.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList shown;
    for (const QString &line : lf.split(QLatin1Char('\n'))) {
        // A carriage return with nothing after it overwrites nothing.
        const QStringList pieces = line.split(QLatin1Char('\r'), Qt::SkipEmptyParts);
        // Splitting on CR turns "10%\r20%" into "10%" and "20%"; only the last piece stays
        // visible, and it is kept only when it holds more than white space.
        if (!pieces.isEmpty() && !pieces.last().trimmed().isEmpty())
            shown << pieces.last();
    }
    return shown;
}

} // namespace kv
