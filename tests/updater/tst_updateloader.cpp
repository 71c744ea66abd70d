// The update loader: the built program run in a program folder of its own,
// and its run called directly where the test sets its limits.
#include "loader/loaderrun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace kv;

namespace {

// Gives "<missing>" for a file that cannot be opened, so a failed comparison prints a telling
// value rather than an empty array.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Truncates any existing file; a failing QVERIFY or QCOMPARE here only returns from this helper,
// while the failure is still recorded for the running test.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// A program folder with the built loader and a stand-in "Kelvane" that
// notes that it was started.
class ProgramFolder {
public:
    // Removed with its contents when the ProgramFolder goes out of scope.
    QTemporaryDir dir;
    // Path with a trailing slash so file names can be appended directly; it must stay declared
    // after dir, because members are initialized in declaration order.
    QString app = dir.path() + '/';

    // Copies the built loader, whose path KV_LOADER gives, in as "Loader", and writes an
    // owner-executable shell script as the main program; when run, the script creates "started" in
    // its own folder.
    ProgramFolder()
    {
        QVERIFY(QFile::copy(QStringLiteral(KV_LOADER), app + "Loader"));
        writeFile(app + "Kelvane", "#!/bin/sh\necho started > \"$(dirname \"$0\")/started\"\n");
        QVERIFY(QFile::setPermissions(app + "Kelvane", QFile::permissions(app + "Kelvane") | QFileDevice::ExeOwner));
    }

    // Polls for up to 10 seconds, since the program is started by the loader and may appear only
    // after the loader has returned.
    bool kelvaneStarted() const
    {
        return QTest::qWaitFor([&] { return QFileInfo::exists(app + "started"); }, 10'000);
    }

    // Latin-1 text of the loader's log, or "<missing>" when no log was written.
    QString log() const { return QString::fromLatin1(readFile(app + "Update.log")); }

    // "Kelvane.dat" with its new version waiting in "$Kelvane.dat".
    void listReplacement()
    {
        writeFile(app + "Kelvane.dat", "old");
        writeFile(app + "$Kelvane.dat", "new");
        // A "$" entry names the waiting new file; once applied, "Kelvane.dat" must hold "new".
        writeFile(app + "Loader.lst", "$Kelvane.dat\r\n");
    }
};

// A live process standing in for the ending main program.
void startStandIn(QProcess &process)
{
    // A ten-minute sleep yields a process id that stays alive until the test kills it.
    process.start("sleep", {"600"});
    QVERIFY(process.waitForStarted());
}

} // namespace

class TestUpdateLoader : public QObject {
    Q_OBJECT

private slots:
    // Runs the built loader with no process to wait for. The list mixes CR LF, LF and lone CR
    // endings and an empty line, names an absent "*" target and a plain name without a prefix, and
    // holds three entries the loader must skip and log.
    void appliesTheListAndStartsKelvane()
    {
        ProgramFolder p;
        QDir().mkpath(p.app + "data");
        writeFile(p.app + "data/notile.jpg", "old");
        // A file whose name literally contains a backslash sits beside the "$data" folder; the
        // entry must still take the folder's "NOTILE.JPG", though it differs in case, and move it
        // onto "data/notile.jpg".
        writeFile(p.app + "$data\\NoTile.jpg", "unsafe");
        QDir().mkpath(p.app + "$data");
        writeFile(p.app + "$data/NOTILE.JPG", "new");
        writeFile(p.app + "gone.txt", "gone");
        writeFile(p.app + "kept.txt", "kept");
        writeFile(p.app + "Loader.lst", "$data\\NoTile.jpg\r\n*gone.txt\r\n\r\n*absent.txt\nkept.txt\r$../x\r\n*Loader\r\n"
                                        "$kept.txt\r\n");

        QProcess loader;
        loader.start(p.app + "Loader", {});
        QVERIFY(loader.waitForFinished(30'000));
        QCOMPARE(loader.exitCode(), 0);

        // The new file replaced the old one found without regard to case, and its source under
        // "$data" is gone.
        QCOMPARE(readFile(p.app + "data/notile.jpg"), QByteArray("new"));
        QVERIFY(!QFileInfo::exists(p.app + "$data/NOTILE.JPG"));
        QVERIFY(!QFileInfo::exists(p.app + "gone.txt"));
        // A line with neither "$" nor "*" leaves its file untouched.
        QCOMPARE(readFile(p.app + "kept.txt"), QByteArray("kept"));
        QVERIFY(QFileInfo::exists(p.app + "Loader"));
        // The list itself is removed once applied.
        QVERIFY(!QFileInfo::exists(p.app + "Loader.lst"));
        QVERIFY(p.kelvaneStarted());
        const QString log = p.log();
        QVERIFY2(log.contains("Loader skipped the entry \"$../x\": unsafe file name."), qPrintable(log));
        QVERIFY2(log.contains("Loader skipped the entry \"*Loader\": it names the loader itself."), qPrintable(log));
        QVERIFY2(log.contains("Loader skipped the entry \"$kept.txt\": its new file is missing."), qPrintable(log));
    }

    // Given a live process id, the loader must wait: after one second it has not changed the file,
    // removed the list or started the program.
    void touchesNothingUntilKelvaneHasEnded()
    {
        ProgramFolder p;
        p.listReplacement();
        QProcess kelvane;
        startStandIn(kelvane);

        QProcess loader;
        loader.start(p.app + "Loader", {QString::number(kelvane.processId())});
        QVERIFY(loader.waitForStarted());
        QVERIFY(!loader.waitForFinished(1000));
        QCOMPARE(readFile(p.app + "Kelvane.dat"), QByteArray("old"));
        QVERIFY(QFileInfo::exists(p.app + "Loader.lst"));
        QVERIFY(!QFileInfo::exists(p.app + "started"));

        kelvane.kill();
        QVERIFY(kelvane.waitForFinished());
        QVERIFY(loader.waitForFinished(30'000));
        QCOMPARE(readFile(p.app + "Kelvane.dat"), QByteArray("new"));
        QVERIFY(p.kelvaneStarted());
    }

    void changesAndStartsNothingWhenKelvaneDoesNotEnd()
    {
        ProgramFolder p;
        p.listReplacement();
        QProcess kelvane;
        startStandIn(kelvane);

        // RunLoader is called in-process so the wait limit can be cut to 200 ms; a return of 1 is
        // expected when the waited-for process outlives that limit.
        LoaderOptions options;
        options.ProgramFolder = p.app;
        options.WaitForPid = kelvane.processId();
        options.WaitLimitMs = 200;
        QCOMPARE(RunLoader(options), 1);
        kelvane.kill();
        kelvane.waitForFinished();

        QCOMPARE(readFile(p.app + "Kelvane.dat"), QByteArray("old"));
        QVERIFY(QFileInfo::exists(p.app + "Loader.lst"));
        // Waits half a second to show the program is not started later either.
        QVERIFY(!QTest::qWaitFor([&] { return QFileInfo::exists(p.app + "started"); }, 500));
        QVERIFY2(p.log().contains("did not end; nothing was changed or started."), qPrintable(p.log()));
    }

    void anUnreadableListStillStartsKelvane()
    {
        ProgramFolder p;
        // A folder named "Loader.lst" makes the list unreadable; the run still returns 0, starts
        // the program and logs the list's name.
        QDir().mkpath(p.app + "Loader.lst");
        LoaderOptions options;
        options.ProgramFolder = p.app;
        QCOMPARE(RunLoader(options), 0);
        QVERIFY(p.kelvaneStarted());
        QVERIFY2(p.log().contains("Loader.lst"), qPrintable(p.log()));
    }

    void givesAnEntryUpAfterItsTime()
    {
        ProgramFolder p;
        // A folder with content stands in for an entry whose deletion keeps failing; the short
        // EntryLimitMs and RetryPauseMs end the retries quickly, after which the folder remains,
        // the give-up is logged and the program still starts.
        QDir().mkpath(p.app + "busy/inner");
        writeFile(p.app + "Loader.lst", "*busy\r\n");
        LoaderOptions options;
        options.ProgramFolder = p.app;
        options.EntryLimitMs = 300;
        options.RetryPauseMs = 50;
        QCOMPARE(RunLoader(options), 0);
        QVERIFY(QFileInfo(p.app + "busy").isDir());
        QVERIFY2(p.log().contains("Loader gave up deleting busy: "), qPrintable(p.log()));
        QVERIFY(p.kelvaneStarted());
    }

    // Rows show that no argument is accepted, one argument must be a non-zero process id that
    // becomes WaitForPid, and a word, zero or two arguments are refused.
    void refusesABadCommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("pid");
        QTest::newRow("none") << QStringList() << true << qint64(0);
        QTest::newRow("a process id") << QStringList{"4242"} << true << qint64(4242);
        QTest::newRow("a word") << QStringList{"abc"} << false << qint64(0);
        QTest::newRow("zero") << QStringList{"0"} << false << qint64(0);
        QTest::newRow("two") << QStringList{"1", "2"} << false << qint64(0);
    }

    void refusesABadCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, ok);
        QFETCH(qint64, pid);
        LoaderOptions options;
        QCOMPARE(ParseLoaderArguments(arguments, options), ok);
        // WaitForPid is checked only on success; after a refusal its value is not compared.
        if (ok)
            QCOMPARE(options.WaitForPid, pid);
    }
};

QTEST_GUILESS_MAIN(TestUpdateLoader)
#include "tst_updateloader.moc"
