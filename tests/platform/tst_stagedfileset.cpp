// A staged set of files on a real file system: all new files go in together,
// or (a failed write, move or check, or a set dropped unfinished) every old
// file stays byte for byte and no temporary file is left.
#include "platform/fileerror.h"
#include "platform/savefile.h"
#include "tests/support/failingdisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Step = kv::StagedFileSet::Step;

namespace {

void writePlain(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    // A missing file reads as <missing>, so it compares unequal to any expected contents.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList entries(const QString &folder)
{
    // Hidden files are listed too, so any temporary file left behind by the set shows up in the
    // comparisons.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Three targets: a.l and a.o exist, b.l is new.
struct Folder {
    QTemporaryDir dir;
    QStringList targets;
    Folder()
    {
        // targets[0] and targets[1] start with old contents; targets[2] does not exist yet.
        targets = {dir.filePath("a.l"), dir.filePath("a.o"), dir.filePath("b.l")};
        writePlain(targets[0], "old l");
        writePlain(targets[1], "old o");
    }
    void stageAll(kv::StagedFileSet &set)
    {
        for (const QString &t : targets) {
            // stage returns the index that write takes; each target gets the bytes new plus its
            // file name, e.g. new a.l.
            const int i = set.stage(t);
            set.write(i, "new " + QFileInfo(t).fileName().toLatin1());
        }
    }
    void verifyUnchanged()
    {
        QCOMPARE(contents(targets[0]), QByteArray("old l"));
        QCOMPARE(contents(targets[1]), QByteArray("old o"));
        QVERIFY(!QFile::exists(targets[2]));
        // Only the two old files may remain: no b.l and no staged leftovers.
        QCOMPARE(entries(dir.path()), (QStringList{"a.l", "a.o"}));
    }
};

struct SeamScope {
    // The seam is set through a static call, so it applies to every StagedFileSet; the destructor
    // clears it so later tests run without it.
    explicit SeamScope(kv::StagedFileSet::FailureSeam seam) { kv::StagedFileSet::setFailureSeam(std::move(seam)); }
    ~SeamScope() { kv::StagedFileSet::setFailureSeam({}); }
};

} // namespace

class TstStagedFileSet : public QObject {
    Q_OBJECT
private slots:
    void putsEveryNewFileInPlaceAndLeavesNothingElse();
    void keepsEveryOldFileWhenAChosenStepFails_data();
    void keepsEveryOldFileWhenAChosenStepFails();
    void keepsEveryOldFileWhenTheCheckRefuses();
    void keepsEveryOldFileWhenDroppedUnfinished();
    void keepsEveryOldFileWhenTheDiskIsFull();
};

void TstStagedFileSet::putsEveryNewFileInPlaceAndLeavesNothingElse()
{
    Folder f;
    kv::StagedFileSet set;
    f.stageAll(set);
    QStringList checked;
    // The check runs while the new bytes are still at their staged paths, before any target is
    // replaced.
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

void TstStagedFileSet::keepsEveryOldFileWhenAChosenStepFails_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("target");
    // Two rows per target, one failing its write and one failing its move, six rows in all.
    for (int t = 0; t < 3; ++t) {
        QTest::addRow("write of file %d", t + 1) << int(Step::Write) << t;
        QTest::addRow("move of file %d", t + 1) << int(Step::Move) << t;
    }
}

void TstStagedFileSet::keepsEveryOldFileWhenAChosenStepFails()
{
    QFETCH(int, step);
    QFETCH(int, target);
    Folder f;
    const QString failing = f.targets[target];
    // The seam returns true only for the chosen step on the chosen target.
    SeamScope seam([&](Step s, const QString &t) { return int(s) == step && t == failing; });
    kv::StagedFileSet set;
    try {
        f.stageAll(set);
        set.commit();
        QFAIL("the failed step was not reported");
    } catch (const kv::FileError &e) {
        // The error names the failing target with native separators.
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(failing)), qPrintable(e.message()));
    }
    // After discard, verifyUnchanged requires every old file intact, whichever of the three
    // targets had the failing move.
    set.discard();
    f.verifyUnchanged();
}

void TstStagedFileSet::keepsEveryOldFileWhenTheCheckRefuses()
{
    Folder f;
    kv::StagedFileSet set;
    f.stageAll(set);
    // A check that throws stops the commit, and its FileError reaches the caller.
    QVERIFY_THROWS_EXCEPTION(kv::FileError, set.commit([](const kv::StagedFileSet &) {
        throw kv::FileError("refused");
    }));
    f.verifyUnchanged();
}

void TstStagedFileSet::keepsEveryOldFileWhenDroppedUnfinished()
{
    Folder f;
    {
        kv::StagedFileSet set;
        // Leaving the scope without commit must drop every staged file.
        f.stageAll(set);
    }
    f.verifyUnchanged();
}

void TstStagedFileSet::keepsEveryOldFileWhenTheDiskIsFull()
{
    // A small file system mounted for the test; where that cannot be done, the test is skipped
    // with the reason given.
    kv::test::SmallDisk disk(64);
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.skipReason()));
    const QString l = QDir(disk.path()).filePath("a.l");
    const QString o = QDir(disk.path()).filePath("a.o");
    writePlain(l, "old l");
    writePlain(o, "old o");
    kv::StagedFileSet set;
    try {
        const int i = set.stage(l);
        const int j = set.stage(o);
        // a.o is staged and written first; then a 1 MiB write to a.l cannot fit, and the error
        // must name a.l.
        set.write(j, "new o");
        set.write(i, QByteArray(1 << 20, 'x'));
        set.commit();
        QFAIL("the full disk was not reported");
    } catch (const kv::FileError &e) {
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(l)), qPrintable(e.message()));
    }
    set.discard();
    QCOMPARE(contents(l), QByteArray("old l"));
    QCOMPARE(contents(o), QByteArray("old o"));
    // Both old files keep their bytes, and no temporary file survives on the full disk.
    QCOMPARE(entries(disk.path()), (QStringList{"a.l", "a.o"}));
}

QTEST_GUILESS_MAIN(TstStagedFileSet)
#include "tst_stagedfileset.moc"
