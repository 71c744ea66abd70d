/*
 * Checks the debug log: DebugStart either creates Debug.txt in the given folder or does nothing,
 * depending on its flag. DebugWrite adds lines, DebugStop writes a closing line and closes the
 * file, and DebugIsOpen reports whether it is open. The log is module-wide state shared by every
 * slot, so cleanup stops it after each one. The helpers read the file back as raw bytes and split
 * it on CR LF. isFramingLine checks the dated start and stop lines.
 */
#include "core/debuglog.h"
#include "platform/fileerror.h"
#include "tests/support/failingdisk.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <stdexcept>

using namespace kv;

namespace {

QString logPath(const QTemporaryDir &dir)
{
    return dir.filePath(QStringLiteral("Debug.txt"));
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A missing or unopenable file reads as an empty array, so the content checks fail instead of
    // erroring.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList logLines(const QTemporaryDir &dir)
{
    const QByteArray raw = readAll(logPath(dir));
    // The whole log must end in CR LF; otherwise one sentinel line is returned, so the count and
    // content checks fail with a readable value.
    if (!raw.endsWith("\r\n"))
        return {QStringLiteral("<log does not end with CR LF>")};
    // Dropping the final CR LF before splitting keeps split from adding an empty last element,
    // e.g. "a\r\nb\r\n" gives ["a", "b"]; Latin-1 maps each byte to one character.
    QStringList lines = QString::fromLatin1(raw.chopped(2)).split(QStringLiteral("\r\n"));
    return lines;
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        qFatal("cannot write fixture");
}

// A framing line: prefix, today's (or, just past midnight, yesterday's) long date, " - ", HH:mm:ss.
bool isFramingLine(const QString &line, const QString &prefix)
{
    // Matches the last 11 characters, " - HH:mm:ss", with hours limited to 00 to 23.
    static const QRegularExpression time(QStringLiteral(" - ([01]\\d|2[0-3]):[0-5]\\d:[0-5]\\d$"));
    if (!line.startsWith(prefix) || !time.match(line).hasMatch())
        return false;
    // The date lies between the prefix and those 11 characters, e.g. a 17-character prefix on a
    // 50-character line gives mid(17, 22).
    const QString date = line.mid(prefix.size(), line.size() - prefix.size() - 11);
    const QDate today = QDate::currentDate();
    // Yesterday is accepted so a line written just before midnight still matches when checked just
    // after; both use the system locale's long format.
    return date == QLocale::system().toString(today, QLocale::LongFormat)
        || date == QLocale::system().toString(today.addDays(-1), QLocale::LongFormat);
}

} // namespace

class TestDebugLog : public QObject {
    Q_OBJECT

private slots:
    // Stopping after every slot keeps a log left open by a failed test from reaching the next one.
    void cleanup() { DebugStop(); }

    void writesNothingWhileOff()
    {
        QTemporaryDir dir;

        DebugStart(dir.path(), false);
        DebugWrite(QStringLiteral("Opened L&O Files..."));
        DebugStop();

        QVERIFY(!DebugIsOpen());
        // With the flag off, no file is created at all.
        QVERIFY(!QFile::exists(logPath(dir)));
    }

    void leavesAnOldLogAloneWhileOff()
    {
        QTemporaryDir dir;
        writeFile(logPath(dir), "from an earlier run\r\n");

        DebugStart(dir.path(), false);
        DebugWrite(QStringLiteral("line"));
        DebugStop();

        // Off also means an existing log is neither truncated nor appended to.
        QCOMPARE(readAll(logPath(dir)), QByteArray("from an earlier run\r\n"));
    }

    void writesFramedLinesEndedByCrLf()
    {
        QTemporaryDir dir;

        DebugStart(dir.path(), true);
        QVERIFY(DebugIsOpen());
        DebugWrite(QStringLiteral("Opened L&O Files..."));
        DebugWrite(QStringLiteral("MapWidth is 256"));
        DebugStop();

        const QStringList lines = logLines(dir);
        // The two written lines plus the start and stop lines.
        QCOMPARE(lines.size(), 4);
        QVERIFY2(isFramingLine(lines[0], QStringLiteral("Debug Started at ")), qPrintable(lines[0]));
        QCOMPARE(lines[1], QStringLiteral("Opened L&O Files..."));
        QCOMPARE(lines[2], QStringLiteral("MapWidth is 256"));
        QVERIFY2(isFramingLine(lines[3], QStringLiteral("Debug Terminated at ")), qPrintable(lines[3]));
    }

    void writesEachLineAtOnceInTheFileNameEncoding()
    {
        QTemporaryDir dir;
        DebugStart(dir.path(), true);

        const QString line = QStringLiteral("LFilename to open: /home/maker/Театр/café.l2");
        DebugWrite(line);

        // Checked without stopping, so the bytes must already be on disk, encoded the way
        // QFile::encodeName encodes paths.
        QVERIFY(readAll(logPath(dir)).endsWith(QFile::encodeName(line) + "\r\n"));
    }

    void reportsALineThatCannotBeWrittenAndClosesTheLog()
    {
        QTemporaryDir dir;
        // Runs in a child limited to 300-byte files, so the 400-character line cannot fit; the
        // child turns a log still open after the failure into a different exception.
        const test::ChildOutcome outcome = test::runWithFileSizeLimit(300, [&] {
            DebugStart(dir.path(), true);
            try {
                DebugWrite(QString(400, u'x'));
            } catch (const FileError &) {
                if (DebugIsOpen())
                    throw std::logic_error("the log stayed open");
                throw;
            }
        });
        QCOMPARE(outcome.kind, test::ChildOutcome::ThrewFileError);
        // The message must name the log in native separators and carry the system's text for the
        // failure.
        QVERIFY2(outcome.message.contains(QDir::toNativeSeparators(logPath(dir))), qPrintable(outcome.message));
        QVERIFY2(outcome.message.contains(QStringLiteral("File too large")), qPrintable(outcome.message));
    }

    void replacesTheLogOfAnEarlierRun()
    {
        QTemporaryDir dir;
        // 5000 bytes from an earlier run must be replaced, not appended to.
        writeFile(logPath(dir), QByteArray(5000, 'x'));

        DebugStart(dir.path(), true);
        DebugStop();

        const QStringList lines = logLines(dir);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].startsWith(QStringLiteral("Debug Started at ")));
    }

    void stopClosesTheLogAndLaterLinesAreDropped()
    {
        QTemporaryDir dir;
        DebugStart(dir.path(), true);
        DebugStop();
        const QByteArray closed = readAll(logPath(dir));

        // Writing and stopping after a stop must leave the file byte for byte unchanged.
        DebugWrite(QStringLiteral("after the exit"));
        DebugStop();

        QVERIFY(!DebugIsOpen());
        QCOMPARE(readAll(logPath(dir)), closed);
    }

    void aRetriedStartKeepsTheOpenLogGoing()
    {
        QTemporaryDir dir;
        DebugStart(dir.path(), true);
        DebugWrite(QStringLiteral("first attempt"));

        // A second start while open does not truncate; it adds another start line to the same
        // file, and only one stop line follows.
        DebugStart(dir.path(), true);
        DebugWrite(QStringLiteral("second attempt"));
        DebugStop();

        const QStringList lines = logLines(dir);
        QCOMPARE(lines.size(), 5);
        QVERIFY(lines[0].startsWith(QStringLiteral("Debug Started at ")));
        QCOMPARE(lines[1], QStringLiteral("first attempt"));
        QVERIFY(lines[2].startsWith(QStringLiteral("Debug Started at ")));
        QCOMPARE(lines[3], QStringLiteral("second attempt"));
        QVERIFY(lines[4].startsWith(QStringLiteral("Debug Terminated at ")));
    }

    void aLogThatCannotBeCreatedFailsTheStart()
    {
        QTemporaryDir dir;
        const QString missingFolder = dir.filePath(QStringLiteral("no such folder"));

        try {
            DebugStart(missingFolder, true);
            QFAIL("the log started in a missing folder");
        } catch (const FileError &e) {
            // The error must name the log file.
            QVERIFY2(e.message().contains(QStringLiteral("Debug.txt")), qPrintable(e.message()));
        }
        QVERIFY(!DebugIsOpen());
        // Writing to and stopping a log that never opened must be quietly dropped.
        DebugWrite(QStringLiteral("dropped"));
        DebugStop();

        DebugStart(dir.path(), true); // a retry in a usable folder works
        QVERIFY(DebugIsOpen());
    }
};

QTEST_GUILESS_MAIN(TestDebugLog)
#include "tst_debuglog.moc"
