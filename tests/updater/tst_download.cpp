// The update download against a web server on the loopback, plain and TLS.
#include "tests/support/failingdisk.h"
#include "tests/support/replyserver.h"
#include "updater/download.h"
#include "updater/httpreply.h"

#include <QDir>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>

using kv::Download;
using kv::test::ReplyServer;

namespace {

// Everything a download reports, in order.
struct EventLog {
    explicit EventLog(Download &d)
    {
        QObject::connect(&d, &Download::ContactingServer, [this] { events << "ContactingServer"; });
        QObject::connect(&d, &Download::Connected, [this] { events << "Connected"; });
        QObject::connect(&d, &Download::Disconnected, [this] {
            events << "Disconnected";
            ended = true;
        });
        QObject::connect(&d, &Download::SendingServerRequest, [this] { events << "SendingServerRequest"; });
        // Only the last send report, the one with nothing left, is logged, so the expected event
        // list does not depend on how many chunks the request goes out in.
        QObject::connect(&d, &Download::SendProgress, [this](qint64, qint64 left) {
            if (left == 0)
                events << "SendProgress";
        });
        QObject::connect(&d, &Download::SendCompleted, [this] { events << "SendCompleted"; });
        QObject::connect(&d, &Download::DownloadStarted, [this] { events << "DownloadStarted"; });
        // Each report is recorded as "received/left"; in the header-in-pieces case the body
        // arrives as 5 then 5 bytes, giving "5/5" then "10/0".
        QObject::connect(&d, &Download::DownloadProgress, [this](qint64 got, qint64 left) {
            events << "DownloadProgress";
            progress << QString("%1/%2").arg(got).arg(left);
        });
        QObject::connect(&d, &Download::DownloadCompleted, [this] { events << "DownloadCompleted"; });
        QObject::connect(&d, &Download::FileInfoRetrieved, [this] { events << "FileInfoRetrieved"; });
        // Only the number and the text of the latest error are kept; the middle argument is
        // ignored.
        QObject::connect(&d, &Download::Error, [this](int number, const QString &, const QString &text) {
            events << "Error";
            errorNumber = number;
            error = text;
        });
    }
    // The download runs on the event loop, so waiting must spin it; this returns at once if
    // Disconnected was already seen, else waits up to 20 seconds for it.
    bool waitForEnd() { return ended || QTest::qWaitFor([this] { return ended; }, 20000); }

    // Signal names in the order they were emitted, compared whole against the expected sequence.
    QStringList events;
    QStringList progress;
    QString error;
    int errorNumber = 0;
    // Set by Disconnected, which every test treats as the end of a download, whether it finished
    // or failed.
    bool ended = false;
};

// A download of remoteFile from the server on 127.0.0.1 into folder.
struct Fetch {
    // Plain HTTP by default; secure switches the same download to TLS against the same loopback
    // port.
    Fetch(quint16 port, const QString &remoteFile, const QString &folder, bool secure = false)
        : d(&socket)
        , log(d)
    {
        d.setSecure(secure);
        d.setRemoteHost("127.0.0.1");
        d.setRemotePort(port);
        d.setRemoteFile(remoteFile);
        d.setLocalPath(folder);
    }
    // Declaration order matters: d is built with &socket and log connects to d, so socket must be
    // constructed before d, and d before log.
    QSslSocket socket;
    Download d;
    EventLog log;
};

// Hidden and system entries are listed too, so any partial or temporary file left by a failed
// download shows up.
QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// An unreadable or missing file reads as empty.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Ten bytes, matching the "Content-Length: 10" in the replies below.
const QByteArray kBody = "0123456789";

} // namespace

class TstDownload : public QObject {
    Q_OBJECT
private slots:
    void judgesReplyHeaders_data();
    void judgesReplyHeaders();
    void takesTheFileNameFromTheAddress_data();
    void takesTheFileNameFromTheAddress();
    void acceptsArchivesOnlyOverHttpsFromTheVersionCheckHost_data();
    void acceptsArchivesOnlyOverHttpsFromTheVersionCheckHost();

    void sendsTheRequestAndSavesExactlyTheAnnouncedLength_data();
    void sendsTheRequestAndSavesExactlyTheAnnouncedLength();
    void refusesRepliesItCannotTrustAndLeavesNoFile_data();
    void refusesRepliesItCannotTrustAndLeavesNoFile();
    void anEarlyCloseIsAnErrorAndLeavesNoFile();
    void aDiskThatFillsSaysWhyAndLeavesNoFile_data();
    void aDiskThatFillsSaysWhyAndLeavesNoFile();
    void cancelEndsTheDownloadAndLeavesNoFile();
    void refusesAnUnsafeLocalNameBeforeConnecting_data();
    void refusesAnUnsafeLocalNameBeforeConnecting();
    void readsTheFileLengthWithoutDownloading();

    void downloadsOverTlsFromATrustedServer();
    void refusesAServerWhoseCertificateIsNotTrusted_data();
    void refusesAServerWhoseCertificateIsNotTrusted();
};

// A length of 0 marks a refused header. The rows show the rules: the status line must begin with
// upper-case "HTTP/" and carry 200; the header name matches in any case and blanks around the
// value are trimmed; the value must be a decimal between 1 and 2^31-1; two differing lengths are
// refused; and "Content-Length:" inside another header's value does not count.
void TstDownload::judgesReplyHeaders_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<qint64>("length"); // 0: refused
    QTest::addColumn<QString>("problem");
    const QString refused = "Error starting download.";
    const QString none = "The server gave no file length (Content-Length).";
    const QString bad = "The server gave an unusable file length (Content-Length).";
    QTest::newRow("HTTP/1.0 200") << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 12\r\n\r\n") << 12ll << "";
    QTest::newRow("HTTP/1.1 200") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\n") << 12ll << "";
    QTest::newRow("no blank after the colon")
        << QByteArray("HTTP/1.0 200 OK\r\nContent-Length:123\r\n\r\n") << 123ll << "";
    QTest::newRow("blanks around the value")
        << QByteArray("HTTP/1.0 200 OK\r\ncontent-length: \t 7  \r\n\r\n") << 7ll << "";
    QTest::newRow("largest length") << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 2147483647\r\n\r\n")
                                    << 2147483647ll << "";
    QTest::newRow("302") << QByteArray("HTTP/1.0 302 Found\r\nContent-Length: 12\r\n\r\n") << 0ll << refused;
    QTest::newRow("lower-case protocol") << QByteArray("http/1.0 200 OK\r\nContent-Length: 12\r\n\r\n") << 0ll
                                         << refused;
    QTest::newRow("no length") << QByteArray("HTTP/1.0 200 OK\r\n\r\n") << 0ll << none;
    QTest::newRow("length in another header's value")
        << QByteArray("HTTP/1.0 200 OK\r\nX-Note: Content-Length: 5\r\n\r\n") << 0ll << none;
    QTest::newRow("zero") << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n") << 0ll << bad;
    QTest::newRow("not a number") << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 12x\r\n\r\n") << 0ll << bad;
    QTest::newRow("negative") << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: -5\r\n\r\n") << 0ll << bad;
    QTest::newRow("empty") << QByteArray("HTTP/1.0 200 OK\r\nContent-Length:\r\n\r\n") << 0ll << bad;
    QTest::newRow("over 2^31-1") << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 2147483648\r\n\r\n") << 0ll
                                 << bad;
    QTest::newRow("two different lengths")
        << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\n") << 0ll << bad;
}

// Appending "body" checks that the header end is found just after the blank line and not at the
// end of the buffer; the length is only compared when no problem is reported.
void TstDownload::judgesReplyHeaders()
{
    QFETCH(QByteArray, header);
    QFETCH(qint64, length);
    QFETCH(QString, problem);
    QCOMPARE(kv::replyHeaderEnd(header + "body"), header.size());
    const kv::ReplyHeader reply = kv::parseReplyHeader(header);
    QCOMPARE(reply.problem, problem);
    if (problem.isEmpty())
        QCOMPARE(reply.contentLength, length);
}

// The name is whatever follows the last '/', so "/dir/" yields an empty name; a name is unsafe
// when it is empty, "." or "..", or holds a backslash or a control character, while dots inside a
// name are allowed.
void TstDownload::takesTheFileNameFromTheAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("safe");
    QTest::newRow("path") << "/dir/file.zip" << "file.zip" << true;
    QTest::newRow("bare name") << "file.zip" << "file.zip" << true;
    QTest::newRow("ends in a slash") << "/dir/" << "" << false;
    QTest::newRow("dot") << "/dir/." << "." << false;
    QTest::newRow("dot dot") << "/dir/.." << ".." << false;
    QTest::newRow("backslash") << "/dir/..\\KV.ini" << "..\\KV.ini" << false;
    QTest::newRow("control character") << "/dir/a\tb.7z" << "a\tb.7z" << false;
    QTest::newRow("dots inside are fine") << "/dir/a..b.7z" << "a..b.7z" << true;
}

void TstDownload::takesTheFileNameFromTheAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, name);
    QFETCH(bool, safe);
    QCOMPARE(kv::GetFileNameFromURL(address), name);
    QCOMPARE(kv::isSafeLocalName(name), safe);
}

// The version-check address is plain http, yet archives must use https. The host must match in any
// letter case, a different port is allowed, and look-alike hosts (a prefix, a user part) are
// refused, as are a missing scheme, blanks, line breaks and an empty address.
void TstDownload::acceptsArchivesOnlyOverHttpsFromTheVersionCheckHost_data()
{
    QTest::addColumn<QString>("archive");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("https, same host") << "https://updates.kelvane.example/k/update.7z" << true;
    QTest::newRow("host in other case, port") << "https://Updates.KELVANE.example:8443/update.7z" << true;
    QTest::newRow("plain http") << "http://updates.kelvane.example/update.7z" << false;
    QTest::newRow("other host") << "https://evil.example/update.7z" << false;
    QTest::newRow("host as a prefix") << "https://updates.kelvane.example.evil.example/u.7z" << false;
    QTest::newRow("user part") << "https://updates.kelvane.example@evil.example/u.7z" << false;
    QTest::newRow("no scheme") << "updates.kelvane.example/update.7z" << false;
    QTest::newRow("blank in the path") << "https://updates.kelvane.example/a b.7z" << false;
    QTest::newRow("line break in the path") << "https://updates.kelvane.example/a\r\nX: y" << false;
    QTest::newRow("empty") << "" << false;
}

void TstDownload::acceptsArchivesOnlyOverHttpsFromTheVersionCheckHost()
{
    QFETCH(QString, archive);
    QFETCH(bool, accepted);
    // Every refusal must carry the same phrase, which the assertion below looks for.
    const QString problem =
        kv::checkArchiveAddress(archive, "http://updates.kelvane.example/Kelvane/Version/Version.php");
    QCOMPARE(problem.isEmpty(), accepted);
    if (!accepted)
        QVERIFY2(problem.contains("updates come only over https"), qPrintable(problem));
}

// Each piece is one write by the server. The progress column lists the reports expected; a header
// split across pieces still gives one report per body piece, and bytes beyond the announced 10 are
// dropped.
void TstDownload::sendsTheRequestAndSavesExactlyTheAnnouncedLength_data()
{
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<QStringList>("progress");
    const QByteArray header = "HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\n";
    QTest::newRow("header alone, then the body")
        << QList<QByteArray>{header, kBody} << QStringList{"10/0"};
    QTest::newRow("header and body in one piece")
        << QList<QByteArray>{header + kBody} << QStringList{"10/0"};
    QTest::newRow("header in pieces")
        << QList<QByteArray>{"HTTP/1.1 200 OK\r\nConte", "nt-Length:", " 10\r\n\r", "\n01234", "56789"}
        << QStringList{"5/5", "10/0"};
    QTest::newRow("surplus ignored")
        << QList<QByteArray>{header + "01234", "56789EXTRA", "MORE"} << QStringList{"5/5", "10/0"};
}

// The remote file is given without a leading slash here, yet the request must start with
// "/dir/update.7z".
void TstDownload::sendsTheRequestAndSavesExactlyTheAnnouncedLength()
{
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(QStringList, progress);
    ReplyServer server;
    server.setReply(pieces, false);
    QTemporaryDir folder;
    Fetch f(server.port(), "dir/update.7z", folder.path());
    Download &d = f.d;
    EventLog &log = f.log;
    d.StartDownload();
    QVERIFY(log.waitForEnd());

    QCOMPARE(server.request(), QByteArray("GET /dir/update.7z HTTP/1.0\r\nHost: 127.0.0.1\r\n"
                                          "User-Agent: blah blah...\r\n\r\n"));
    // FileInfoRetrieved always precedes DownloadStarted, and Disconnected comes last, after
    // DownloadCompleted.
    QStringList expected = {"ContactingServer", "Connected", "SendingServerRequest", "SendProgress",
                            "SendCompleted", "FileInfoRetrieved", "DownloadStarted"};
    for (qsizetype i = 0; i < progress.size(); ++i)
        expected << "DownloadProgress";
    expected << "DownloadCompleted" << "Disconnected";
    QCOMPARE(log.events, expected);
    QCOMPARE(log.progress, progress);
    QCOMPARE(readFile(folder.filePath("update.7z")), kBody);
    // Only the finished file may remain: no partial or staging file beside it.
    QCOMPARE(folderEntries(folder.path()), QStringList{"update.7z"});
    QCOMPARE(d.FileLength(), 10);
    QCOMPARE(d.BytesReceived(), 10);
}

// Every row is refused before the body is written, with kStartFailed.
void TstDownload::refusesRepliesItCannotTrustAndLeavesNoFile_data()
{
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<QString>("error");
    QTest::newRow("redirect") << QList<QByteArray>{"HTTP/1.0 302 Found\r\nLocation: /x\r\n\r\n"}
                              << "Error starting download.";
    QTest::newRow("no length") << QList<QByteArray>{"HTTP/1.0 200 OK\r\n\r\n" + kBody}
                               << "The server gave no file length (Content-Length).";
    QTest::newRow("zero length") << QList<QByteArray>{"HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n"}
                                 << "The server gave an unusable file length (Content-Length).";
    // One byte more than the header limit with no blank line, so the end of the header is never
    // found.
    QTest::newRow("header without end") << QList<QByteArray>{QByteArray(kv::kMaxReplyHeader + 1, 'x')}
                                        << "The server's reply header is too long.";
}

// A file holding "old" is made first, so the test checks that a refused reply neither truncates
// nor replaces an existing file of the same name.
void TstDownload::refusesRepliesItCannotTrustAndLeavesNoFile()
{
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(QString, error);
    ReplyServer server;
    server.setReply(pieces, false);
    QTemporaryDir folder;
    QFile old(folder.filePath("update.7z"));
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
    old.close();
    Fetch f(server.port(), "/update.7z", folder.path());
    Download &d = f.d;
    EventLog &log = f.log;
    d.StartDownload();
    QVERIFY(log.waitForEnd());
    QCOMPARE(log.error, error);
    QCOMPARE(log.errorNumber, Download::kStartFailed);
    QVERIFY(!log.events.contains("DownloadStarted"));
    // The error is reported before the disconnection, and both are the last two events.
    QCOMPARE(log.events.mid(log.events.size() - 2), (QStringList{"Error", "Disconnected"}));
    QCOMPARE(folderEntries(folder.path()), QStringList{"update.7z"});
    QCOMPARE(readFile(folder.filePath("update.7z")), QByteArray("old"));
}

// The server sends 5 of the 10 announced bytes (2 then 3) and closes; the message reports those
// counts and the partial file is removed.
void TstDownload::anEarlyCloseIsAnErrorAndLeavesNoFile()
{
    ReplyServer server;
    server.setReply({"HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\n01", "234"}, true);
    QTemporaryDir folder;
    Fetch f(server.port(), "/update.7z", folder.path());
    Download &d = f.d;
    EventLog &log = f.log;
    d.StartDownload();
    QVERIFY(log.waitForEnd());
    QCOMPARE(log.error, QString("The connection closed after 5 of 10 bytes."));
    QVERIFY(!log.events.contains("DownloadCompleted"));
    QCOMPARE(folderEntries(folder.path()), QStringList());
}

void TstDownload::aDiskThatFillsSaysWhyAndLeavesNoFile_data()
{
    QTest::addColumn<qint64>("leaveFree");
    QTest::newRow("at the first byte") << qint64(0);
    QTest::newRow("part-way") << qint64(8192);
}

// The body is 64 KiB, more than the space left on the small disk, so the write fails at once (0
// bytes free) or after 8192 bytes; the error text must end with the system's message for a full
// device.
void TstDownload::aDiskThatFillsSaysWhyAndLeavesNoFile()
{
    QFETCH(qint64, leaveFree);
    kv::test::SmallDisk disk(256);
    // Skipped where the test disk cannot be mounted.
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.skipReason()));
    disk.fill(leaveFree);
    const QByteArray body(64 * 1024, 'z');
    ReplyServer server;
    server.setReply({"HTTP/1.0 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n", body}, false);
    Fetch f(server.port(), "/update.7z", disk.path());
    f.d.StartDownload();
    QVERIFY(f.log.waitForEnd());
    QVERIFY2(f.log.error.endsWith("No space left on device"), qPrintable(f.log.error));
    QVERIFY(!f.log.events.contains("DownloadCompleted"));
    QVERIFY(!folderEntries(disk.path()).contains("update.7z"));
}

// The server sends the header and 5 of 10 bytes and keeps the connection open, so the download
// waits mid-body after its first progress report ("5/5").
void TstDownload::cancelEndsTheDownloadAndLeavesNoFile()
{
    ReplyServer server;
    server.setReply({"HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\n01234"}, false);
    QTemporaryDir folder;
    Fetch f(server.port(), "/update.7z", folder.path());
    Download &d = f.d;
    EventLog &log = f.log;
    d.StartDownload();
    QVERIFY(QTest::qWaitFor([&] { return log.progress.size() == 1; }, 20000));
    QVERIFY(d.IsConnected());
    // Cancel disconnects synchronously: the checks below run without waiting, and cancelling is
    // not reported as an error.
    d.Cancel();
    QCOMPARE(log.events.last(), QString("Disconnected"));
    QVERIFY(!log.events.contains("Error"));
    QVERIFY(!d.IsConnected());
    QCOMPARE(folderEntries(folder.path()), QStringList());
    // The server must also see the connection closed, not just the client.
    QVERIFY(QTest::qWaitFor([&] { return server.peerClosed(); }, 20000));
    d.Cancel(); // a second time does nothing
    QCOMPARE(log.events.count("Disconnected"), 1);
}

// Each name would be unsafe as a local file name, and the line break would also inject a header
// into the request.
void TstDownload::refusesAnUnsafeLocalNameBeforeConnecting_data()
{
    QTest::addColumn<QString>("remoteFile");
    QTest::newRow("folder") << "/dir/";
    QTest::newRow("dot dot") << "/dir/..";
    QTest::newRow("backslash") << "/..\\..\\Kelvane";
    QTest::newRow("line break") << "/a\r\nHost: evil.example";
}

// Refusal is synchronous: StartDownload throws instead of emitting Error, and the socket never
// leaves the unconnected state.
void TstDownload::refusesAnUnsafeLocalNameBeforeConnecting()
{
    QFETCH(QString, remoteFile);
    ReplyServer server;
    QTemporaryDir folder;
    QSslSocket socket;
    Download d(&socket);
    d.setRemoteHost("127.0.0.1");
    d.setRemotePort(server.port());
    d.setRemoteFile(remoteFile);
    d.setLocalPath(folder.path());
    bool refused = false;
    try {
        d.StartDownload();
    } catch (const kv::DownloadFailure &f) {
        refused = true;
        QCOMPARE(f.number, Download::kStartFailed);
    }
    QVERIFY(refused);
    QCOMPARE(socket.state(), QAbstractSocket::UnconnectedState);
    // A short wait gives any stray connection time to reach the server before the count of
    // connections is checked.
    QTest::qWait(50);
    QCOMPARE(server.connections(), 0);
}

// No local path is set: the length comes from a HEAD request and nothing is saved.
void TstDownload::readsTheFileLengthWithoutDownloading()
{
    ReplyServer server;
    server.setReply({"HTTP/1.0 200 OK\r\nContent-Length: 1234\r\n\r\n"}, false);
    QSslSocket socket;
    Download d(&socket);
    EventLog log(d);
    d.setRemoteHost("127.0.0.1");
    d.setRemotePort(server.port());
    d.setRemoteFile("/update.7z");
    d.GetFileInformation();
    QVERIFY(log.waitForEnd());
    QVERIFY(server.request().startsWith("HEAD /update.7z HTTP/1.0\r\n"));
    QCOMPARE(d.FileLength(), 1234);
    QVERIFY(log.events.contains("FileInfoRetrieved"));
    QVERIFY(!log.events.contains("Error"));
}

// TrustCertificate adds the test certificate to the trusted authorities for as long as it lives,
// so it must outlive the download.
void TstDownload::downloadsOverTlsFromATrustedServer()
{
    const kv::test::TestCertificate cert = kv::test::makeTestCertificate();
    QVERIFY2(!cert.isNull(), "openssl could not make a certificate");
    kv::test::TrustCertificate trust(cert.cert);
    ReplyServer server(cert.cert, cert.key);
    server.setReply({"HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\n", kBody}, true);
    QTemporaryDir folder;
    Fetch f(server.port(), "/update.7z", folder.path(), true);
    Download &d = f.d;
    EventLog &log = f.log;
    d.StartDownload();
    QVERIFY(log.waitForEnd());
    QVERIFY2(log.error.isEmpty(), qPrintable(log.error));
    QVERIFY(log.events.contains("DownloadCompleted"));
    QVERIFY(server.request().startsWith("GET /update.7z HTTP/1.0\r\nHost: 127.0.0.1\r\n"));
    QCOMPARE(readFile(folder.filePath("update.7z")), kBody);
}

// The first row is a certificate for the right host but from an unknown authority; the second is
// trusted but names another host.
void TstDownload::refusesAServerWhoseCertificateIsNotTrusted_data()
{
    QTest::addColumn<QString>("name");  // whom the certificate names
    QTest::addColumn<bool>("trusted");  // whether it is added to the authorities
    QTest::newRow("unknown authority") << "127.0.0.1" << false;
    QTest::newRow("another host's certificate") << "other.example" << true;
}

// The handshake must fail before Connected is emitted, so the server never receives a request and
// no file is made.
void TstDownload::refusesAServerWhoseCertificateIsNotTrusted()
{
    QFETCH(QString, name);
    QFETCH(bool, trusted);
    const kv::test::TestCertificate cert = kv::test::makeTestCertificate(name);
    QVERIFY2(!cert.isNull(), "openssl could not make a certificate");
    std::unique_ptr<kv::test::TrustCertificate> trust;
    if (trusted)
        trust = std::make_unique<kv::test::TrustCertificate>(cert.cert);
    ReplyServer server(cert.cert, cert.key);
    server.setReply({"HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\n", kBody}, true);
    QTemporaryDir folder;
    Fetch f(server.port(), "/update.7z", folder.path(), true);
    Download &d = f.d;
    EventLog &log = f.log;
    d.StartDownload();
    QVERIFY(log.waitForEnd());
    QVERIFY(log.events.contains("Error"));
    QVERIFY(!log.events.contains("Connected"));
    QVERIFY(server.request().isEmpty());
    QCOMPARE(folderEntries(folder.path()), QStringList());
}

QTEST_GUILESS_MAIN(TstDownload)
#include "tst_download.moc"
