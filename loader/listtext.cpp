/*
 * Turns the bytes of the loader's list into lines and back. splitListLines cuts the text at each
 * line end, and ReadLoaderList caps how many lines there may be. LoaderListBytes ends every entry
 * with CR LF, so a list read and written again keeps its entries but not its original line ends.
 */
#include "loader/listtext.h"
#include "platform/fileerror.h"

namespace kv {

QString trimSpaces(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Only the space character is stripped. An all-space text ends with begin equal to end and
    // gives an empty string.
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

QStringList splitListLines(const QByteArray &bytes)
{
    QStringList lines;
    qsizetype begin = 0;
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = bytes.at(i);
        if (c != '\r' && c != '\n')
            continue;
        lines.append(QString::fromLatin1(bytes.constData() + begin, i - begin));
        // A CR followed by LF is one line end, so the LF is skipped. "a\r\nb" gives two lines,
        // while "a\r\rb" gives three: a, an empty line and b.
        if (c == '\r' && i + 1 < size && bytes.at(i + 1) == '\n')
            ++i;
        begin = i + 1;
    }
    if (begin < size)
        lines.append(QString::fromLatin1(bytes.constData() + begin, size - begin));
    return lines;
}

QStringList ReadLoaderList(const QByteArray &bytes, const QString &fileName)
{
    QStringList entries = splitListLines(bytes);
    if (entries.size() > kMaxListEntries)
        throw FileError(QStringLiteral("\"%1\" holds %2 entries; at most %3 are allowed.")
                            .arg(fileName).arg(entries.size()).arg(kMaxListEntries));
    return entries;
}

QByteArray LoaderListBytes(const QStringList &entries)
{
    QByteArray bytes;
    for (const QString &entry : entries) {
        bytes += entry.toLatin1();
        bytes += "\r\n";
    }
    return bytes;
}

} // namespace kv
