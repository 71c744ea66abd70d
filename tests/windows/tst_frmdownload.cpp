// The update download window, the read-me viewer and the version page's
// window side, against servers on the loopback.
#include "core/programstate.h"
#include "core/ui/forms.h"
#include "core/ui/frmstartup.h"
#include "core/versionrequest.h"
#include "platform/fileerror.h"
#include "tests/support/dialogscript.h"
#include "tests/support/replyserver.h"
#include "tests/windows/programfixture.h"
#include "updater/download.h"
#include "updater/ui/frmdisptxt.h"
#include "updater/ui/frmdownload.h"
#include "updater/ui/modupdatewindow.h"
#include "updater/versionpage.h"

#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSslSocket>
#include <QTest>

using kv::test::ProgramRun;
using kv::test::ReplyServer;

namespace {

// Lists everything in the folder, hidden entries included and "." and ".." excluded. An empty list
// means the folder is empty or does not exist.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A download window pointed at the TLS server, as the version page leaves it.
struct DownloadSetUp {
    // Members are built in declaration order: the certificate first, then trust in it, then the
    // server using its key. The window is stored in forms(), and its address points at the
    // server's own port over https.
    DownloadSetUp()
        : cert(kv::test::makeTestCertificate())
        , trust(cert.cert)
        , server(cert.cert, cert.key)
    {
        kv::state().VersionCheckURL = "http://127.0.0.1/Kelvane/Version.php";
        kv::forms().frmDownload = window = new frmDownload;
        window->DownloadURL = QString("https://127.0.0.1:%1/files/update.7z").arg(server.port());
    }
    QString updateFolder() const { return kv::state().UpdateFolder; }

    // The trust and server members are built from this certificate, so it must stay declared
    // first.
    kv::test::TestCertificate cert;
    kv::test::TrustCertificate trust;
    ReplyServer server;
    frmDownload *window;
};

// Only this opening of the message is compared, so the rest of the text can vary with the address.
const QString kRefused = "An error occured:\r\n-2147221504: The update address";

} // namespace

class TstFrmDownload : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void formatsSizesInKilobytesAndMegabytes_data();
    void formatsSizesInKilobytesAndMegabytes();
    void theWindowsHaveTheirCaptionsAndControls();
    void theViewerShowsTheFileLineByLine();
    void refusesAnArchiveAddressBeforeConnecting_data();
    void refusesAnArchiveAddressBeforeConnecting();
    void emptiesTheUpdateFolderBeforeDownloading();
    void anUpdateFolderThatCannotBeMadeShowsTheErrorBox();
    void emptiesAnUpdateFolderOfReadOnlyFilesAndFolders();
    void keepsTheBackupsOfAnUpdateThatCouldNotBeUndone();
    void showsProgressAndEscapeCancelsLeavingNoFile();
    void aCompleteArchiveCannotBeCancelled();
    void aCurrentPageSetsTheHelpAddress();
    void anOldVersionPageAsksAndOpensTheMailLink();
    void refusedUpdateQuestionChangesNothing();
};

void TstFrmDownload::initTestCase()
{
    // Fixing the locale makes sizes print with a decimal point, as in "1.50KB".
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // If no test certificate can be made, the whole test case is skipped.
    if (kv::test::makeTestCertificate().isNull())
        QSKIP("openssl is not installed");
}

void TstFrmDownload::formatsSizesInKilobytesAndMegabytes_data()
{
    QTest::addColumn<int>("bytes");
    QTest::addColumn<QString>("text");
    // 1536 / 1024 gives 1.50KB. 1048575 bytes rounds to 1024.00 but stays in KB because it is
    // below 1048576, and at 1048576 the unit switches to MB.
    QTest::newRow("nothing") << 0 << "0.00KB";
    QTest::newRow("one and a half KB") << 1536 << "1.50KB";
    QTest::newRow("just under a megabyte") << 1048575 << "1024.00KB";
    QTest::newRow("one megabyte") << 1048576 << "1.00MB";
    QTest::newRow("600 MB") << 629145600 << "600.00MB";
}

void TstFrmDownload::formatsSizesInKilobytesAndMegabytes()
{
    QFETCH(int, bytes);
    QFETCH(QString, text);
    QCOMPARE(frmDownload::FormatSize(bytes), text);
}

// The controls are found by object name, so renaming any of them breaks these lookups.
void TstFrmDownload::theWindowsHaveTheirCaptionsAndControls()
{
    ProgramRun run;
    frmDownload download;
    QCOMPARE(download.windowTitle(), QString("Downloading..."));
    QCOMPARE(download.findChild<QPushButton *>("Command1")->text(), QString("Cancel"));
    QVERIFY(download.findChild<QLabel *>("Label1"));
    QVERIFY(download.findChild<QLabel *>("Label2"));
    QCOMPARE(download.findChild<QProgressBar *>("ProgressBar1")->maximum(), 100);
    QVERIFY(download.findChild<QSslSocket *>("Winsock1"));
    frmDispTxt viewer;
    QCOMPARE(viewer.windowTitle(), QString("Form1"));
    QCOMPARE(viewer.findChild<QPushButton *>("Command1")->text(), QString("Close"));
    QVERIFY(viewer.findChild<QPlainTextEdit *>("Text1"));
}

void TstFrmDownload::theViewerShowsTheFileLineByLine()
{
    ProgramRun run;
    frmDispTxt viewer;
    // The file mixes a CRLF line, an LF line and a last line without a newline, and contains one
    // non-ASCII byte. The viewer shows é for that byte and ends every line, including the last,
    // with \n.
    kv::test::writeFile(run.programFile("readme.txt"), "first\r\nsecond\nth\xe9rd");
    viewer.OpenTxtFile(run.programFile("readme.txt"));
    QCOMPARE(viewer.Text1->toPlainText(), QString("first\nsecond\nth\u00e9rd\n"));
    // A missing file throws FileError instead of showing an empty viewer.
    QVERIFY_THROWS_EXCEPTION(kv::FileError, viewer.OpenTxtFile(run.programFile("missing.txt")));
}

void TstFrmDownload::refusesAnArchiveAddressBeforeConnecting_data()
{
    QTest::addColumn<QString>("address"); // %1: the server's port
    QTest::newRow("plain http") << "http://127.0.0.1:%1/files/update.7z";
    QTest::newRow("another host") << "https://localhost:%1/files/update.7z";
}

void TstFrmDownload::refusesAnArchiveAddressBeforeConnecting()
{
    QFETCH(QString, address);
    ProgramRun run;
    kv::test::DialogScript script;
    DownloadSetUp d;
    d.window->DownloadURL = address.arg(d.server.port());
    script.answerMessage(kv::MsgAnswer::OK);
    QVERIFY(!d.window->Init_Download());
    QCOMPARE(script.calls().size(), 1);
    QVERIFY2(script.calls()[0].text.startsWith(kRefused), qPrintable(script.calls()[0].text));
    QCOMPARE(script.calls()[0].title, QString("Kelvane"));
    // The short wait gives any connection attempt time to reach the server. Zero connections means
    // the address was refused before connecting.
    QTest::qWait(50);
    QCOMPARE(d.server.connections(), 0);
}

void TstFrmDownload::emptiesTheUpdateFolderBeforeDownloading()
{
    ProgramRun run;
    kv::test::DialogScript script;
    DownloadSetUp d;
    d.server.setReply({}, false);
    // Leftover files, including one in a subfolder, must be gone after Init_Download succeeds.
    kv::test::writeFile(run.programFile("UpdateTemp/update.lst"), "COPY*Kelvane*0123\r\n");
    kv::test::writeFile(run.programFile("UpdateTemp/sub/old.dat"), "old");
    QVERIFY(d.window->Init_Download());
    QCOMPARE(QDir(d.updateFolder()).absolutePath(), QDir(run.programFile("UpdateTemp")).absolutePath());
    QCOMPARE(entries(d.updateFolder()), QStringList());
    QCOMPARE(d.window->Label1->text(), QString("Downloading Update..."));
    // Cancels the download that was started, so it does not outlive the test.
    d.window->download()->Cancel();
}

void TstFrmDownload::anUpdateFolderThatCannotBeMadeShowsTheErrorBox()
{
    ProgramRun run;
    kv::test::DialogScript script;
    DownloadSetUp d;
    // A plain file where UpdateTemp should be makes creating the folder fail.
    kv::test::writeFile(run.programFile("UpdateTemp"), "a file where the folder goes");
    script.answerMessage(kv::MsgAnswer::OK);
    QVERIFY(!d.window->Init_Download());
    QCOMPARE(script.calls().size(), 1);
    QVERIFY2(script.calls()[0].text.contains("could not be created"), qPrintable(script.calls()[0].text));
    QTest::qWait(50);
    QCOMPARE(d.server.connections(), 0);
}

void TstFrmDownload::emptiesAnUpdateFolderOfReadOnlyFilesAndFolders()
{
    ProgramRun run;
    kv::test::DialogScript script;
    DownloadSetUp d;
    d.server.setReply({}, false);
    // What an update leaves: a read-only file of its archive, the backup of
    // a read-only file it replaced, a read-only folder.
    const QString folder = run.programFile("UpdateTemp");
    kv::test::writeFile(folder + "/readonly.txt", "r");
    kv::test::writeFile(folder + "/Backup/1-locked.dat", "old");
    kv::test::writeFile(folder + "/docs/guide.txt", "g");
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QVERIFY(QFile::setPermissions(folder + "/readonly.txt", readOnly));
    QVERIFY(QFile::setPermissions(folder + "/Backup/1-locked.dat", readOnly));
    QVERIFY(QFile::setPermissions(folder + "/docs/guide.txt", readOnly));
    // The docs folder keeps its execute bits, so it can still be entered and listed while it
    // cannot be written.
    QVERIFY(QFile::setPermissions(folder + "/docs", readOnly | QFileDevice::ExeOwner | QFileDevice::ExeGroup
                                                        | QFileDevice::ExeOther));

    QVERIFY(d.window->Init_Download());
    QCOMPARE(entries(d.updateFolder()), QStringList());
    d.window->download()->Cancel();
}

void TstFrmDownload::keepsTheBackupsOfAnUpdateThatCouldNotBeUndone()
{
    ProgramRun run;
    kv::test::DialogScript script;
    DownloadSetUp d;
    // A leftover Update.unfinished beside a backup makes Init_Download refuse to start. The
    // backup's bytes must come through unchanged.
    kv::test::writeFile(run.programFile("UpdateTemp/Update.unfinished"), "{}");
    kv::test::writeFile(run.programFile("UpdateTemp/Backup/1-Kelvane"), "old");
    script.answerMessage(kv::MsgAnswer::OK);
    QVERIFY(!d.window->Init_Download());
    QVERIFY2(script.calls()[0].text.contains("could not be undone"), qPrintable(script.calls()[0].text));
    QCOMPARE(kv::test::readAll(run.programFile("UpdateTemp/Backup/1-Kelvane")), QByteArray("old"));
    QTest::qWait(50);
    QCOMPARE(d.server.connections(), 0);
}

void TstFrmDownload::showsProgressAndEscapeCancelsLeavingNoFile()
{
    ProgramRun run;
    kv::test::DialogScript script;
    DownloadSetUp d;
    // Content-Length announces 2048 bytes but only 1024 are sent. Progress therefore halts at 50%
    // with "1.00KB from 2.00KB", leaving time to press Escape.
    d.server.setReply({"HTTP/1.0 200 OK\r\nContent-Length: 2048\r\n\r\n" + QByteArray(1024, 'a')}, false);
    QVERIFY(d.window->Init_Download());
    d.window->show();
    QVERIFY(QTest::qWaitFor([&] { return d.window->ProgressBar1->value() == 50; }, 20000));
    QCOMPARE(d.window->Label2->text(), QString("1.00KB from 2.00KB downloaded"));
    QVERIFY(d.window->Command1->isEnabled());
    // Escape hides the window, drops the connection and removes the partial file. The server then
    // sees the peer close.
    QTest::keyClick(d.window, Qt::Key_Escape);
    QVERIFY(!d.window->isVisible());
    QVERIFY(!d.window->download()->IsConnected());
    QCOMPARE(entries(d.updateFolder()), QStringList());
    QVERIFY(QTest::qWaitFor([&] { return d.server.peerClosed(); }, 20000));
}

void TstFrmDownload::aCompleteArchiveCannotBeCancelled()
{
    ProgramRun run;
    kv::test::DialogScript script;
    DownloadSetUp d;
    // A complete 4-byte body ends the transfer, after which the application step runs on bytes
    // that are not an archive.
    d.server.setReply({"HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\nabcd"}, false);
    // Not an archive: the application says so once it runs.
    script.answerMessage(kv::MsgAnswer::OK);
    bool cancelRefused = false;
    QVERIFY(d.window->Init_Download());
    d.window->show();
    // When DownloadCompleted is emitted, both Escape and close are tried. The window must stay
    // visible, with Cancel disabled and the label reading "Applying Update...".
    connect(d.window->download(), &kv::Download::DownloadCompleted, this, [&] {
        QTest::keyClick(d.window, Qt::Key_Escape);
        d.window->close();
        cancelRefused = d.window->isVisible() && !d.window->Command1->isEnabled()
                        && d.window->Label1->text() == "Applying Update...";
    });
    QVERIFY(QTest::qWaitFor([&] { return !d.window->isVisible(); }, 30000));
    QVERIFY(cancelRefused);
    // The downloaded archive stays in the update folder after the window closes.
    QCOMPARE(entries(d.updateFolder()).contains("update.7z"), true);
}

void TstFrmDownload::aCurrentPageSetsTheHelpAddress()
{
    ProgramRun run;
    kv::test::DialogScript script;
    // With StartingUp at -1 and a fresh start-up form, ParseVersionPage reports to that form.
    kv::state().StartingUp = -1;
    kv::forms().FrmStartUp = new FrmStartUp;
    // A "#Current" page carries the help address after the "*".
    modUpdate::ParseVersionPage("<title>Kelvane version check</title><body>#Current* http://help.example/ </body>");
    QCOMPARE(kv::forms().FrmStartUp->Label2->text(), QString("The program version is up to date"));
    QVERIFY(kv::forms().FrmStartUp->versionCheck()->socketClosed());
    QVERIFY(!kv::forms().FrmStartUp->Busy());
    // Acted on from the window's queue, not from the socket's signal.
    QVERIFY(kv::state().OnlineHelpURL != "http://help.example/");
    QTRY_COMPARE(kv::state().OnlineHelpURL, QString("http://help.example/"));
}

void TstFrmDownload::anOldVersionPageAsksAndOpensTheMailLink()
{
    ProgramRun run;
    kv::test::DialogScript script;
    script.answerMessage(kv::MsgAnswer::Yes);
    kv::state().StartingUp = -1;
    kv::forms().FrmStartUp = new FrmStartUp;
    // An "#OldinDB" page sets UpdateKind to 3 and, once Yes is answered, opens one mail link.
    modUpdate::ParseVersionPage("<title>Kelvane version check</title><body>#OldinDB*x*0.9&cc=x@evil</body>");
    QCOMPARE(kv::modUpdate::updateChoice().UpdateKind, 3);
    QTRY_COMPARE(run.openedUrls.size(), 1);
    QCOMPARE(script.calls()[0].title, QString("Confirm"));
    QVERIFY(run.openedUrls[0].startsWith("mailto:support@kelvane.example?subject=Kelvane OldinDB Error"));
    // The text after "&" in the page's version field does not reach the link.
    QVERIFY(!run.openedUrls[0].contains("&cc="));
}

void TstFrmDownload::refusedUpdateQuestionChangesNothing()
{
    ProgramRun run;
    kv::test::DialogScript script;
    script.answerMessage(kv::MsgAnswer::No);
    kv::state().StartingUp = -1;
    kv::forms().FrmStartUp = new FrmStartUp;
    // An "#Update" page names the archive address and the version, and the version appears in the
    // question's title.
    modUpdate::ParseVersionPage(
        "<title>Kelvane version check</title><body>#Update*https://127.0.0.1/u.7z*v2.0.0</body>");
    QTRY_COMPARE(script.calls().size(), 1);
    QCOMPARE(script.calls()[0].title, QString("New update v2.0.0"));
    // Answering No leaves UpdateKind at 0 while NewVersion is still recorded, and no download
    // window is created.
    QCOMPARE(kv::modUpdate::updateChoice().UpdateKind, 0);
    QCOMPARE(kv::modUpdate::updateChoice().NewVersion, QString("v2.0.0"));
    QVERIFY(!kv::forms().frmDownload);
}

QTEST_MAIN(TstFrmDownload)
#include "tst_frmdownload.moc"
