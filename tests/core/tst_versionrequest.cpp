/*
 * Tests two pieces. buildVersionRequest turns a version-page address and a ProgramVersion into a
 * host, a port and the exact HTTP/1.0 GET bytes. VersionCheck sends those bytes over TCP and
 * reports the reply. LocalServer listens on loopback so a test can accept the check's connection,
 * read its request and feed the reply piece by piece. The tests drive the event loop with QTRY_
 * and qWaitFor waits and read the check's state through status(), busy(), timerRunning() and
 * socketClosed().
 */
#include "core/versionrequest.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace kv;

namespace {

// Every expected request carries these numbers as the query terms Maj=1&Min=2&Rev=3.
const ProgramVersion kVersion{1, 2, 3};

// A server on 127.0.0.1 that accepts connections and lets the test speak.
class LocalServer {
public:
    LocalServer() { QVERIFY(server.listen(QHostAddress::LocalHost)); }
    QString address(const QString &pathAndQuery = "/v.php") const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(pathAndQuery);
    }
    // The next accepted connection, once it is there.
    QTcpSocket *accept()
    {
        // qWaitFor keeps the event loop running so the check's connect can complete; after 5 s
        // without a connection the caller gets null and its QVERIFY fails.
        if (!QTest::qWaitFor([&] { return server.hasPendingConnections(); }, 5000))
            return nullptr;
        return server.nextPendingConnection();
    }
    // Everything the client sent until the empty line that ends a request.
    static QByteArray request(QTcpSocket *peer)
    {
        QByteArray got;
        // Bytes may arrive over several reads, so they are gathered until the blank line that ends
        // the request.
        const bool complete = QTest::qWaitFor([&] {
            got += peer->readAll();
            return got.endsWith("\r\n\r\n");
        }, 5000);
        // On time-out the "(incomplete) " prefix makes the caller's QCOMPARE fail while still
        // showing what did arrive.
        return complete ? got : QByteArray("(incomplete) ") + got;
    }
    static void send(QTcpSocket *peer, const QByteArray &piece)
    {
        peer->write(piece);
        // flush hands the piece to the socket at once, so it is on its way before the test starts
        // waiting for the check's signal.
        peer->flush();
    }

    QTcpServer server;
};

} // namespace

class TstVersionRequest : public QObject {
    Q_OBJECT
private slots:
    void buildsTheExactRequestBytes_data();
    void buildsTheExactRequestBytes();
    void refusesAddressesItCannotAsk_data();
    void refusesAddressesItCannotAsk();
    void sendsTheRequestOnConnectAndReportsEveryPieceOfTheReply();
    void refusesASchemeOtherThanHttpWithoutConnecting();
    void endsWhenThePageParserHasJudgedThePage();
    void timesOutAServerThatNeverAnswers();
    void timesOutAConnectionThatNeverCompletes();
    void reportsAConnectionErrorAndEndsTheCheck();
    void doesNotTakeItsOwnCloseForTheServers();
};

void TstVersionRequest::buildsTheExactRequestBytes_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("the update site's page")
        << "http://updates.example.org/Kelvane/Version/Version.php" << "updates.example.org" << 80
        << QByteArray("GET /Kelvane/Version/Version.php?Maj=1&Min=2&Rev=3 HTTP/1.0\r\n"
                      "Host: updates.example.org\r\n\r\n");
    // The address's own query is kept and the version terms follow it after an ampersand.
    QTest::newRow("an address with its own query")
        << "http://h.example/v.php?x=1" << "h.example" << 80
        << QByteArray("GET /v.php?x=1&Maj=1&Min=2&Rev=3 HTTP/1.0\r\nHost: h.example\r\n\r\n");
    QTest::newRow("a port of its own")
        << "http://h.example:8080/a/b" << "h.example" << 8080
        << QByteArray("GET /a/b?Maj=1&Min=2&Rev=3 HTTP/1.0\r\nHost: h.example\r\n\r\n");
    // Without a scheme the request goes to port 80, and the ":8080" does not appear in the host.
    QTest::newRow("no scheme: port 80 whatever is written")
        << "h.example:8080/v" << "h.example" << 80
        << QByteArray("GET /v?Maj=1&Min=2&Rev=3 HTTP/1.0\r\nHost: h.example\r\n\r\n");
    QTest::newRow("a bare host") << "h.example" << "h.example" << 80
                                 << QByteArray("GET /?Maj=1&Min=2&Rev=3 HTTP/1.0\r\nHost: h.example\r\n\r\n");
    QTest::newRow("an empty query after ?")
        << "http://h/v?" << "h" << 80 << QByteArray("GET /v?Maj=1&Min=2&Rev=3 HTTP/1.0\r\nHost: h\r\n\r\n");
}

void TstVersionRequest::buildsTheExactRequestBytes()
{
    QFETCH(QString, url);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QByteArray, bytes);

    // An empty result means the address was refused; otherwise host, port and bytes are compared.
    const auto request = buildVersionRequest(url, kVersion);
    QVERIFY(request);
    QCOMPARE(request->host, host);
    QCOMPARE(int(request->port), port);
    QCOMPARE(request->bytes, bytes);
}

void TstVersionRequest::refusesAddressesItCannotAsk_data()
{
    QTest::addColumn<QString>("url");
    QTest::newRow("empty (a settings file without the address)") << "";
    // The refusals include a capital scheme, which ParseURL itself keeps as written, and a port
    // ParseURL would throw on. A line break or a blank is refused too, since either would change
    // the request line.
    QTest::newRow("scheme in capitals") << "HTTP://h.example/v.php";
    QTest::newRow("another scheme") << "https://h.example/v.php";
    QTest::newRow("no host") << "http:///v.php";
    QTest::newRow("port beyond any range") << "http://h.example:99999/v.php";
    QTest::newRow("line break smuggling a header") << "http://h.example/v.php\r\nX-Evil: 1";
    QTest::newRow("blank in the path") << "http://h.example/a b.php";
}

void TstVersionRequest::refusesAddressesItCannotAsk()
{
    QFETCH(QString, url);
    QVERIFY(!buildVersionRequest(url, kVersion));

    VersionCheck check;
    QSignalSpy statuses(&check, &VersionCheck::statusChanged);
    // A refused address still goes through checkForNewVersion, which sets its status twice and
    // leaves nothing running and the socket closed.
    check.checkForNewVersion(url, kVersion);
    QCOMPARE(check.status(), VersionCheck::kInternalError);
    QCOMPARE(statuses.size(), 2); // "Checking...", then the refusal
    QVERIFY(!check.busy());
    QVERIFY(!check.timerRunning());
    QVERIFY(check.socketClosed());
}

void TstVersionRequest::sendsTheRequestOnConnectAndReportsEveryPieceOfTheReply()
{
    LocalServer server;
    VersionCheck check;
    QSignalSpy replies(&check, &VersionCheck::replyReceived);
    check.checkForNewVersion(server.address("/v.php?x=1"), kVersion);
    // Right after the call, before any connection, the status is already kChecking and the timer
    // runs with its 30000 ms default.
    QCOMPARE(check.status(), VersionCheck::kChecking);
    QCOMPARE(check.timeoutMs(), 30000);
    QVERIFY(check.timerRunning());

    QTcpSocket *peer = server.accept();
    QVERIFY(peer);
    // The Host header carries the host alone, without the port the address names.
    QCOMPARE(LocalServer::request(peer),
             QByteArray("GET /v.php?x=1&Maj=1&Min=2&Rev=3 HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n"));
    QVERIFY(check.busy());
    QCOMPARE(check.requestText(), buildVersionRequest(server.address("/v.php?x=1"), kVersion)->bytes);

    // Line ends made CR LF; a CR LF split between two pieces stays one line end.
    const QList<QByteArray> pieces{"HTTP/1.0 200 OK\n", "<title>K</title>\r", "\n<body>\xe9"};
    // Each entry is the whole reply after that many pieces, since every replyReceived carries all
    // text so far. The bare LF of the first piece becomes CR LF. The CR ending the second piece
    // joins the third piece's LF. The lone byte 0xE9 comes out as é, as Latin-1 reads it.
    const QStringList wholes{"HTTP/1.0 200 OK\r\n", "HTTP/1.0 200 OK\r\n<title>K</title>\r",
                             QString::fromUtf8("HTTP/1.0 200 OK\r\n<title>K</title>\r\n<body>é")};
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        LocalServer::send(peer, pieces[i]);
        // QTRY_COMPARE spins the event loop until the signal for piece i has come.
        QTRY_COMPARE(replies.size(), int(i + 1));
        QCOMPARE(replies.last().at(0).toString(), wholes[i]);
    }
    QCOMPARE(check.replyText(), wholes.last());

    // The server's close ends the check with the status it had.
    peer->disconnectFromHost();
    QTRY_VERIFY(!check.busy());
    QVERIFY(!check.timerRunning());
    QVERIFY(check.socketClosed());
    QCOMPARE(check.status(), VersionCheck::kChecking);
}

void TstVersionRequest::refusesASchemeOtherThanHttpWithoutConnecting()
{
    LocalServer server;
    VersionCheck check;
    check.checkForNewVersion(
        QStringLiteral("ftp://127.0.0.1:%1/v.php").arg(server.server.serverPort()), kVersion);
    QCOMPARE(check.status(), VersionCheck::kInternalError);
    // ftp is refused before any connect; the 50 ms wait gives a stray connection time to show up
    // as pending.
    QTest::qWait(50);
    QVERIFY(!server.server.hasPendingConnections());
    QVERIFY(check.socketClosed());
}

void TstVersionRequest::endsWhenThePageParserHasJudgedThePage()
{
    LocalServer server;
    VersionCheck check;
    int judged = 0;
    // The parser ends the check itself once it has the whole page.
    connect(&check, &VersionCheck::replyReceived, &check, [&](const QString &reply) {
        ++judged;
        // This runs inside the replyReceived emission, so finish() is called while the check is
        // still handling the second piece.
        if (reply.contains("</body>"))
            check.finish();
    });
    check.checkForNewVersion(server.address(), kVersion);
    QTcpSocket *peer = server.accept();
    QVERIFY(peer);
    // The request is read only to wait until it has arrived before the reply is sent.
    LocalServer::request(peer);
    LocalServer::send(peer, "<body>");
    QTRY_COMPARE(judged, 1);
    QVERIFY(check.busy());
    LocalServer::send(peer, "</body>");
    QTRY_COMPARE(judged, 2);
    QVERIFY(!check.busy());
    QVERIFY(!check.timerRunning());
    QVERIFY(check.socketClosed());

    // Whatever the server does afterwards reaches nobody.
    LocalServer::send(peer, "more");
    peer->disconnectFromHost();
    QTest::qWait(50);
    // judged still being 2 and the status still being kChecking show that neither the extra bytes
    // nor the close was passed on.
    QCOMPARE(judged, 2);
    QCOMPARE(check.status(), VersionCheck::kChecking);
}

void TstVersionRequest::timesOutAServerThatNeverAnswers()
{
    LocalServer server;
    VersionCheck check;
    check.setTimeoutMs(100);
    check.checkForNewVersion(server.address(), kVersion);
    QTcpSocket *peer = server.accept();
    QVERIFY(peer);
    // busy() turns true once the connection is made; with no reply, the 100 ms timer then ends the
    // check as kTimeout.
    QTRY_VERIFY(check.busy());
    QTRY_COMPARE(check.status(), VersionCheck::kTimeout);
    QVERIFY(!check.busy());
    QVERIFY(!check.timerRunning());
    QVERIFY(check.socketClosed());
}

void TstVersionRequest::timesOutAConnectionThatNeverCompletes()
{
    // The time-out arriving while the connection is still being made (the
    // name is still being looked up: nothing has run since the request).
    LocalServer server;
    VersionCheck check;
    check.checkForNewVersion(
        QStringLiteral("http://localhost:%1/v.php").arg(server.server.serverPort()), kVersion);
    // Just after the call the socket is neither connected nor closed, and calling timeOut()
    // directly plays the timer firing in that state.
    QVERIFY(!check.busy());
    QVERIFY(!check.socketClosed());
    check.timeOut();
    QCOMPARE(check.status(), VersionCheck::kTimeout);
    QVERIFY(!check.timerRunning());
    QVERIFY(check.socketClosed());
}

void TstVersionRequest::reportsAConnectionErrorAndEndsTheCheck()
{
    quint16 closedPort = 0;
    {
        LocalServer gone;
        // The port had a listener that the end of this block destroys, so connecting to it
        // afterwards finds nobody listening.
        closedPort = gone.server.serverPort();
    }
    VersionCheck check;
    check.checkForNewVersion(QStringLiteral("http://127.0.0.1:%1/v.php").arg(closedPort), kVersion);
    QTRY_COMPARE(check.status(), VersionCheck::kConnectionError);
    QVERIFY(!check.busy());
    QVERIFY(!check.timerRunning()); // a later time-out would hide the error
    QVERIFY(check.socketClosed());
}

void TstVersionRequest::doesNotTakeItsOwnCloseForTheServers()
{
    LocalServer server;
    VersionCheck check;
    check.checkForNewVersion(server.address(), kVersion);
    QTcpSocket *peer = server.accept();
    QVERIFY(peer);
    QTRY_VERIFY(check.busy());

    // A new check while one is connected closes the socket itself; that
    // close must not end the running check as a server's close would, so
    // the check stays busy and no second request is made.
    check.checkForNewVersion(server.address(), kVersion);
    QTest::qWait(50);
    QVERIFY(check.busy());
    QVERIFY(check.timerRunning());
    QVERIFY(check.socketClosed());
    QCOMPARE(check.status(), VersionCheck::kChecking);
    QVERIFY(!server.server.hasPendingConnections());
}

QTEST_GUILESS_MAIN(TstVersionRequest)
#include "tst_versionrequest.moc"
