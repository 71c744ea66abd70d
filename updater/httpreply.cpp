/*
 * Checks the start of a download's HTTP reply. replyHeaderEnd finds where the header ends in the
 * bytes received so far. parseReplyHeader then accepts only a 200 status line and returns the
 * single Content-Length the header carries, or a problem text for the user. GetFileNameFromURL
 * turns an address into a file name, and isSafeLocalName tests that such a name stays inside the
 * receiving folder.
 */
#include "updater/httpreply.h"

#include <QList>
#include <optional>

namespace kv {

namespace {

const QString kRefused = QStringLiteral("Error starting download.");

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool statusAccepted(const QByteArray &line)
{
    // "HTTP/1.# 200": only a plain success; redirects are not followed.
    static const QByteArray head("HTTP/1.");
    // The line needs at least 12 bytes: "HTTP/1." (7), one digit, then " 200" (4). So "HTTP/1.1
    // 200 OK" passes, "HTTP/1.1 301 Moved" fails at the compare, and "HTTP/2 200" fails at
    // startsWith.
    if (line.size() < 12 || !line.startsWith(head))
        return false;
    const char digit = line.at(7);
    return digit >= '0' && digit <= '9' && line.mid(8, 4) == " 200";
}

// The value of a Content-Length line: digits between optional blanks.
std::optional<qint64> lengthValue(const QByteArray &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    if (begin == end)
        return std::nullopt;
    qint64 value = 0;
    for (qsizetype i = begin; i < end; ++i) {
        const char c = text.at(i);
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // The value is checked after every digit, so it is refused as soon as it passes the limit
        // and the qint64 cannot overflow however many digits follow. For example, "2147483648" is
        // refused at its last digit.
        if (value > kMaxDownloadLength)
            return std::nullopt;
    }
    return value;
}

} // namespace

qsizetype replyHeaderEnd(const QByteArray &bytes)
{
    const qsizetype at = bytes.indexOf("\r\n\r\n");
    // The +4 steps past the blank line, so the result is both the header's length and the index of
    // the first body byte. For example, "HTTP/1.1 200 OK\r\n\r\nAB" finds the sequence at 15 and
    // returns 19.
    return at < 0 ? -1 : at + 4;
}

ReplyHeader parseReplyHeader(const QByteArray &header)
{
    ReplyHeader reply;
    // The split is on LF only. Later lines have their CR chopped below; the status line keeps it,
    // which does no harm because statusAccepted reads only its first 12 bytes.
    const QList<QByteArray> lines = header.split('\n');
    if (lines.isEmpty() || !statusAccepted(lines.first())) {
        reply.problem = kRefused;
        return reply;
    }
    std::optional<qint64> length;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        if (line.endsWith('\r'))
            line.chop(1);
        const qsizetype colon = line.indexOf(':');
        if (colon < 0 || line.left(colon).compare("Content-Length", Qt::CaseInsensitive) != 0)
            continue;
        const std::optional<qint64> value = lengthValue(line.mid(colon + 1));
        // A zero or unreadable length ends the parse, and so does a second Content-Length that
        // differs from an earlier one. Repeated lines with the same value pass.
        if (!value || *value == 0 || (length && *length != *value)) {
            reply.problem = QStringLiteral("The server gave an unusable file length (Content-Length).");
            return reply;
        }
        length = value;
    }
    if (!length) {
        reply.problem = QStringLiteral("The server gave no file length (Content-Length).");
        return reply;
    }
    reply.contentLength = *length;
    return reply;
}

QString GetFileNameFromURL(const QString &address)
{
    const qsizetype slash = address.lastIndexOf(u'/');
    return slash < 0 ? address : address.mid(slash + 1);
}

bool isSafeLocalName(const QString &name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (const QChar c : name)
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F
            || c.category() == QChar::Other_Control)
            return false;
    return true;
}

} // namespace kv
