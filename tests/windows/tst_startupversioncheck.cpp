// The start-up window's version check, against a server on the loopback.
#include "core/programstate.h"
#include "core/ui/forms.h"
#include "core/ui/frmstartup.h"
#include "core/version.h"
#include "core/versionrequest.h"
#include "tests/support/dialogscript.h"
#include "tests/windows/programfixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

using kv::test::ProgramRun;

namespace {

// Puts the program in the state the splash leaves (StartingUp -1) and opens the start-up window
// without the editor windows.
FrmStartUp *openStartUp()
{
    kv::state().StartingUp = -1;
    kv::forms().FrmStartUp = new FrmStartUp;
    kv::forms().FrmStartUp->show();
    return kv::forms().FrmStartUp;
}

// Waits for the window's connection and collects what it sends.
QTcpSocket *acceptOne(QTcpServer &server)
{
    // Pending connections are checked first, so a connection made before the call is not missed.
    // After ten seconds a null socket is returned, and the caller's QVERIFY fails.
    if (!server.hasPendingConnections() && !QTest::qWaitFor([&] { return server.hasPendingConnections(); }, 10000))
        return nullptr;
    return server.nextPendingConnection();
}

QByteArray receiveRequest(QTcpSocket *peer)
{
    QByteArray received;
    // The caller compares what arrived; a short request shows there.
    (void)QTest::qWaitFor(
        [&] {
            // Appends each piece as it arrives. The request is complete at the blank line that
            // ends the headers.
            received += peer->readAll();
            return received.endsWith("\r\n\r\n");
        },
        10000);
    return received;
}

// Builds the query from the program's version. For example, version 1.2.3 gives
// "Maj=1&Min=2&Rev=3".
QString versionQuery()
{
    const kv::ProgramVersion v = kv::programVersion();
    return QString("Maj=%1&Min=%2&Rev=%3").arg(v.Major).arg(v.Minor).arg(v.Revision);
}

} // namespace

class TstStartUpVersionCheck : public QObject {
    Q_OBJECT
private slots:
    void tickingTheBoxSendsTheVersionRequest_data();
    void tickingTheBoxSendsTheVersionRequest();
    void refusesAnAddressWithAnotherScheme_data();
    void refusesAnAddressWithAnotherScheme();
    void passesEveryPieceOfTheReplyOnAndEndsWhenTheServerCloses();
    void aCheckStillWaitingGoesWithTheWindow();
};

void TstStartUpVersionCheck::tickingTheBoxSendsTheVersionRequest_data()
{
    QTest::addColumn<QString>("path");    // path and query of the address
    QTest::addColumn<QString>("request"); // the request line's target
    QTest::newRow("the usual address") << "/Kelvane/Version/Version.php"
                                       << "/Kelvane/Version/Version.php?" + versionQuery();
    // When the address already has a query, the version is appended with & instead of ?.
    QTest::newRow("an address with its own query") << "/v.php?x=1" << "/v.php?x=1&" + versionQuery();
}

void TstStartUpVersionCheck::tickingTheBoxSendsTheVersionRequest()
{
    QFETCH(QString, path);
    QFETCH(QString, request);
    ProgramRun run;
    kv::test::DialogScript script;
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    kv::state().VersionCheckURL = QString("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(path);
    FrmStartUp *w = openStartUp();
    // A new run's setting leaves the box unticked, so opening the window starts no check.
    QVERIFY(!w->chkCheckupdate->isChecked());

    w->chkCheckupdate->click();
    QCOMPARE(kv::state().Settings.Auto_Check_for_Updates, int16_t(1));
    QCOMPARE(w->Label2->text(), QString("Checking for a new version..."));
    QTcpSocket *peer = acceptOne(server);
    QVERIFY(peer);
    // An HTTP/1.0 GET whose Host header carries only the host, without the port.
    const QByteArray expected = ("GET " + request + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n").toLatin1();
    QCOMPARE(receiveRequest(peer), expected);
    // The window stays busy while it waits for the reply.
    QVERIFY(w->Busy());

    // Unticking stores the choice and sends nothing more.
    w->chkCheckupdate->click();
    QCOMPARE(kv::state().Settings.Auto_Check_for_Updates, int16_t(0));
}

void TstStartUpVersionCheck::refusesAnAddressWithAnotherScheme_data()
{
    QTest::addColumn<QString>("scheme");
    // Only a lower-case "http" scheme is accepted. "HTTP", "https" and "ftp" are refused before
    // any connection.
    QTest::newRow("https") << "https";
    QTest::newRow("HTTP in capitals") << "HTTP";
    QTest::newRow("ftp") << "ftp";
}

void TstStartUpVersionCheck::refusesAnAddressWithAnotherScheme()
{
    QFETCH(QString, scheme);
    ProgramRun run;
    kv::test::DialogScript script;
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    kv::state().VersionCheckURL = QString("%1://127.0.0.1:%2/v.php").arg(scheme).arg(server.serverPort());
    kv::state().Settings.Auto_Check_for_Updates = 1;
    FrmStartUp *w = openStartUp();
    // The refusal shows "Internal error...", leaves nothing busy, closes the socket and stops the
    // timer.
    QCOMPARE(w->Label2->text(), QString("Internal error..."));
    QVERIFY(!w->Busy());
    QVERIFY(w->versionCheck()->socketClosed());
    QVERIFY(!w->versionCheck()->timerRunning());
    // Lets a connection attempt that was started reach the server, so its absence is meaningful.
    QCoreApplication::processEvents();
    QVERIFY(!server.hasPendingConnections());
}

void TstStartUpVersionCheck::passesEveryPieceOfTheReplyOnAndEndsWhenTheServerCloses()
{
    ProgramRun run;
    kv::test::DialogScript script;
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    kv::state().VersionCheckURL = QString("http://127.0.0.1:%1/v.php").arg(server.serverPort());
    kv::state().Settings.Auto_Check_for_Updates = 1;
    FrmStartUp *w = openStartUp();
    QSignalSpy replies(w, &FrmStartUp::VersionReplyReceived);
    QTcpSocket *peer = acceptOne(server);
    QVERIFY(peer);
    receiveRequest(peer);

    // Each piece makes the window emit the whole text received so far. Bare "\n" line ends become
    // "\r\n".
    peer->write("HTTP/1.0 200 OK\n\n<html><head>");
    QTRY_COMPARE(replies.size(), 1);
    QCOMPARE(replies.at(0).at(0).toString(), QString("HTTP/1.0 200 OK\r\n\r\n<html><head>"));
    peer->write("<title>Kelvane version check</title>\n");
    QTRY_COMPARE(replies.size(), 2);
    QCOMPARE(replies.at(1).at(0).toString(),
             QString("HTTP/1.0 200 OK\r\n\r\n<html><head><title>Kelvane version check</title>\r\n"));
    // ReplyText holds the same accumulated text as the last signal.
    QCOMPARE(w->ReplyText(), replies.at(1).at(0).toString());

    // The server closing the connection ends the check. The label keeps its "Checking" text
    // because no reply was judged.
    peer->disconnectFromHost();
    QTRY_VERIFY(!w->Busy());
    QVERIFY(!w->versionCheck()->timerRunning());
    QCOMPARE(w->Label2->text(), QString("Checking for a new version..."));
}

void TstStartUpVersionCheck::aCheckStillWaitingGoesWithTheWindow()
{
    ProgramRun run;
    kv::test::DialogScript script;
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    kv::state().VersionCheckURL = QString("http://127.0.0.1:%1/v.php").arg(server.serverPort());
    kv::state().Settings.Auto_Check_for_Updates = 1;
    QPointer<FrmStartUp> w = openStartUp();
    QSignalSpy replies(w.data(), &FrmStartUp::VersionReplyReceived);
    QTcpSocket *peer = acceptOne(server);
    QVERIFY(peer);
    receiveRequest(peer);

    w->TheaterOpened = -1; // as after a load
    kv::createEditorForms();
    // Closing removes the window from kv::forms() while the check is still connected.
    w->close();
    QVERIFY(!kv::forms().FrmStartUp);
    // A reply that arrives after the window closed is not handled: no signal, no message box and
    // no program exit. The connection is closed from the window's side, which the server sees as
    // unconnected.
    peer->write("<title>Kelvane version check</title><body>#Current</body>");
    QTRY_COMPARE(peer->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(replies.size(), 0);
    QCOMPARE(script.calls().size(), 0);
    QVERIFY(run.exits.isEmpty());
}

QTEST_MAIN(TstStartUpVersionCheck)
#include "tst_startupversioncheck.moc"
