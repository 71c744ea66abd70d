/*
 * Checks the restore point: a file named KVUndo.tmp that holds a whole post map as 9-byte raw
 * records, one per post in serial order, with nothing else in the file. Without a path argument
 * the file lives in a folder made once per run inside state().TempPath with mode 0700, and
 * resetState removes that folder. A read returns false when there is no file and throws a
 * FileError when the length does not match the map. The map is left unchanged in both cases.
 */
#include "core/programstate.h"
#include "editor/restorepoint.h"
#include "platform/fileerror.h"
#include "tests/fixtures/fixturefile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace kv;

namespace {

// Builds a width × width map whose fields depend on the index and the seed, so maps with different
// seeds differ. The narrowing casts wrap the larger values.
LxArray sampleMap(int width, int seed)
{
    LxArray posts(std::size_t(width * width));
    for (std::size_t i = 0; i < posts.size(); ++i)
        posts[i] = LxPost{int32_t(i) * seed - 7, int16_t(-int(i) * seed), uint8_t(i + seed), uint8_t(i * 3), uint8_t(seed)};
    return posts;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // An empty result stands for a file that could not be opened.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestRestorePoint : public QObject {
    Q_OBJECT

private slots:
    void livesInAFolderOfThisRunWithMode0700()
    {
        QTemporaryDir temp;
        resetState();
        // The trailing slash is part of TempPath as the program state holds it.
        state().TempPath = temp.path() + "/";
        const QString path = restorePointPath();
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("KVUndo.tmp"));
        const QString folder = QFileInfo(path).path();
        // The run's folder is a direct child of TempPath.
        QCOMPARE(QFileInfo(folder).path(), temp.path());
        struct stat st{};
        // lstat is used instead of stat, so a symbolic link put in the folder's place is not
        // followed and fails the S_ISDIR check.
        QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &st), 0);
        QVERIFY(S_ISDIR(st.st_mode));
        // Masking with 07777 keeps the permission, setuid, setgid and sticky bits, so the mode
        // must be exactly 0700.
        QCOMPARE(st.st_mode & 07777, mode_t(0700));
        // One folder for the whole run.
        QCOMPARE(restorePointPath(), path);
        resetState();
        QVERIFY(!QFileInfo::exists(folder));
    }

    void withoutARestorePointOfThisRunNothingIsRead()
    {
        QTemporaryDir temp;
        resetState();
        state().TempPath = temp.path() + "/";
        // Left in the shared folder by someone else.
        fixtures::writeFixtureFile(temp.filePath(QStringLiteral("KVUndo.tmp")), QByteArray(9 * 16 * 16, '\x11'));
        LxArray posts = sampleMap(16, 4);

        QVERIFY(!readRestorePoint(16, posts));

        QVERIFY(posts == sampleMap(16, 4));
        writeRestorePoint(sampleMap(16, 2));
        // Once this run has written its own restore point, the read succeeds and returns that map.
        QVERIFY(readRestorePoint(16, posts));
        QVERIFY(posts == sampleMap(16, 2));
        resetState();
    }

    void aRestorePointBringsTheWholeMapBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("KVUndo.tmp"));
        const LxArray saved = sampleMap(32, 3);
        LxArray posts = saved;

        writeRestorePoint(posts, path);
        posts = sampleMap(32, 5);
        QVERIFY(readRestorePoint(32, posts, path));

        QVERIFY(posts == saved);
        // 9 bytes × 1024 posts = 9216 bytes: no header and no padding.
        QCOMPARE(QFile(path).size(), 9 * 32 * 32);
    }

    void storesThePostsAsRawRecordsFromSerialOne()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("KVUndo.tmp"));
        LxArray posts(16 * 16);
        posts[0] = LxPost{-2, -300, 200, 7, 255};
        posts[1] = LxPost{0x01020304, 0x0506, 1, 2, 3};

        writeRestorePoint(posts, path);

        // Two records of 9 bytes each: posts[0] and then posts[1], with each field stored
        // little-endian in declaration order (4 + 2 + 1 + 1 + 1 bytes).
        QCOMPARE(readFile(path).left(18), QByteArray::fromHex("feffffff" "d4fe" "c8" "07" "ff"
                                                              "04030201" "0605" "01" "02" "03"));
    }

    void creatingItAgainKeepsOnlyTheSecondCopy()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("KVUndo.tmp"));
        writeRestorePoint(sampleMap(16, 1), path);
        // A second write must replace the file, not add to it. A file of twice the length would be
        // refused by the read.
        writeRestorePoint(sampleMap(16, 2), path);
        LxArray posts(16 * 16);

        QVERIFY(readRestorePoint(16, posts, path));

        QVERIFY(posts == sampleMap(16, 2));
    }

    void withoutARestorePointNothingChanges()
    {
        QTemporaryDir dir;
        LxArray posts = sampleMap(16, 4);

        // A missing file gives false without throwing.
        QVERIFY(!readRestorePoint(16, posts, dir.filePath(QStringLiteral("KVUndo.tmp"))));

        QVERIFY(posts == sampleMap(16, 4));
    }

    void refusesARestorePointOfAnotherLength_data()
    {
        QTest::addColumn<int>("length");
        QTest::newRow("empty") << 0;
        // The expected length for width 16 is 2304 bytes, so the rows are 2303, 2313 and 9216
        // bytes, plus an empty file.
        QTest::newRow("one byte short") << 9 * 16 * 16 - 1;
        QTest::newRow("one post too many") << 9 * 16 * 16 + 9;
        QTest::newRow("a map twice as wide") << 9 * 32 * 32;
    }

    void refusesARestorePointOfAnotherLength()
    {
        QFETCH(int, length);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("KVUndo.tmp"));
        fixtures::writeFixtureFile(path, QByteArray(length, '\x11'));
        LxArray posts = sampleMap(16, 6);

        try {
            readRestorePoint(16, posts, path);
            QFAIL("a restore point of the wrong length was read");
        } catch (const FileError &e) {
            // The error text names the file and the length actually found, for example "2303
            // bytes".
            QVERIFY2(e.message().contains("KVUndo.tmp"), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QString::number(length) + " bytes"), qPrintable(e.message()));
        }
        // The failed read must leave the map as it was.
        QVERIFY(posts == sampleMap(16, 6));
    }
};

QTEST_GUILESS_MAIN(TestRestorePoint)
#include "tst_restorepoint.moc"
