#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace kv {

// A reply header larger than this is refused: the server is not the one we
// expect, and nothing is held in memory without bound.
constexpr qsizetype kMaxReplyHeader = 16 * 1024;

// The largest file we accept: the download counts in 32-bit integers.
constexpr qint64 kMaxDownloadLength = 0x7FFFFFFF;

// Where the header of a reply ends: the index just past its blank line
// (CR LF CR LF), or -1 when the blank line has not arrived yet.
qsizetype replyHeaderEnd(const QByteArray &bytes);

// What a download makes of a reply header.
struct ReplyHeader {
    QString problem;          // empty when the download may go on
    qint64 contentLength = 0; // 1 .. kMaxDownloadLength when problem is empty
};

// Judges a whole reply header (up to its blank line): the status line must
// begin with "HTTP/1.<digit> 200" (letters as written), and Content-Length
// (name in any letter case) must be a whole number from 1 to
// kMaxDownloadLength, blanks allowed around it. Two different lengths are
// refused.
ReplyHeader parseReplyHeader(const QByteArray &header);

// The text after the last "/" of an address, or the whole address when it
// has none.
QString GetFileNameFromURL(const QString &address);

// True for a name that can only mean a file of the receiving folder: not
// empty, not "." or "..", no "/", "\" or control character.
bool isSafeLocalName(const QString &name);

} // namespace kv
