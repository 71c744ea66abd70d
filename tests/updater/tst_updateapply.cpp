// Applying a downloaded update to a program folder: real archives made with
// 7z, real files, the failures injected at the file steps.
#include "core/programstate.h"
#include "platform/fileerror.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "tests/support/dialogscript.h"
#include "tests/support/failingdisk.h"
#include "updater/applyupdate.h"
#include "updater/updatefolder.h"
#include "updater/updatetransaction.h"
#include "updater/versionpage.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace kv;
using namespace kv::modUpdate;

namespace {

// Mode 0644; kExecutable adds execute for all, giving 0755.
constexpr QFileDevice::Permissions kPlain = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                          | QFileDevice::ReadOther;
constexpr QFileDevice::Permissions kExecutable = kPlain | QFileDevice::ExeOwner | QFileDevice::ExeGroup
                                               | QFileDevice::ExeOther;

// These texts are compared verbatim with what the update shows.
const QString kCorrupted = QStringLiteral("Download Files Corrupted... Update is cancelled...");
const QString kPatchFailed = QStringLiteral("The patch failed to apply, propaby due to a bad download. Try again...");
const QString kUndone = QStringLiteral("The update could not be applied and was undone: ");
// File name of the unfinished-update record that the update keeps in the update folder.
const QString kRecord = QString::fromLatin1(kUnfinishedUpdateName);

// The program ending in the middle of an update: nothing below it runs.
struct CutShort {
};

// Upper-case hex, the only form the update accepts: a lower-case digest is refused as an MD5
// error.
QString md5(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()).toUpper();
}

// A missing file reads as "<missing>", so it never compares equal to an empty file.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Parent folders are made first, and permissions are set after writing so that read-only modes
// still allow the write; a failed QVERIFY here only leaves this helper, while the test is still
// marked failed.
void writeFile(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions = kPlain)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
    file.close();
    QVERIFY(file.setPermissions(permissions));
}

struct PackedFile {
    PackedFile(const QString &n, const QByteArray &b, const QString &link = {}) : name(n), bytes(b), linkTo(link) {}
    QString name;
    QByteArray bytes;
    // When set, a symbolic link to linkTo is packed in place of bytes.
    QString linkTo; // packed as a link (7z -snl) when set
};

// Records what the update asks of the windows.
class WindowsRecorder : public UpdateWindows {
public:
    // Times HideDownloadWindow was called, and every path passed to ShowTextFile, in order.
    int hidden = 0;
    QStringList shown;
    void HideDownloadWindow() override { ++hidden; }
    void ShowTextFile(const QString &path) override { shown << path; }
};

// A program folder (with a blank in its path) holding an update folder,
// set as the program's, with a registry in memory.
class ProgramFolder {
public:
    QTemporaryDir dir;
    QString app;
    QString update;
    MemoryRegistry registry;

    // The program path contains a blank so that path quoting is exercised; state is reset before
    // AppPath and UpdateFolder are set.
    ProgramFolder()
    {
        app = dir.filePath("Kelvane program") + '/';
        update = app + "UpdateTemp/";
        QDir().mkpath(update);
        resetState();
        state().AppPath = app;
        state().UpdateFolder = update;
        setRegistry(&registry);
    }
    // Unhooks the registry and the file-step hook so that neither outlives this folder into the
    // next test or loop turn.
    ~ProgramFolder()
    {
        setRegistry(nullptr);
        setFileStepHook({});
    }

    // update.7z in the update folder, with update.lst when list is not null.
    void pack(const QList<PackedFile> &files, const QByteArray &list)
    {
        // The staging folder is rebuilt on every call, so files from an earlier pack never end up
        // in the archive.
        const QString staging = dir.filePath("staging");
        QDir(staging).removeRecursively();
        QDir().mkpath(staging);
        QStringList names;
        for (const PackedFile &f : files) {
            if (f.linkTo.isEmpty())
                writeFile(staging + '/' + f.name, f.bytes);
            else
                QVERIFY(QFile::link(f.linkTo, staging + '/' + f.name));
            names << f.name;
        }
        // A null list means no update.lst at all; an empty, non-null list would still pack an
        // empty file.
        if (!list.isNull()) {
            writeFile(staging + "/update.lst", list);
            names << "update.lst";
        }
        // 7z "a" adds to the archive, "-bd" turns off the progress indicator, "-snl" stores links
        // as links, and "--" ends the switches; running in the staging folder keeps the names in
        // the archive relative.
        const ProcessResult made = runHidden("7z", QStringList{"a", "-bd", "-snl", update + "update.7z", "--"} + names,
                                             staging);
        QVERIFY2(made.ok(), made.output.constData());
    }


    // Every entry but "Update.log" and the update folder: name, kind,
    // permissions and digest.
    QStringList snapshot() const
    {
        // Each line is name, kind (link target, "dir" or MD5), permissions in hex and size;
        // sorting makes the list independent of walk order, so before and after snapshots compare
        // directly.
        QStringList out;
        QDirIterator it(app, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = QDir(app).relativeFilePath(path);
            if (name == "Update.log" || name == "UpdateTemp" || name.startsWith("UpdateTemp/"))
                continue;
            const QFileInfo info(path);
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(name, info.isSymLink() ? "link:" + info.symLinkTarget() : info.isDir() ? "dir" : md5(readFile(path)))
                       .arg(int(info.permissions()), 0, 16)
                       .arg(info.size());
        }
        out.sort();
        return out;
    }

    QString log() const { return QString::fromLatin1(readFile(app + "Update.log")); }
    // nullopt when the Version value was never written.
    std::optional<QString> versionValue() { return registry.readValue(kLocalMachine, kOwnKey, "Version"); }
};

} // namespace

class TestUpdateApply : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test: a minor update (kind 2) to v2.0.0; the major-update tests set the
    // kind to 1 themselves.
    void init()
    {
        updateChoice() = UpdateChoice{2, QStringLiteral("v2.0.0")};
    }

    // The list uses each command once: a lower-case COPY name and blanks around '*' are both
    // accepted, MSGYN answered No skips the next command (never.txt), README shows new.dat, and
    // deleting a missing file is deferred to Loader.lst as "*missing.txt". The eight lines give
    // "Read 8 entries".
    void aMinorUpdateReplacesFilesAndHandsOverToTheLoader()
    {
        ProgramFolder p;
        writeFile(p.app + "Kelvane", "#!/bin/sh\necho 1.0.0\n", kExecutable);
        writeFile(p.app + "Loader", "loader", kExecutable);
        writeFile(p.app + "gone.txt", "gone");
        const QByteArray kelvane = "#!/bin/sh\necho 2.0.0\n";
        const QString msg = QStringLiteral("Read <a href=\"file:///etc\">this</a> & go on");
        p.pack({{"Kelvane", kelvane}, {"new.dat", "new"}, {"never.txt", "never"}},
               QStringLiteral("COPY*kelvane*%1\r\nCOPY * new.dat * %2\r\nMSG*%3\r\nMSGYN*Skip the next line?\r\n"
                              "COPY*never.txt*%4\r\nREADME*NEW.DAT\r\nDELETE*gone.txt\r\nDELETE*missing.txt\r\n")
                   .arg(md5(kelvane), md5("new"), msg, md5("never"))
                   .toLatin1());

        test::DialogScript script;
        // Answers, in order: the MSG box, the MSGYN box (No), and the final "finished" box.
        script.answerMessage(MsgAnswer::OK).answerMessage(MsgAnswer::No).answerMessage(MsgAnswer::OK);
        WindowsRecorder windows;
        const std::optional<UpdateExit> exit = ApplyUpdate("update.7z", windows);

        QVERIFY(exit);
        QCOMPARE(exit->Program, p.app + "Loader");
        // A minor update hands over to the loader and passes it the current process id.
        QCOMPARE(exit->Arguments, QStringList{QString::number(QCoreApplication::applicationPid())});
        QCOMPARE(readFile(p.app + "Kelvane"), kelvane);
        QVERIFY(QFileInfo(p.app + "Kelvane").permissions().testFlag(QFileDevice::ExeOwner));
        QCOMPARE(readFile(p.app + "new.dat"), QByteArray("new"));
        QVERIFY(!QFileInfo::exists(p.app + "never.txt"));
        QVERIFY(!QFileInfo::exists(p.app + "gone.txt"));
        QCOMPARE(readFile(p.app + "Loader.lst"), QByteArray("*missing.txt\r\n"));
        // The registry receives the version without its leading "v".
        QCOMPARE(p.versionValue(), std::optional<QString>("2.0.0"));

        QCOMPARE(windows.hidden, 1);
        QCOMPARE(windows.shown, QStringList{p.app + "new.dat"});
        QCOMPARE(script.calls().size(), 3);
        QCOMPARE(script.calls()[0].text, msg);
        QCOMPARE(script.calls()[0].title, QStringLiteral("Kelvane"));
        QCOMPARE(script.calls()[1].buttons, MsgButtons::YesNo);
        QCOMPARE(script.calls()[2].text, QStringLiteral("Minor update is finished. Program will restart."));
        QCOMPARE(script.calls()[2].title, QStringLiteral("Finished"));

        const QString log = p.log();
        for (const QString &line : {QStringLiteral("\r\n\r\nUpdate Started at "), QStringLiteral("Upgrading from v1.0.0 to v2.0.0\r\n"),
                                    QStringLiteral("> Read 8 entries from file list.\r\n"),
                                    QStringLiteral("> All files validated.\r\n"),
                                    "> Copied file " + p.app + "kelvane\r\n",
                                    QStringLiteral("> Answer was No, index was increased. Command COPY:  will not be executed\r\n"),
                                    "> File deleted " + p.app + "gone.txt\r\n",
                                    QStringLiteral("> missing.txt file was added for later delete.\r\n"),
                                    QStringLiteral("> Registry key HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvane\\Version set to 2.0.0\r\n"),
                                    QStringLiteral("> Minor Update detected, Closing and starting with the loader.\r\n")})
            QVERIFY2(log.contains(line), qPrintable(line + "\n---\n" + log));
    }

    // The replaced file must keep the old file's mode bits exactly, including read-only and
    // owner-only modes.
    void aReplacedFileKeepsItsExactMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("read-only") << 0444;
        QTest::newRow("owner only") << 0600;
        QTest::newRow("group may read") << 0640;
        QTest::newRow("executable") << 0755;
    }

    void aReplacedFileKeepsItsExactMode()
    {
        QFETCH(int, mode);
        ProgramFolder p;
        writeFile(p.app + "a.dat", "old");
        // chmod is used directly because writeFile would set kPlain.
        QCOMPARE(::chmod(QFile::encodeName(p.app + "a.dat").constData(), mode_t(mode)), 0);
        p.pack({{"a.dat", "new"}}, QStringLiteral("COPY*a.dat*%1\n").arg(md5("new")).toLatin1());
        test::DialogScript script;
        script.answerMessage(MsgAnswer::OK);
        WindowsRecorder windows;
        QVERIFY(ApplyUpdate("update.7z", windows));
        QCOMPARE(readFile(p.app + "a.dat"), QByteArray("new"));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(p.app + "a.dat").constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), mode);
    }

    // The old Loader.lst holds an entry, but this update defers no deletion, so the file must be
    // removed instead of kept.
    void anOldLoaderListGoesWhenNothingIsDeferred()
    {
        ProgramFolder p;
        writeFile(p.app + "Loader.lst", "$Kelvane\r\n");
        p.pack({{"a.txt", "new"}}, QStringLiteral("COPY*a.txt*%1\n").arg(md5("new")).toLatin1());
        test::DialogScript script;
        script.answerMessage(MsgAnswer::OK);
        WindowsRecorder windows;
        QVERIFY(ApplyUpdate("update.7z", windows));
        QVERIFY(!QFileInfo::exists(p.app + "Loader.lst"));
        QCOMPARE(readFile(p.app + "a.txt"), QByteArray("new"));
    }

    // The list's {md5} and {lower} are filled in with the digest of "new". Most rows are refused
    // while the list is checked, before any file changes. The last row copies and deletes first,
    // then fails at README and undoes both.
    void faultsLeaveTheProgramFolderAsItWas_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("withLink");
        QTest::addColumn<bool>("corruptArchive");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("logLine");

        QTest::newRow("a parent folder in a name")
            << "COPY*old.dat*{md5}\nCOPY*..\\old.dat*{md5}" << false << false << kCorrupted << "Error."
            << "Unsafe file name at filenumber 2.";
        QTest::newRow("an absolute name") << "DELETE*/etc/hostname" << false << false << kCorrupted << "Error."
                                          << "Unsafe file name at filenumber 1.";
        QTest::newRow("a link") << "COPY*old.dat*{md5}\nCOPY*link.txt*{md5}" << true << false << kPatchFailed << "Error"
                                << "The update's file link.txt is not a plain file.";
        QTest::newRow("a wrong digest") << "COPY*old.dat*0CC175B9C0F1B6A831C399E269772661" << false << false << kCorrupted
                                        << "Error." << "Error MD5 hash at filenumber 1.";
        QTest::newRow("a digest in small letters") << "MSG*x\nCOPY*old.dat*{lower}" << false << false << kCorrupted
                                                   << "Error." << "Error MD5 hash at filenumber 2.";
        QTest::newRow("a file missing from the archive") << "COPY*other.dat*{md5}" << false << false << kCorrupted
                                                         << "Error." << "Error MD5 hash at filenumber 1.";
        QTest::newRow("a COPY without its digest") << "COPY*old.dat" << false << false << kCorrupted << "Error."
                                                   << "the COPY entry has no digest";
        QTest::newRow("a corrupt archive") << "COPY*old.dat*{md5}" << false << true << kPatchFailed << "Error"
                                           << "The archive could not be extracted";
        QTest::newRow("no update.lst") << QString() << false << false << kPatchFailed << "Error"
                                       << "Could not find update.lst. Aborting...";
        QTest::newRow("a read-me that is not there, after a copy")
            << "COPY*old.dat*{md5}\nDELETE*gone.txt\nREADME*nothing.txt" << false << false
            << kUndone + "The file \"{app}nothing.txt\" to show does not exist." << "Error" << "The update was undone.";
    }

    void faultsLeaveTheProgramFolderAsItWas()
    {
        QFETCH(QString, list);
        QFETCH(bool, withLink);
        QFETCH(bool, corruptArchive);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(QString, logLine);

        ProgramFolder p;
        writeFile(p.app + "Kelvane", "#!/bin/sh\necho 1.0.0\n", kExecutable);
        writeFile(p.app + "old.dat", "old");
        writeFile(p.app + "gone.txt", "gone");
        QList<PackedFile> files{{"old.dat", "new"}};
        if (withLink)
            files.append(PackedFile("link.txt", {}, "old.dat"));
        // "{lower}" takes the same digest in small letters, which the update refuses.
        list.replace("{md5}", md5("new")).replace("{lower}", md5("new").toLower());
        p.pack(files, list.isNull() ? QByteArray() : list.toLatin1());
        // Overwrites the packed archive with a short byte string that is not a whole archive, so
        // extraction fails after packing.
        if (corruptArchive)
            writeFile(p.update + "update.7z", "7z\xbc\xaf\x27\x1c garbage");
        const QStringList before = p.snapshot();

        test::DialogScript script;
        script.answerMessage(MsgAnswer::OK);
        WindowsRecorder windows;
        // Every row must fail, show exactly one critical box, leave the snapshot unchanged and
        // never write the version.
        QVERIFY(!ApplyUpdate("update.7z", windows));

        QCOMPARE(p.snapshot(), before);
        QCOMPARE(script.calls().size(), 1);
        QCOMPARE(script.calls()[0].text, message.replace("{app}", p.app));
        QCOMPARE(script.calls()[0].title, title);
        QCOMPARE(script.calls()[0].icon, MsgIcon::Critical);
        QVERIFY2(p.log().contains(logLine), qPrintable(p.log()));
        QCOMPARE(p.versionValue(), std::nullopt);
    }

    // The hook receives the running number of each file step and throws at the chosen one. The
    // loop raises the step until the update finishes: 3 steps for the program file, 2 for new.dat,
    // 1 for gone.txt and 2 for Loader.lst make 8, so step 9 injects nothing and the loop ends.
    void aFailureAtAnyFileStepUndoesEverything()
    {
        int step = 1;
        for (;; ++step) {
            ProgramFolder p;
            writeFile(p.app + "Kelvane", "#!/bin/sh\necho 1.0.0\n", kExecutable);
            writeFile(p.app + "gone.txt", "gone");
            writeFile(p.app + "Loader.lst", "*older\r\n");
            QVERIFY(p.registry.writeValue(kLocalMachine, kOwnKey, "Version", "1.0.0"));
            p.pack({{"Kelvane", "new"}, {"new.dat", "new"}},
                   QStringLiteral("COPY*Kelvane*%1\nCOPY*new.dat*%1\nDELETE*gone.txt\nDELETE*missing.txt\n")
                       .arg(md5("new"))
                       .toLatin1());
            const QStringList before = p.snapshot();
            setFileStepHook([step](int n) {
                if (n == step)
                    throw FileError(QStringLiteral("Injected failure at step %1.").arg(n));
            });

            test::DialogScript script;
            script.answerMessage(MsgAnswer::OK);
            WindowsRecorder windows;
            // Success means the chosen step exceeds the number of file steps: the update has run
            // to the end.
            if (ApplyUpdate("update.7z", windows)) {
                QCOMPARE(readFile(p.app + "Kelvane"), QByteArray("new"));
                break;
            }
            const QString where = QStringLiteral("failing step %1").arg(step);
            QVERIFY2(p.snapshot() == before, qPrintable(where + ":\n" + p.snapshot().join('\n')));
            QCOMPARE(script.calls().size(), 1);
            QCOMPARE(script.calls()[0].text, kUndone + QStringLiteral("Injected failure at step %1.").arg(step));
            QCOMPARE(script.calls()[0].title, QStringLiteral("Error"));
            // The version written before the update must survive every undo, and the record file
            // must be gone afterwards.
            QCOMPARE(p.versionValue(), std::optional<QString>("1.0.0"));
            QVERIFY2(p.log().contains("The update was undone."), qPrintable(where));
            QVERIFY2(!QFileInfo::exists(p.update + kRecord), qPrintable(where));
        }
        // Kelvane: new file, backup, rename; new.dat: new file, rename;
        // gone.txt: deletion; Loader.lst: backup, write.
        QCOMPARE(step, 9);
    }

    // CutShort is not a FileError, so the update does not catch it and stops as if the program had
    // ended; CleanUpdateFolderAtStart then plays the next start. data.txt is read-only so that
    // restoring such a file is covered. The steps are 3+3+2+1+2 = 11, so step 12 finishes.
    void anUpdateCutShortAtAnyStepIsUndoneAtTheNextStart()
    {
        int step = 1;
        for (;; ++step) {
            const QString where = QStringLiteral("cut short at step %1").arg(step);
            ProgramFolder p;
            writeFile(p.app + "Kelvane", "#!/bin/sh\necho 1.0.0\n", kExecutable);
            writeFile(p.app + "data.txt", "old data", QFileDevice::ReadOwner | QFileDevice::ReadGroup);
            writeFile(p.app + "gone.txt", "gone");
            writeFile(p.app + "Loader.lst", "*older\r\n");
            QVERIFY(p.registry.writeValue(kLocalMachine, kOwnKey, "Version", "1.0.0"));
            p.pack({{"Kelvane", "new"}, {"new.dat", "new"}, {"data.txt", "new"}},
                   QStringLiteral("COPY*Kelvane*%1\nCOPY*new.dat*%1\nCOPY*data.txt*%1\nDELETE*gone.txt\n"
                                  "DELETE*missing.txt\n")
                       .arg(md5("new"))
                       .toLatin1());
            const QStringList before = p.snapshot();
            setFileStepHook([step](int n) {
                if (n == step)
                    throw CutShort();
            });
            bool finished = false;
            {
                test::DialogScript script;
                script.answerMessage(MsgAnswer::OK);
                WindowsRecorder windows;
                try {
                    finished = ApplyUpdate("update.7z", windows).has_value();
                } catch (const CutShort &) {
                    script.dialogs().dropUnusedAnswers();
                }
            }
            if (finished)
                break;
            const bool recorded = QFileInfo::exists(p.update + kRecord);
            // A cut at the first file step leaves no record; every later cut must leave one.
            QVERIFY2(recorded == (step > 1), qPrintable(where));

            test::DialogScript script;
            if (recorded)
                script.answerMessage(MsgAnswer::OK);
            // With a record, the start-up clean-up undoes the update and shows one information
            // box; without one it shows no box. In both cases the update folder is removed.
            CleanUpdateFolderAtStart(p.app, p.update);

            QVERIFY2(p.snapshot() == before, qPrintable(where + ":\n" + p.snapshot().join('\n')));
            QCOMPARE(p.versionValue(), std::optional<QString>("1.0.0"));
            QVERIFY2(!QFileInfo::exists(p.update), qPrintable(where));
            if (!recorded)
                continue;
            QCOMPARE(script.calls()[0].title, QStringLiteral("Update undone"));
            QCOMPARE(script.calls()[0].icon, MsgIcon::Information);
            QVERIFY(script.calls()[0].text.contains("It has been undone"));
            QVERIFY2(p.log().contains("> An update that did not finish was found at the start and undone.\r\n"),
                     qPrintable(where));
        }
        // Kelvane and data.txt: new file, backup, rename; new.dat: new file,
        // rename; gone.txt: deletion; Loader.lst: backup, write.
        QCOMPARE(step, 12);
    }

    // Each record is refused: not a record at all, the wrong record kind, or a path that leaves
    // the program folder or the backup folder.
    void aRecordThatCannotBeUsedKeepsTheUpdateFolder_data()
    {
        QTest::addColumn<QByteArray>("record");
        const QByteArray start = "{\"record\": \"Kelvane update in progress\", \"steps\": [";
        QTest::newRow("not a record") << QByteArray("COPY*Kelvane*0123");
        QTest::newRow("another kind") << QByteArray("{\"record\": \"something\", \"steps\": []}");
        QTest::newRow("a file outside the program folder")
            << start + "{\"restore\": \"../outside.txt\", \"from\": \"Backup/1-outside.txt\"}]}";
        QTest::newRow("a backup outside its folder")
            << start + "{\"restore\": \"a.txt\", \"from\": \"Backup/../../outside.txt\"}]}";
        QTest::newRow("a removal outside the program folder") << start + "{\"remove\": \"/tmp/outside.txt\"}]}";
    }

    // A refused record is neither replayed nor deleted: the program folder, the file outside it
    // and the record stay as they were, and an error box says the record cannot be used.
    void aRecordThatCannotBeUsedKeepsTheUpdateFolder()
    {
        QFETCH(QByteArray, record);
        ProgramFolder p;
        const QString outside = p.dir.filePath("outside.txt");
        writeFile(outside, "outside");
        writeFile(p.app + "a.txt", "a");
        writeFile(p.update + "Backup/1-outside.txt", "backup");
        writeFile(p.update + kRecord, record);
        const QStringList before = p.snapshot();

        test::DialogScript script;
        script.answerMessage(MsgAnswer::OK);
        CleanUpdateFolderAtStart(p.app, p.update);

        QCOMPARE(p.snapshot(), before);
        QCOMPARE(readFile(outside), QByteArray("outside"));
        QCOMPARE(readFile(p.update + kRecord), record);
        QCOMPARE(script.calls()[0].title, QStringLiteral("Error"));
        QVERIFY2(script.calls()[0].text.contains("cannot be used"), qPrintable(script.calls()[0].text));
        QVERIFY(p.log().contains("could not be undone completely"));
    }

    // The archive packs a record that would remove a.txt, but the list's digest is wrong, so
    // nothing is taken from the archive into the update folder and the start-up clean-up finds no
    // record, shows no box and removes the folder.
    void anArchiveCannotBringARecordOfItsOwn()
    {
        ProgramFolder p;
        writeFile(p.app + "a.txt", "old");
        // Refused for its digest: nothing of the update runs.
        p.pack({{"a.txt", "new"}, {kRecord, "{\"record\": \"Kelvane update in progress\", \"steps\": "
                                            "[{\"remove\": \"a.txt\"}]}"}},
               QStringLiteral("COPY*a.txt*%1\n").arg(md5("other")).toLatin1());
        test::DialogScript script;
        script.answerMessage(MsgAnswer::OK);
        WindowsRecorder windows;
        QVERIFY(!ApplyUpdate("update.7z", windows));
        QCOMPARE(script.calls()[0].text, kCorrupted);
        QVERIFY(!QFileInfo::exists(p.update + kRecord));

        CleanUpdateFolderAtStart(p.app, p.update); // and no box
        QCOMPARE(readFile(p.app + "a.txt"), QByteArray("old"));
        QVERIFY(!QFileInfo::exists(p.update));
    }

    // A major update asks for confirmation (Yes), then for a folder where the program's files and
    // the log are saved, and hands over to the packed installer made executable in the update
    // folder; the DELETE is not run, so the program folder stays as it was.
    void aMajorUpdateStartsItsInstallerAfterTheBackup()
    {
        ProgramFolder p;
        updateChoice().UpdateKind = 1;
        writeFile(p.app + "KV.ini", "[SYSTEM]\r\n");
        const QByteArray setup = "#!/bin/sh\necho installing\n";
        p.pack({{"setup.sh", setup}}, QStringLiteral("COPY*setup.sh*%1\nDELETE*KV.ini\n").arg(md5(setup)).toLatin1());
        const QStringList before = p.snapshot();
        const QString saved = p.dir.filePath("saved");
        QDir().mkpath(saved);

        test::DialogScript script;
        script.answerMessage(MsgAnswer::Yes).answerFolder(saved);
        WindowsRecorder windows;
        const std::optional<UpdateExit> exit = ApplyUpdate("update.7z", windows);

        QVERIFY(exit);
        QCOMPARE(exit->Program, p.update + "setup.sh");
        QVERIFY(exit->Arguments.isEmpty());
        QVERIFY(QFileInfo(exit->Program).permissions().testFlag(QFileDevice::ExeOwner));
        QCOMPARE(script.calls()[0].title, QStringLiteral("Attention"));
        QCOMPARE(script.calls()[1].title, QStringLiteral("Select folder to save files."));
        QCOMPARE(readFile(saved + "/KV.ini"), QByteArray("[SYSTEM]\r\n"));
        QVERIFY(readFile(saved + "/Update.log").contains("Major Update detected, Closing"));
        QCOMPARE(windows.hidden, 1);
        QCOMPARE(p.snapshot(), before);
    }

    // A major update whose archive holds no installer is refused with a box before anything else
    // runs.
    void aMajorUpdateWithoutAnInstallerIsRefused()
    {
        ProgramFolder p;
        updateChoice().UpdateKind = 1;
        p.pack({}, "MSG*hello\n");
        test::DialogScript script;
        script.answerMessage(MsgAnswer::OK);
        WindowsRecorder windows;
        QVERIFY(!ApplyUpdate("update.7z", windows));
        QCOMPARE(script.calls()[0].text, QStringLiteral("The update holds no installer. Update is cancelled..."));
    }

    void aCopyOntoADiskThatFillsSaysWhyAndKeepsTheOldFile_data()
    {
        QTest::addColumn<qint64>("leaveFree");
        QTest::newRow("at the first byte") << qint64(0);
        QTest::newRow("part-way") << qint64(8192);
    }

    // copyFileStaged onto a nearly full disk must throw an UpdateError that ends with the system's
    // full-device message, and the target must keep its old bytes. The 64 KiB source is on another
    // disk, so only the target side can fill up.
    void aCopyOntoADiskThatFillsSaysWhyAndKeepsTheOldFile()
    {
        QFETCH(qint64, leaveFree);
        test::SmallDisk disk(256);
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.skipReason()));
        QTemporaryDir from;
        const QString source = from.filePath("data.txt");
        writeFile(source, QByteArray(64 * 1024, 'n'));
        const QString target = disk.path() + "/data.txt";
        writeFile(target, "old");
        // Fill after writing the target, so "old" is already on the disk.
        disk.fill(leaveFree);
        try {
            copyFileStaged(source, target);
            QFAIL("the copy onto a full disk was reported as done");
        } catch (const UpdateError &e) {
            QVERIFY2(e.message().endsWith("No space left on device"), qPrintable(e.message()));
        }
        QCOMPARE(readFile(target), QByteArray("old"));
    }
};

QTEST_GUILESS_MAIN(TestUpdateApply)
#include "tst_updateapply.moc"
