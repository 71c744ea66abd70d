// The atomic save helper and the staged set of files on real file systems
// that fail: a full tmpfs, a file-size limit, a chosen write or move that fails. Whatever fails, the old file stays byte for byte, no
// temporary is left beside it, and the caller gets an error naming the file.
#include "platform/fileerror.h"
#include "platform/savefile.h"
#include "tests/support/failingdisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#ifndef _WIN32
#include <sys/stat.h>
#endif

using kv::test::ChildOutcome;
using Step = kv::StagedFileSet::Step;

namespace {

// Fixtures are written with a plain QFile rather than the code under test, so the starting state
// does not depend on it. A failed QVERIFY or QCOMPARE here records the failure and returns from
// this helper only, so the calling test keeps running.
void writePlain(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Gives "<missing>" rather than an empty array when the file cannot be opened, so a missing file
// never compares equal to an expected empty or short content.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Hidden is included so dot-named files such as the disk's .filler are counted, and sorting by
// name lets tests compare against a fixed list, for example {"a.l", "a.o"}.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Three targets: a.l and a.o exist, b.l is new.
struct Folder {
    QTemporaryDir dir;
    QStringList targets;
    Folder()
    {
        // Only the first two targets are written; b.l is left absent so each staged set also
        // creates a file that did not exist.
        targets = {dir.filePath("a.l"), dir.filePath("a.o"), dir.filePath("b.l")};
        writePlain(targets[0], "old l");
        writePlain(targets[1], "old o");
    }
    // The index returned by stage is the handle that write needs. Each target receives "new " plus
    // its file name, for example "new a.o" for the second.
    void stageAll(kv::StagedFileSet &set)
    {
        for (const QString &t : targets) {
            const int i = set.stage(t);
            set.write(i, "new " + QFileInfo(t).fileName().toLatin1());
        }
    }
    // The last two checks make sure b.l was not created and that the folder holds exactly the two
    // old files, with no leftover temporaries.
    void verifyUnchanged()
    {
        QCOMPARE(contents(targets[0]), QByteArray("old l"));
        QCOMPARE(contents(targets[1]), QByteArray("old o"));
        QVERIFY(!QFile::exists(targets[2]));
        QCOMPARE(entries(dir.path()), (QStringList{"a.l", "a.o"}));
    }
};

// A pair whose old files hold "old L" and "old O".
struct OldPair {
    QTemporaryDir dir;
    // These initialisers use dir, which works only because dir is declared first and is therefore
    // constructed before them.
    QString lPath = dir.filePath("theater.L2");
    QString oPath = dir.filePath("theater.O2");
    OldPair()
    {
        writePlain(lPath, "old L");
        writePlain(oPath, "old O");
    }
    void verifyUnchanged()
    {
        QCOMPARE(contents(lPath), QByteArray("old L"));
        QCOMPARE(contents(oPath), QByteArray("old O"));
        QCOMPARE(entries(dir.path()), (QStringList{"theater.L2", "theater.O2"}));
    }
};

} // namespace

class TstSaveFile : public QObject {
    Q_OBJECT
private slots:
    void replacesTheFileWhole();
    void keepsTheOldFileWhenTheDiskIsFull_data();
    void keepsTheOldFileWhenTheDiskIsFull();
    void keepsTheOldFileBeyondTheFileSizeLimit_data();
    void keepsTheOldFileBeyondTheFileSizeLimit();
    void keepsBothOldFilesOfAPairWhenTheSecondCannotBeWritten_data();
    void keepsBothOldFilesOfAPairWhenTheSecondCannotBeWritten();
    void keepsBothOldFilesOfAPairWhenTheSecondCannotBeMovedIn_data();
    void keepsBothOldFilesOfAPairWhenTheSecondCannotBeMovedIn();
    void writesAPairThroughLinksToItsFiles();
    void aStagedSetPutsEveryNewFileInPlaceAndLeavesNothingElse();
    void aStagedSetKeepsOldPermissionsAndGivesNewFilesTheUsualOnes();
    void aStagedSetKeepsEveryOldFileWhenAChosenStepFails_data();
    void aStagedSetKeepsEveryOldFileWhenAChosenStepFails();
    void aStagedSetKeepsEveryOldFileWhenTheCheckRefuses();
    void aStagedSetKeepsEveryOldFileWhenDroppedUnfinished();
    void aStagedSetKeepsEveryOldFileWhenTheDiskFails_data();
    void aStagedSetKeepsEveryOldFileWhenTheDiskFails();
    void aStreamedPairIsWrittenPieceByPieceOrNotAtAll();
};

// The old file is 5000 bytes and the new content only 3, so a save that wrote over the old file in
// place would leave a tail of 'o' bytes and fail the comparison.
void TstSaveFile::replacesTheFileWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.bin");
    writePlain(path, QByteArray(5000, 'o'));
    kv::saveFileAtomically(path, "new");
    QCOMPARE(contents(path), QByteArray("new"));
    QCOMPARE(entries(dir.path()), QStringList{"a.bin"});
}

// Below the device's buffer (16 KiB) the bytes reach the disk only when the
// file is flushed; above it, while they are written. A write that fails on
// its first byte and one that fails after some bytes went out report the
// reason alike.
void TstSaveFile::keepsTheOldFileWhenTheDiskIsFull_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("free"); // bytes the disk still takes
    QTest::newRow("at the first byte, smaller than the buffer") << 3000 << 0;
    QTest::newRow("at the first byte, larger than the buffer") << 200000 << 0;
    QTest::newRow("part-way, smaller than the buffer") << 12000 << 8192;
    QTest::newRow("part-way, larger than the buffer") << 200000 << 16384;
}

void TstSaveFile::keepsTheOldFileWhenTheDiskIsFull()
{
    QFETCH(int, size);
    QFETCH(int, free);
    // SmallDisk may be unable to mount, for example without the needed privileges, and the test is
    // then skipped rather than failed.
    kv::test::SmallDisk disk;
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.skipReason()));
    const QString path = QDir(disk.path()).filePath("texture.bin");
    const QByteArray old(1000, 'o');
    writePlain(path, old);
    // fill(free) leaves free bytes writable. In the third row a 12000-byte save stops after 8192
    // bytes; with 0 the very first byte fails.
    disk.fill(free);

    try {
        kv::saveFileAtomically(path, QByteArray(size, 'n'));
        // QFAIL returns from the test function instead of throwing, so the catch below cannot
        // swallow it.
        QFAIL("the save reported success on a full disk");
    } catch (const kv::FileError &e) {
        QVERIFY2(e.message().contains(path), qPrintable(e.message()));
        QVERIFY2(e.message().contains("No space left on device"), qPrintable(e.message()));
    }
    QCOMPARE(contents(path), old);
    // .filler is the file that fill() created; texture.bin must be the only other entry, so no
    // temporary from the failed save remains.
    QCOMPARE(entries(disk.path()), (QStringList{".filler", "texture.bin"}));
}

void TstSaveFile::keepsTheOldFileBeyondTheFileSizeLimit_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("limit");
    QTest::newRow("at the first byte") << 3000 << 0;
    QTest::newRow("part-way, smaller than the buffer") << 3000 << 1500;
    QTest::newRow("part-way, larger than the buffer") << 200000 << 100000;
}

void TstSaveFile::keepsTheOldFileBeyondTheFileSizeLimit()
{
    QFETCH(int, size);
    QFETCH(int, limit);
    QTemporaryDir dir;
    const QString path = dir.filePath("KV.ini");
    const QByteArray old(size + 10, 'o'); // longer than the limit: only new writes are held to it
    writePlain(path, old);

    // Only the save runs under the limit. The returned outcome reports whether it threw a
    // FileError and with what message, and the disk checks below run afterwards.
    const ChildOutcome outcome =
        kv::test::runWithFileSizeLimit(limit, [&] { kv::saveFileAtomically(path, QByteArray(size, 'n')); });
    QCOMPARE(outcome.kind, ChildOutcome::ThrewFileError);
    QVERIFY2(outcome.message.contains(path), qPrintable(outcome.message));
    QVERIFY2(outcome.message.contains("File too large"), qPrintable(outcome.message));
    QCOMPARE(contents(path), old);
    QCOMPARE(entries(dir.path()), QStringList{"KV.ini"});
}

void TstSaveFile::keepsBothOldFilesOfAPairWhenTheSecondCannotBeWritten_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("smaller than the buffer") << 3000;
    QTest::newRow("larger than the buffer") << 200000;
}

void TstSaveFile::keepsBothOldFilesOfAPairWhenTheSecondCannotBeWritten()
{
    QFETCH(int, size);
    OldPair pair;
    // Setting the limit to half of size lets the first file fit and makes the second fail
    // part-way. With 3000, the limit is 1500, L is 750 bytes and O is 3000 bytes, so O fails after
    // 1500.
    const ChildOutcome outcome = kv::test::runWithFileSizeLimit(size / 2, [&] {
        kv::saveFilePairAtomically(pair.lPath, QByteArray(size / 4, 'l'), pair.oPath, QByteArray(size, 'o'));
    });
    QCOMPARE(outcome.kind, ChildOutcome::ThrewFileError);
    QVERIFY2(outcome.message.contains(pair.oPath), qPrintable(outcome.message));
    QVERIFY2(outcome.message.contains("File too large"), qPrintable(outcome.message));
    pair.verifyUnchanged();
}

// Both files are complete on the disk; only the second one's move fails.
// The first, already moved in, must go back: a new L with an old O is a
// scrambled map.
void TstSaveFile::keepsBothOldFilesOfAPairWhenTheSecondCannotBeMovedIn_data()
{
    QTest::addColumn<bool>("mounted");
    QTest::newRow("the second file is a mount point") << true;
    QTest::newRow("the second move refused") << false;
}

void TstSaveFile::keepsBothOldFilesOfAPairWhenTheSecondCannotBeMovedIn()
{
    QFETCH(bool, mounted);
    OldPair pair;
    // UnreplaceableFile pins the old O file so that moving the new O over it fails, either because
    // it is a mount point or because the move is refused.
    const kv::test::UnreplaceableFile pinned(
        pair.oPath, mounted ? kv::test::UnreplaceableFile::MountPoint : kv::test::UnreplaceableFile::RefusedMove);
    if (!pinned.isReady())
        QSKIP(qPrintable(pinned.skipReason()));
    try {
        kv::saveFilePairAtomically(pair.lPath, QByteArray(5000, 'l'), pair.oPath, QByteArray("new O"));
        QFAIL("the failed move was not reported");
    } catch (const kv::FileError &e) {
        QVERIFY2(e.message().contains(pair.oPath), qPrintable(e.message()));
        // Only the mount-point case has a known system reason; the refused move is checked for the
        // path alone.
        if (mounted)
            QVERIFY2(e.message().contains("Device or resource busy"), qPrintable(e.message()));
    }
    pair.verifyUnchanged();
}

// A theater whose files are links into another folder keeps its links.
void TstSaveFile::writesAPairThroughLinksToItsFiles()
{
#ifdef _WIN32
    QSKIP("links are POSIX here");
#else
    QTemporaryDir dir;
    // The real files live in store/ and the names beside it are symbolic links, so a save that
    // replaced the link itself would leave store/ unchanged.
    QVERIFY(QDir(dir.path()).mkdir("store"));
    const QString lStored = dir.filePath("store/theater.L2");
    const QString oStored = dir.filePath("store/theater.O2");
    writePlain(lStored, "old L");
    writePlain(oStored, "old O");
    QVERIFY(QFile::link(lStored, dir.filePath("theater.L2")));
    QVERIFY(QFile::link(oStored, dir.filePath("theater.O2")));
    kv::saveFilePairAtomically(dir.filePath("theater.L2"), QByteArray("new L"), dir.filePath("theater.O2"),
                               QByteArray("new O"));
    // The links must survive as links, the files they point to must hold the new bytes, and store/
    // must hold no temporaries.
    QVERIFY(QFileInfo(dir.filePath("theater.L2")).isSymLink());
    QVERIFY(QFileInfo(dir.filePath("theater.O2")).isSymLink());
    QCOMPARE(contents(lStored), QByteArray("new L"));
    QCOMPARE(contents(oStored), QByteArray("new O"));
    QCOMPARE(entries(dir.filePath("store")), (QStringList{"theater.L2", "theater.O2"}));
#endif
}

void TstSaveFile::aStagedSetPutsEveryNewFileInPlaceAndLeavesNothingElse()
{
    Folder f;
    kv::StagedFileSet set;
    f.stageAll(set);
    QStringList checked;
    // commit calls the check with the set before anything is moved in, so stagedPath(i) still
    // points at the staged copy. The collected list proves every file was fully written before the
    // check ran.
    set.commit([&](const kv::StagedFileSet &s) {
        for (int i = 0; i < s.count(); ++i)
            checked << QString::fromLatin1(contents(s.stagedPath(i)));
    });
    QCOMPARE(checked, (QStringList{"new a.l", "new a.o", "new b.l"}));
    QCOMPARE(contents(f.targets[0]), QByteArray("new a.l"));
    QCOMPARE(contents(f.targets[1]), QByteArray("new a.o"));
    QCOMPARE(contents(f.targets[2]), QByteArray("new b.l"));
    QCOMPARE(entries(f.dir.path()), (QStringList{"a.l", "a.o", "b.l"}));
}

// The temporary files are private; what moves in must not be, or the
// theater's files end up readable by their owner only.
void TstSaveFile::aStagedSetKeepsOldPermissionsAndGivesNewFilesTheUsualOnes()
{
#ifdef _WIN32
    QSKIP("file modes are POSIX");
#else
    Folder f;
    // kept includes owner execute and no bits for others, a mode a fresh file would not get, so a
    // kept mode is easy to tell from a newly set one.
    const auto kept = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser
        | QFileDevice::ReadGroup | QFileDevice::ExeOwner | QFileDevice::ExeUser;
    QVERIFY(QFile::setPermissions(f.targets[0], kept));
    // A umask of 022 makes the expected mode of the new file fixed: 0666 masked by 022 gives 0644,
    // the usual set below. The old umask is restored before any QCOMPARE, because a failed
    // comparison returns early and would otherwise leave 022 in place.
    const mode_t before = ::umask(022);
    kv::StagedFileSet set;
    f.stageAll(set);
    set.commit();
    ::umask(before);
    QCOMPARE(QFileInfo(f.targets[0]).permissions(), kept);
    const auto usual = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser
        | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QCOMPARE(QFileInfo(f.targets[2]).permissions(), usual);
#endif
}

void TstSaveFile::aStagedSetKeepsEveryOldFileWhenAChosenStepFails_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("target");
    // Every target is combined with both a failing write and a failing move, giving six rows.
    for (int t = 0; t < 3; ++t) {
        QTest::addRow("write of file %d", t + 1) << int(Step::Write) << t;
        QTest::addRow("move of file %d", t + 1) << int(Step::Move) << t;
    }
}

void TstSaveFile::aStagedSetKeepsEveryOldFileWhenAChosenStepFails()
{
    QFETCH(int, step);
    QFETCH(int, target);
    Folder f;
    const QString failing = f.targets[target];
    // The seam fails only the one step that matches this row's step and target path; every other
    // write and move proceeds.
    kv::test::FailingStagedStep seam([&](Step s, const QString &t) { return int(s) == step && t == failing; });
    kv::StagedFileSet set;
    // stageAll is inside the try because a failing write can throw while staging, before commit is
    // reached.
    try {
        f.stageAll(set);
        set.commit();
        QFAIL("the failed step was not reported");
    } catch (const kv::FileError &e) {
        // The path is compared in native form because that is the form the error message is
        // checked against.
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(failing)), qPrintable(e.message()));
    }
    // discard clears whatever the failure left staged, and verifyUnchanged then confirms no target
    // changed and no temporary stayed behind.
    set.discard();
    f.verifyUnchanged();
}

void TstSaveFile::aStagedSetKeepsEveryOldFileWhenTheCheckRefuses()
{
    Folder f;
    kv::StagedFileSet set;
    f.stageAll(set);
    // The check's own FileError propagates out of commit, and nothing may be moved in once it
    // throws.
    QVERIFY_THROWS_EXCEPTION(kv::FileError, set.commit([](const kv::StagedFileSet &) {
        throw kv::FileError("refused");
    }));
    f.verifyUnchanged();
}

void TstSaveFile::aStagedSetKeepsEveryOldFileWhenDroppedUnfinished()
{
    Folder f;
    {
        // The set goes out of scope without commit or discard, so its destructor alone must remove
        // the staged temporaries.
        kv::StagedFileSet set;
        f.stageAll(set);
    }
    f.verifyUnchanged();
}

void TstSaveFile::aStagedSetKeepsEveryOldFileWhenTheDiskFails_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("reason");
    QTest::newRow("disk full at the first byte") << "full" << "No space left on device";
    QTest::newRow("disk full part-way") << "filling" << "No space left on device";
    QTest::newRow("file-size limit part-way") << "limit" << "File too large";
}

void TstSaveFile::aStagedSetKeepsEveryOldFileWhenTheDiskFails()
{
    QFETCH(QString, how);
    QFETCH(QString, reason);
    kv::test::SmallDisk disk(64);
    QTemporaryDir plain;
    QString folder = plain.path();
    // The file-size-limit row needs no small disk and runs in a plain temporary folder, so it is
    // skipped only for the disk rows when SmallDisk cannot mount.
    if (how != "limit") {
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.skipReason()));
        folder = disk.path();
    }
    const QString l = QDir(folder).filePath("a.l");
    const QString o = QDir(folder).filePath("a.o");
    writePlain(l, "old l");
    writePlain(o, "old o");
    // In the full row the disk is filled before anything is staged, so the first write fails at
    // once.
    if (how == "full")
        disk.fill();
    const auto work = [&] {
        kv::StagedFileSet set;
        const int i = set.stage(l);
        const int j = set.stage(o);
        // L gets 1 << 20 = 1048576 bytes, more than the 100000-byte limit, so the L write is the
        // one that fails. That is why the message must name l and not o.
        set.write(i, QByteArray(1 << 20, 'x'));
        set.write(j, "new o");
        set.commit();
    };
    QString message;
    if (how == "limit") {
        const ChildOutcome outcome = kv::test::runWithFileSizeLimit(100000, work);
        QCOMPARE(outcome.kind, ChildOutcome::ThrewFileError);
        message = outcome.message;
    } else {
        try {
            work();
            QFAIL("the failed write was not reported");
        } catch (const kv::FileError &e) {
            message = e.message();
        }
    }
    QVERIFY2(message.contains(QDir::toNativeSeparators(l)), qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    QCOMPARE(contents(l), QByteArray("old l"));
    QCOMPARE(contents(o), QByteArray("old o"));
    QStringList left = entries(folder);
    // .filler exists only in the disk rows; removing it lets every row compare against the same
    // list.
    left.removeAll(".filler");
    QCOMPARE(left, (QStringList{"a.l", "a.o"}));
}

void TstSaveFile::aStreamedPairIsWrittenPieceByPieceOrNotAtAll()
{
    QTemporaryDir dir;
    const QString lPath = dir.filePath("theater.L0");
    const QString oPath = dir.filePath("theater.O0");
    writePlain(lPath, "old L");
    writePlain(oPath, "old O");
    const QByteArray piece(20000, 'l');
    // The O file holds what the L file's producer learned.
    QByteArray learned;
    // streamL builds an L producer that puts pieces count pieces and appends one digit per piece
    // to learned, so three pieces give "012". It throws after the last piece when fail is set.
    const auto streamL = [&](int pieces, bool fail) {
        // piece and learned are captured by reference because the producer runs inside the save,
        // after streamL has returned.
        return [&piece, &learned, pieces, fail](const kv::ByteSink &put) {
            for (int i = 0; i < pieces; ++i) {
                put(piece.constData(), piece.size());
                learned += char('0' + i);
            }
            if (fail)
                throw kv::FileError(QStringLiteral("refused part-way"));
        };
    };
    // The O producer writes whatever learned holds when it runs, so an O file of "012" shows that
    // O was produced after L finished.
    const auto writeO = [&learned](const kv::ByteSink &put) { put(learned.constData(), learned.size()); };

    // L's producer has already put 60000 bytes before it throws, yet both old files and the folder
    // must stay as they were.
    QVERIFY_THROWS_EXCEPTION(kv::FileError, kv::saveFilePairAtomically(lPath, streamL(3, true), oPath, writeO));
    QCOMPARE(contents(lPath), QByteArray("old L"));
    QCOMPARE(contents(oPath), QByteArray("old O"));
    QCOMPARE(entries(dir.path()), (QStringList{"theater.L0", "theater.O0"}));

    // The failed run already appended "012". Without clearing, the O file would hold "012012".
    learned.clear();
    kv::saveFilePairAtomically(lPath, streamL(3, false), oPath, writeO);
    // Three pieces of 20000 bytes make a 60000-byte L.
    QCOMPARE(contents(lPath), piece + piece + piece);
    QCOMPARE(contents(oPath), QByteArray("012"));
}

QTEST_GUILESS_MAIN(TstSaveFile)
#include "tst_savefile.moc"
