/*
 * Exercises the platform process and URL helpers against real programs under /bin and /usr/bin. It
 * covers runHidden's ProcessResult for success, non-zero exit, failed start and crash, as well as
 * literal argument passing, the working folder and empty input. It also covers startDetached with
 * waitForProcess, the gate that lets openUrl hand only web and mail addresses to a replaceable
 * opener, and TempPath's trailing separator. The opener is process-wide state, so tests that
 * install a fake rely on cleanup clearing it after every test function.
 */
#include "platform/shell.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestShell : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void reportsAProgramThatSucceeded();
    void reportsANonZeroExitApartFromAFailedStart();
    void reportsAProgramThatCannotBeStarted();
    void reportsAProgramThatCrashed();
    void passesArgumentsLiterallyWithoutAShell();
    void runsInTheGivenFolderWithAnEmptyInput();
    void waitsForADetachedProgramToEnd();
    void doesNotWaitForAProcessThatIsGone();
    void reportsADetachedStartThatFailed();
    void opensOnlyWebAndMailAddresses_data();
    void opensOnlyWebAndMailAddresses();
    void reportsAnOpenerThatFailed();
    void givesTheTemporaryFolderWithATrailingSeparator();
};

void TestShell::cleanup()
{
    // Runs after every test function and clears the opener a test installed, so no fake outlives
    // the test that set it.
    kv::setUrlOpener({});
}

void TestShell::reportsAProgramThatSucceeded()
{
    const kv::ProcessResult r = kv::runHidden("/bin/true", {});
    QVERIFY(r.started);
    QCOMPARE(r.exitCode, 0);
    QVERIFY(!r.crashed);
    // The next three tests each break one of these conditions (start, exit code 0, no crash) and
    // expect ok() to be false.
    QVERIFY(r.ok());
    QVERIFY(r.errorText.isEmpty());
}

void TestShell::reportsANonZeroExitApartFromAFailedStart()
{
    // The shell starts fine and exits with 3, so started stays true while ok() is false and the
    // error text carries the code.
    const kv::ProcessResult r = kv::runHidden("/bin/sh", {"-c", "exit 3"});
    QVERIFY(r.started);
    QCOMPARE(r.exitCode, 3);
    QVERIFY(!r.ok());
    QVERIFY(r.errorText.contains("exit code 3"));
}

void TestShell::reportsAProgramThatCannotBeStarted()
{
    QTemporaryDir dir;
    // The temporary folder is empty, so this path names no program; the error text must still name
    // the path.
    const QString missing = dir.path() + "/nvcompress";
    const kv::ProcessResult r = kv::runHidden(missing, {"-nomips"});
    QVERIFY(!r.started);
    QVERIFY(!r.ok());
    QVERIFY2(r.errorText.contains(missing), qPrintable(r.errorText));
}

void TestShell::reportsAProgramThatCrashed()
{
    // $$ is the shell's own process id, so the shell kills itself with SIGKILL: a start that
    // succeeded but ended by signal, reported as crashed rather than by exit code.
    const kv::ProcessResult r = kv::runHidden("/bin/sh", {"-c", "kill -KILL $$"});
    QVERIFY(r.started);
    QVERIFY(r.crashed);
    QVERIFY(!r.ok());
    QVERIFY(!r.errorText.isEmpty());
}

void TestShell::passesArgumentsLiterallyWithoutAShell()
{
    QTemporaryDir dir;
    const QString marker = dir.path() + "/marker";
    // Each argument holds something a shell would split, expand, substitute or run. The
    // substitution forms would create the marker if any shell saw them, and the empty argument
    // must still arrive.
    const QStringList arguments{
        "a b", "x; touch " + marker, "$(touch " + marker + ")", "`id`", "\"quoted\" 'single'", "*", ""};
    // printf reuses its format for each remaining argument, so the output is one bracketed line
    // per argument: a b becomes [a b] followed by a newline.
    const kv::ProcessResult r = kv::runHidden("/usr/bin/printf", QStringList{"[%s]\\n"} + arguments);
    QVERIFY(r.ok());
    QByteArray expected;
    for (const QString &a : arguments)
        expected += '[' + a.toUtf8() + "]\n";
    QCOMPARE(r.output, expected);
    // The marker's absence shows that neither the semicolon nor the $( ) form ran a command.
    QVERIFY(!QFile::exists(marker));
}

void TestShell::runsInTheGivenFolderWithAnEmptyInput()
{
    QTemporaryDir dir;
    const kv::ProcessResult where = kv::runHidden("/bin/pwd", {}, dir.path());
    QVERIFY(where.ok());
    // The folder is compared in canonical form, since the temporary path may pass through a
    // symbolic link that pwd resolves.
    QCOMPARE(QString::fromLocal8Bit(where.output).trimmed(), QDir(dir.path()).canonicalPath());
    // A program reading its input sees it end at once instead of waiting.
    const kv::ProcessResult cat = kv::runHidden("/bin/cat", {});
    QVERIFY(cat.ok());
    QVERIFY(cat.output.isEmpty());
}

void TestShell::waitsForADetachedProgramToEnd()
{
    QTemporaryDir dir;
    const QString done = dir.path() + "/done";
    qint64 pid = 0;
    // The script gets sh as $0 and the file path as $1, so the path needs no quoting inside the
    // script; the sleep keeps the program running while the wait begins.
    QVERIFY(kv::startDetached("/bin/sh", {"-c", "sleep 0.3; echo finished > \"$1\"", "sh", done},
                              {}, &pid));
    QVERIFY(pid > 0);
    // waitForProcess returns the exit code, 0 here, only after the program has ended, so the file
    // must already hold its line.
    QCOMPARE(kv::waitForProcess(pid), 0);
    QFile file(done);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("finished\n"));
}

void TestShell::doesNotWaitForAProcessThatIsGone()
{
    QProcess process;
    process.start("/bin/true", {});
    QVERIFY(process.waitForFinished());
    // QProcess has already waited for this child, so its id no longer names a running child.
    const qint64 gone = process.processId();
    QCOMPARE(kv::waitForProcess(gone), -1);
    // Zero and negative ids are refused with -1 as well.
    QCOMPARE(kv::waitForProcess(0), -1);
    QCOMPARE(kv::waitForProcess(-1), -1);
}

void TestShell::reportsADetachedStartThatFailed()
{
    QTemporaryDir dir;
    qint64 pid = 0;
    // No 7z program exists in the empty temporary folder, so the start fails and startDetached
    // returns false.
    QVERIFY(!kv::startDetached(dir.path() + "/7z", {"e", "update.7z"}, {}, &pid));
}

void TestShell::opensOnlyWebAndMailAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opened");
    QTest::newRow("http") << "http://www.example.com/help.html" << true;
    QTest::newRow("https with query") << "https://example.com/a?b=c d" << true;
    QTest::newRow("upper-case scheme") << "HTTP://example.com" << true;
    QTest::newRow("mailto") << "mailto:someone@example.com?subject=Old version in DB" << true;
    QTest::newRow("blank around") << "  https://example.com  " << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("relative") << "help/index.html" << false;
    QTest::newRow("local path") << "/usr/bin/xterm" << false;
    QTest::newRow("ftp") << "ftp://example.com/file" << false;
    // A scheme alone is not enough: http needs a host and mailto needs an address.
    QTest::newRow("http without host") << "http:///etc/passwd" << false;
    QTest::newRow("empty mailto") << "mailto:" << false;
    QTest::newRow("empty") << "" << false;
}

void TestShell::opensOnlyWebAndMailAddresses()
{
    QFETCH(QString, address);
    QFETCH(bool, opened);
    QList<QUrl> seen;
    // The fake records each URL instead of launching anything, and reports success.
    kv::setUrlOpener([&seen](const QUrl &url) {
        seen << url;
        return true;
    });
    // isOpenableUrl and openUrl must agree; the opener is called once for an accepted address and
    // never for a refused one.
    QCOMPARE(kv::isOpenableUrl(address), opened);
    QCOMPARE(kv::openUrl(address), opened);
    QCOMPARE(seen.size(), opened ? 1 : 0);
    // The opener receives the address trimmed of surrounding blanks, as the blank-around row
    // shows.
    if (opened)
        QCOMPARE(seen.at(0), QUrl(address.trimmed()));
}

void TestShell::reportsAnOpenerThatFailed()
{
    kv::setUrlOpener([](const QUrl &) { return false; });
    // openUrl passes back the opener's failure even though the address itself was acceptable.
    QVERIFY(!kv::openUrl("https://example.com"));
}

void TestShell::givesTheTemporaryFolderWithATrailingSeparator()
{
    QTemporaryDir dir;
    const QByteArray saved = qgetenv("TMPDIR");
    // Pointing TMPDIR at a fresh folder gives TempPath a known expected value.
    qputenv("TMPDIR", dir.path().toLocal8Bit());
    const QString temp = kv::TempPath();
    // The old value goes back before the comparison, because a failing QCOMPARE returns at once
    // and would leave TMPDIR pointing at a folder about to be removed.
    qputenv("TMPDIR", saved);
    QCOMPARE(temp, dir.path() + u'/');
}

QTEST_GUILESS_MAIN(TestShell)
#include "tst_shell.moc"
