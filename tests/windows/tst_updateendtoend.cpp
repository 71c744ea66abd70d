// The whole update, offscreen, in a program folder of its own: the version
// page from a plain server, the archive from a TLS server, the question, the
// download window, the application, the exit's loader command and the loader.
#include "core/programstate.h"
#include "core/ui/forms.h"
#include "core/ui/frmstartup.h"
#include "core/ui/module1.h"
#include "platform/registry.h"
#include "tests/fixtures/updateprogram.h"
#include "tests/support/dialogscript.h"
#include "tests/support/replyserver.h"
#include "tests/windows/programfixture.h"
#include "updater/ui/frmdisptxt.h"
#include "updater/ui/frmdownload.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

using kv::fixtures::ArchiveEntry;
using kv::test::ProgramRun;
using kv::test::ReplyServer;

namespace {

// The program folder is made at kOldVersion and the page offers kNewVersion, so the check finds a
// newer version.
const QString kOldVersion = QStringLiteral("1.0.0");
const QString kNewVersion = QStringLiteral("1.0.1");

// This builds a complete HTTP/1.0 reply with an HTML page around the given text. offerPatch writes
// the offer into that text.
QByteArray page(const QString &body)
{
    return "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<html><head><title>Kelvane version check</title>"
           "</head>\r\n<body>"
           + body.toUtf8() + "</body></html>\r\n";
}

// Content-Length is given separately from the body, so a test can announce more bytes than it
// sends, or fewer.
QByteArray reply(const QByteArray &archive, qint64 announced)
{
    return "HTTP/1.0 200 OK\r\nContent-Length: " + QByteArray::number(announced) + "\r\n\r\n" + archive;
}

// What the program printed when run.
QByteArray runStandIn(const QString &program)
{
    QProcess p;
    p.start(program, {});
    p.waitForFinished(20000);
    return p.readAllStandardOutput();
}

// One program folder with its two servers and an exit that records the
// command it would start.
class UpdateSite {
public:
    // Members are built in declaration order, so cert exists before trust and archiveServer use
    // it. The exit starter only records the program and its arguments and returns true, so the
    // exit starts nothing. The version page is served by the plain server on its own port.
    explicit UpdateSite(ProgramRun &run)
        : run(run)
        , cert(kv::test::makeTestCertificate())
        , trust(cert.cert)
        , archiveServer(cert.cert, cert.key)
    {
        kv::fixtures::makeProgramFolder(run.programFolder(), kOldVersion, QStringLiteral(KV_LOADER));
        kv::setExitStarter([this](const QString &program, const QStringList &arguments) {
            started << program << arguments;
            return true;
        });
        kv::state().VersionCheckURL = QStringLiteral("http://127.0.0.1:%1/Kelvane/Version.php").arg(pageServer.port());
        kv::state().Settings.Auto_Check_for_Updates = 1;
    }
    // Clearing the starter stops later code from calling into this object's list once it is gone.
    ~UpdateSite() { kv::setExitStarter({}); }

    // Scheme and host can be changed for the refused cases. The port is always the TLS server's,
    // so an http address still points at that server.
    QString archiveUrl(const QString &scheme = QStringLiteral("https"),
                       const QString &host = QStringLiteral("127.0.0.1")) const
    {
        return QStringLiteral("%1://%2:%3/files/update.7z").arg(scheme, host).arg(archiveServer.port());
    }
    // The offer is "#Patch*" followed by the address, then "*v" and the version, with fields
    // separated by '*'.
    void offerPatch(const QString &url) { pageServer.setReply({page("#Patch*" + url + "*v" + kNewVersion)}); }

    // Opens the start-up window, whose version check starts at once.
    void start()
    {
        // StartingUp is set before the window is made. The window is stored in forms(), where
        // restart's destroyForms finds it.
        kv::state().StartingUp = -1;
        kv::forms().FrmStartUp = new FrmStartUp;
        kv::forms().FrmStartUp->show();
    }

    ProgramRun &run;
    kv::test::TestCertificate cert;
    kv::test::TrustCertificate trust;
    ReplyServer pageServer;
    ReplyServer archiveServer;
    QStringList started;
};

// Closes the read-me viewer when it shows, keeping what it showed.
class ReadMeReader : public QObject {
public:
    // This polls every 20 ms. When the viewer is visible, it records the title and text, then
    // clicks Command1 to close the viewer.
    ReadMeReader()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            frmDispTxt *viewer = kv::forms().frmDispTxt;
            if (viewer && viewer->isVisible()) {
                shown << viewer->windowTitle() + ": " + viewer->Text1->toPlainText();
                viewer->Command1->click();
            }
        });
        m_timer.start(20);
    }
    QStringList shown;

private:
    QTimer m_timer;
};

// Read for owner, group and others, with no write or execute bits.
constexpr QFileDevice::Permissions kReadOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;

void setMode(const QString &path, QFileDevice::Permissions permissions)
{
    QVERIFY2(QFile::setPermissions(path, permissions), qPrintable(path));
}

// The program started again, as the loader starts it after an update.
void restart(UpdateSite &site, bool checkForUpdates)
{
    kv::destroyForms();
    kv::test::flushDeletes();
    kv::state().Exiting = 0;
    kv::state().Settings.Auto_Check_for_Updates = checkForUpdates ? 1 : 0;
    site.start();
}

// This is true both when the download window was never made and when it is hidden.
bool downloadWindowGone()
{
    return !kv::forms().frmDownload || !kv::forms().frmDownload->isVisible();
}

} // namespace

class TstUpdateEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void aMinorUpdateIsAppliedAndTheLoaderStartsTheNewProgram();
    void aFailedUpdateLeavesTheProgramAsItWas_data();
    void aFailedUpdateLeavesTheProgramAsItWas();
    void readOnlyFilesOfAnUpdateBlockNoLaterUpdate();
    void anUpdateCutShortIsUndoneAtTheNextStart();
};

// Every test is skipped when packing a probe yields nothing or no certificate can be made, since
// both tools are needed.
void TstUpdateEndToEnd::initTestCase()
{
    if (kv::fixtures::pack7z({{"probe.txt", "x"}}).isEmpty())
        QSKIP("7z is not installed");
    if (kv::test::makeTestCertificate().isNull())
        QSKIP("openssl is not installed");
}

void TstUpdateEndToEnd::aMinorUpdateIsAppliedAndTheLoaderStartsTheNewProgram()
{
    ProgramRun run;
    kv::test::DialogScript script;
    UpdateSite site(run);
    const QByteArray kelvane = kv::fixtures::standInKelvane(kNewVersion);
    const QByteArray readme = "What is new\r\nin 1.0.1\r\n";
    // Fields are separated by '*'. Each COPY carries the md5 text of its file. MSG and MSGYN each
    // show one box, answered in the order queued below. DELETE removes old.txt only if MSGYN is
    // answered Yes.
    const QByteArray list = QStringLiteral("COPY*Kelvane*%1\r\nCOPY*readme.txt*%2\r\nMSG*Thanks for updating.\r\n"
                                           "MSGYN*Remove the old notes?\r\nDELETE*old.txt\r\nREADME*readme.txt\r\n")
                                .arg(kv::fixtures::md5Text(kelvane), kv::fixtures::md5Text(readme))
                                .toLatin1();
    const QByteArray archive =
        kv::fixtures::pack7z({{"update.lst", list}, {"Kelvane", kelvane}, {"readme.txt", readme}});
    QVERIFY(!archive.isEmpty());
    site.archiveServer.setReply({reply(archive, archive.size())});
    site.offerPatch(site.archiveUrl());
    script.answerMessage(kv::MsgAnswer::Yes)  // the update question
        .answerMessage(kv::MsgAnswer::OK)     // MSG
        .answerMessage(kv::MsgAnswer::Yes)    // MSGYN
        .answerMessage(kv::MsgAnswer::OK);    // finished, restart
    ReadMeReader readMe;

    site.start();
    // Waits until an exit is recorded.
    QVERIFY(QTest::qWaitFor([&] { return !run.exits.isEmpty(); }, 60000));

    const QList<kv::DialogCall> &calls = script.calls();
    // Four boxes appear: the question, MSG, MSGYN and the final box.
    QCOMPARE(calls.size(), 4);
    QCOMPARE(calls[0].title, "New update v" + kNewVersion);
    QVERIFY(calls[0].text.contains("the program will restart"));
    QCOMPARE(calls[1].text, QString("Thanks for updating."));
    QCOMPARE(calls[2].text, QString("Remove the old notes?"));
    // The viewer shows the readme with its CR LF line ends turned into LF.
    QCOMPARE(readMe.shown, QStringList{"Form1: What is new\nin 1.0.1\n"});
    QVERIFY(site.archiveServer.request().startsWith("GET /files/update.7z HTTP/1.0\r\nHost: 127.0.0.1\r\n"));

    // The exit names the loader and our process, and starts nothing itself.
    QCOMPARE(site.started, (QStringList{run.programFile("Loader"),
                                        QString::number(QCoreApplication::applicationPid())}));
    // Kelvane is replaced and made executable, old.txt is gone, a log is written and the registry
    // holds the new version.
    QCOMPARE(kv::test::readAll(run.programFile("Kelvane")), kelvane);
    QVERIFY(QFileInfo(run.programFile("Kelvane")).permissions().testFlag(QFileDevice::ExeOwner));
    QVERIFY(!QFileInfo::exists(run.programFile("old.txt")));
    QVERIFY(QFileInfo::exists(run.programFile("Update.log")));
    QCOMPARE(run.registry.readValue(kv::kLocalMachine, kv::kOwnKey, "Version"), std::optional<QString>(kNewVersion));

    // The loader (given no process to wait for) starts the new program.
    const QString mark = run.scratch("marks") + "/started";
    qputenv("KV_STANDIN_MARK", mark.toLocal8Bit());
    QProcess loader;
    // The program it starts outlives it: no pipe of ours to write into.
    loader.setStandardOutputFile(QProcess::nullDevice());
    loader.setStandardErrorFile(QProcess::nullDevice());
    loader.start(run.programFile("Loader"), {});
    QVERIFY(loader.waitForFinished(60000));
    QCOMPARE(loader.exitCode(), 0);
    // The mark holds the version followed by one newline.
    const bool startedNew = QTest::qWaitFor([&] { return kv::test::readAll(mark) == kNewVersion.toUtf8() + "\n"; }, 20000);
    // The variable is unset before the check, so a failure does not leave it set.
    qunsetenv("KV_STANDIN_MARK");
    QVERIFY(startedNew);
}

void TstUpdateEndToEnd::aFailedUpdateLeavesTheProgramAsItWas_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message"); // the start of the one box after the question
    const QString refused = "An error occured:\r\n-2147221504: The update address";
    // For "cut", half the archive is sent while its full length is announced. For "longer", the
    // whole archive is sent while 100 more bytes are announced. For "shorter", 20 fewer bytes are
    // announced.
    QTest::newRow("server closes mid-download") << "cut" << "An error occured:\r\n-2147221504: The connection closed after ";
    QTest::newRow("longer Content-Length") << "longer" << "An error occured:\r\n-2147221504: The connection closed after ";
    QTest::newRow("shorter Content-Length") << "shorter" << "The patch failed to apply";
    QTest::newRow("wrong digest") << "digest" << "Download Files Corrupted... Update is cancelled...";
    QTest::newRow("corrupt archive") << "corrupt" << "The patch failed to apply";
    QTest::newRow("plain http address") << "http" << refused;
    QTest::newRow("other host") << "host" << refused;
}

void TstUpdateEndToEnd::aFailedUpdateLeavesTheProgramAsItWas()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    ProgramRun run;
    kv::test::DialogScript script;
    UpdateSite site(run);
    const QByteArray kelvane = kv::fixtures::standInKelvane(kNewVersion);
    // In the digest row, the list carries the md5 of other content, so the downloaded Kelvane
    // fails the check.
    const QString digest = fault == "digest" ? kv::fixtures::md5Text("something else") : kv::fixtures::md5Text(kelvane);
    QByteArray archive =
        kv::fixtures::pack7z({{"update.lst", ("COPY*Kelvane*" + digest + "\r\nDELETE*old.txt\r\n").toLatin1()},
                              {"Kelvane", kelvane}});
    QVERIFY(!archive.isEmpty());
    // The first 32 bytes are kept and the rest becomes 'x' at the same length, so the download
    // completes and only the unpacking fails.
    if (fault == "corrupt")
        archive = archive.left(32) + QByteArray(archive.size() - 32, 'x');
    QList<QByteArray> pieces{reply(archive, archive.size())};
    if (fault == "cut")
        pieces = {reply(archive.left(archive.size() / 2), archive.size())};
    else if (fault == "longer")
        pieces = {reply(archive, archive.size() + 100)};
    else if (fault == "shorter")
        pieces = {reply(archive, archive.size() - 20)};
    site.archiveServer.setReply(pieces);
    // In the http row a plain-scheme address points at the TLS port. In the host row "localhost"
    // replaces 127.0.0.1. Both must be refused before connecting, as checked at the end.
    site.offerPatch(fault == "http" ? site.archiveUrl("http")
                    : fault == "host" ? site.archiveUrl("https", "localhost")
                                      : site.archiveUrl());
    // Two answers are queued: Yes to the question and OK to the one error box.
    script.answerMessage(kv::MsgAnswer::Yes).answerMessage(kv::MsgAnswer::OK);

    site.start();
    // Update.log and UpdateTemp are left out of the listing because a failed attempt may leave
    // them.
    const QStringList before = kv::fixtures::folderListing(run.programFolder(), {"Update.log", "UpdateTemp"});
    QVERIFY(QTest::qWaitFor([&] { return script.calls().size() == 2 && downloadWindowGone(); }, 60000));
    QTest::qWait(100); // nothing more follows

    QCOMPARE(script.calls().size(), 2);
    QVERIFY2(script.calls()[1].text.startsWith(message), qPrintable(script.calls()[1].text));
    QCOMPARE(kv::fixtures::folderListing(run.programFolder(), {"Update.log", "UpdateTemp"}), before);
    QVERIFY(run.exits.isEmpty());
    QVERIFY(site.started.isEmpty());
    // The old program still runs and reports the old version.
    QCOMPARE(runStandIn(run.programFile("Kelvane")), "Kelvane " + kOldVersion.toUtf8() + "\n");
    if (fault == "http" || fault == "host")
        QCOMPARE(site.archiveServer.connections(), 0);
}

void TstUpdateEndToEnd::readOnlyFilesOfAnUpdateBlockNoLaterUpdate()
{
    ProgramRun run;
    kv::test::DialogScript script;
    UpdateSite site(run);
    // A read-only file of the program that the update replaces: its backup
    // in the update folder keeps the mode.
    kv::test::writeFile(run.programFile("locked.dat"), "old");
    setMode(run.programFile("locked.dat"), kReadOnly);
    // Each offer builds an archive for the given version in which every entry is read-only,
    // including a docs/ folder that keeps owner execute. It then queues the question's Yes and the
    // final box's OK.
    const auto offer = [&](const QString &version) {
        const QByteArray kelvane = kv::fixtures::standInKelvane(version);
        const QByteArray locked = "locked " + version.toUtf8();
        const QByteArray list = QStringLiteral("COPY*Kelvane*%1\r\nCOPY*locked.dat*%2\r\nCOPY*readonly.txt*%3\r\n")
                                    .arg(kv::fixtures::md5Text(kelvane), kv::fixtures::md5Text(locked),
                                         kv::fixtures::md5Text("r"))
                                    .toLatin1();
        const QByteArray archive = kv::fixtures::pack7z(
            {{"update.lst", list},
             {"Kelvane", kelvane},
             {"locked.dat", locked, kReadOnly},
             {"readonly.txt", "r", kReadOnly},
             {"docs/guide.txt", "g", kReadOnly},
             {"docs/", {}, kReadOnly | QFileDevice::ExeOwner}});
        QVERIFY(!archive.isEmpty());
        site.archiveServer.setReply({reply(archive, archive.size())});
        site.pageServer.setReply({page("#Patch*" + site.archiveUrl() + "*v" + version)});
        script.answerMessage(kv::MsgAnswer::Yes).answerMessage(kv::MsgAnswer::OK);
    };

    offer("1.0.1");
    site.start();
    // The wait also ends if more than two boxes appear, so a failure shows up as a wrong exit
    // count rather than a timeout.
    QVERIFY(QTest::qWaitFor([&] { return !run.exits.isEmpty() || script.calls().size() > 2; }, 60000));
    QCOMPARE(run.exits.size(), 1);
    const QString temp = run.programFile("UpdateTemp");
    // The unpacked readonly.txt and the backup 2-locked.dat both keep their read-only modes.
    QVERIFY(!QFileInfo(temp + "/readonly.txt").permissions().testFlag(QFileDevice::WriteOwner));
    QVERIFY(!QFileInfo(temp + "/Backup/2-locked.dat").permissions().testFlag(QFileDevice::WriteOwner));
    // 7z leaves folders writable; an archiver that keeps their modes would not.
    setMode(temp + "/docs", kReadOnly | QFileDevice::ExeOwner);

    offer("1.0.2");
    // The second update has to replace files that the first left read-only in both the program
    // folder and UpdateTemp.
    restart(site, true);
    // Asked, and then either finished or stopped by a box.
    QVERIFY(QTest::qWaitFor([&] { return run.exits.size() == 2 || script.calls().size() > 3; }, 60000));
    QCOMPARE(script.calls().last().text, QString("Minor update is finished. Program will restart."));
    QCOMPARE(run.exits.size(), 2);
    QCOMPARE(runStandIn(run.programFile("Kelvane")), QByteArray("Kelvane 1.0.2\n"));
    QCOMPARE(kv::test::readAll(run.programFile("locked.dat")), QByteArray("locked 1.0.2"));
    // The replaced locked.dat keeps the archive's read-only mode.
    QVERIFY(!QFileInfo(run.programFile("locked.dat")).permissions().testFlag(QFileDevice::WriteOwner));

    // The start's own clean-up empties it too.
    setMode(temp + "/docs", kReadOnly | QFileDevice::ExeOwner);
    // Starting without a check still removes UpdateTemp, read-only folder included.
    restart(site, false);
    QVERIFY(!QFileInfo::exists(temp));
}

void TstUpdateEndToEnd::anUpdateCutShortIsUndoneAtTheNextStart()
{
    ProgramRun run;
    kv::test::DialogScript script;
    UpdateSite site(run);
    kv::test::writeFile(run.programFile("data.txt"), "old data\n");
    // data.txt gets a mode of its own before the listing that it must return to.
    setMode(run.programFile("data.txt"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    // The start makes its work folder; the rest is as it was.
    const QStringList skip{"Update.log", "UpdateTemp", "Temp"};
    const QStringList before = kv::fixtures::folderListing(run.programFolder(), skip);
    const QByteArray kelvane = kv::fixtures::standInKelvane(kNewVersion);
    const QByteArray data = "new data\n";
    const QByteArray list = QStringLiteral("COPY*Kelvane*%1\r\nCOPY*added.txt*%2\r\nMSG*Please wait.\r\n"
                                           "COPY*data.txt*%3\r\n")
                                .arg(kv::fixtures::md5Text(kelvane), kv::fixtures::md5Text("added"),
                                     kv::fixtures::md5Text(data))
                                .toLatin1();
    const QByteArray archive = kv::fixtures::pack7z(
        {{"update.lst", list}, {"Kelvane", kelvane}, {"added.txt", "added"}, {"data.txt", data}});
    QVERIFY(!archive.isEmpty());

    // The program applies the update and is killed while its MSG box waits.
    kv::test::writeFile(run.programFile("UpdateTemp/update.7z"), archive);
    QProcess child;
    child.start(QStringLiteral(KV_APPLY_CHILD), {run.programFolder(), "v" + kNewVersion});
    QByteArray said;
    // Standard output is collected until the child reports it is waiting at the MSG box, or until
    // it stops.
    QVERIFY(QTest::qWaitFor([&] {
        said += child.readAllStandardOutput();
        return said.contains("waiting at: Please wait.") || child.state() == QProcess::NotRunning;
    }, 60000));
    QVERIFY2(said.contains("waiting at: Please wait."), child.readAllStandardError().constData());
    // At the pause, the COPY lines before MSG are done: Kelvane is new. The one after MSG is not:
    // data.txt is still old.
    QCOMPARE(kv::test::readAll(run.programFile("Kelvane")), kelvane);
    QCOMPARE(kv::test::readAll(run.programFile("data.txt")), QByteArray("old data\n"));
    // Killing the child leaves the update half applied, which is the state the next start must
    // undo.
    child.kill();
    QVERIFY(child.waitForFinished(20000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    // The next start puts the old files back before anything else.
    script.answerMessage(kv::MsgAnswer::OK);
    restart(site, false);
    // The start brings the folder back to the earlier listing before anything else, shows one box
    // and writes a log line.
    QCOMPARE(kv::fixtures::folderListing(run.programFolder(), skip), before);
    QCOMPARE(script.calls().size(), 1);
    QCOMPARE(script.calls()[0].title, QString("Update undone"));
    QVERIFY(script.calls()[0].text.startsWith("The last update did not finish"));
    QVERIFY(kv::test::readAll(run.programFile("Update.log"))
                .contains("> An update that did not finish was found at the start and undone.\r\n"));
    QVERIFY(!QFileInfo::exists(run.programFile("UpdateTemp")));

    // And the same update goes through afterwards.
    site.archiveServer.setReply({reply(archive, archive.size())});
    site.offerPatch(site.archiveUrl());
    // Three answers are queued: the question, MSG, and the final box.
    script.answerMessage(kv::MsgAnswer::Yes).answerMessage(kv::MsgAnswer::OK).answerMessage(kv::MsgAnswer::OK);
    restart(site, true);
    // The wait ends on the exit or on an unexpected extra box.
    QVERIFY(QTest::qWaitFor([&] { return !run.exits.isEmpty() || script.calls().size() > 4; }, 60000));
    QCOMPARE(run.exits.size(), 1);
    QCOMPARE(kv::test::readAll(run.programFile("Kelvane")), kelvane);
    QCOMPARE(kv::test::readAll(run.programFile("data.txt")), data);
    QCOMPARE(kv::test::readAll(run.programFile("added.txt")), QByteArray("added"));
}

QTEST_MAIN(TstUpdateEndToEnd)
#include "tst_updateendtoend.moc"
