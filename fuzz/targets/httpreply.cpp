// The download of an update: its address (the version page's) as the
// download takes it, and the reply header the server sends back.
#include "fuzz/fuzztarget.h"
#include "updater/download.h"
#include "updater/httpreply.h"

#include <cstdlib>

static void run(const uint8_t *data, size_t size)
{
    const auto [address, reply] = kv::fuzz::splitInput(data, size);

    const QString url = QString::fromLatin1(address);
    (void)kv::checkArchiveAddress(url, QStringLiteral("https://kelvane.example/version.htm"));
    // No socket is lent: the request stops, refused, once the address and
    // the local name have been judged.
    kv::Download download(nullptr);
    download.setLocalPath(kv::fuzz::scratchFolder());
    download.setRemoteHost(QStringLiteral("kelvane.example"));
    download.setRemoteFile(url);
    (void)download.LocalFile();
    try {
        download.StartDownload();
    } catch (const kv::DownloadFailure &) {
    }

    // The download gathers the header up to its blank line, at most
    // kMaxReplyHeader bytes, and judges it whole.
    const qsizetype end = kv::replyHeaderEnd(reply);
    if (end < 0 || end > kv::kMaxReplyHeader)
        return;
    const kv::ReplyHeader header = kv::parseReplyHeader(reply.left(end));
    // The download counts the body against this length.
    if (header.problem.isEmpty() && (header.contentLength < 1 || header.contentLength > kv::kMaxDownloadLength))
        std::abort();
}

static std::vector<QByteArray> seeds()
{
    const QByteArray path = "/files/update.7z";
    return {
        kv::fuzz::joinForSplit(path, "HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\n0123456789"),
        kv::fuzz::joinForSplit("https://kelvane.example/u/kv%20patch.7z",
                               "HTTP/1.1 200 OK\r\nServer: x\r\ncontent-length: \t 7  \r\nContent-Type: "
                               "application/x-7z-compressed\r\nConnection: close\r\n\r\n"),
        kv::fuzz::joinForSplit(path, "HTTP/1.0 200 OK\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\n"),
        kv::fuzz::joinForSplit("/dir/", "HTTP/1.0 302 Found\r\nLocation: /x\r\n\r\n"),
        kv::fuzz::joinForSplit("/a b/..", "HTTP/1.0 404 Not Found\r\nContent-Length: 2147483648\r\n\r\n"),
    };
}

KV_FUZZ_TARGET(httpreply, run, seeds);
