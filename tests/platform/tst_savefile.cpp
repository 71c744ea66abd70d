// The atomic save helper on real file systems that fail: a full tmpfs and a
// file-size limit. Whatever fails, the old file stays byte for byte, no
// temporary is left beside it, and the caller gets an error naming the file.
#include "platform/fileerror.h"
#include "platform/savefile.h"
#include "tests/support/failingdisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using kv::test::ChildOutcome;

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
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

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
    void aStreamedPairIsWrittenPieceByPieceOrNotAtAll();
};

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
// file is flushed; above it, while they are written.
static void sizes()
{
    QTest::addColumn<int>("size");
    QTest::newRow("smaller than the buffer") << 3000;
    QTest::newRow("larger than the buffer") << 200000;
}

void TstSaveFile::keepsTheOldFileWhenTheDiskIsFull_data() { sizes(); }

void TstSaveFile::keepsTheOldFileWhenTheDiskIsFull()
{
    QFETCH(int, size);
    kv::test::SmallDisk disk;
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.skipReason()));
    const QString path = QDir(disk.path()).filePath("texture.bin");
    const QByteArray old(1000, 'o');
    writePlain(path, old);
    disk.fill();

    try {
        kv::saveFileAtomically(path, QByteArray(size, 'n'));
        QFAIL("the save reported success on a full disk");
    } catch (const kv::FileError &e) {
        QVERIFY2(e.message().contains(path), qPrintable(e.message()));
        QVERIFY2(e.message().contains("No space left on device"), qPrintable(e.message()));
    }
    QCOMPARE(contents(path), old);
    QCOMPARE(entries(disk.path()), (QStringList{".filler", "texture.bin"}));
}

void TstSaveFile::keepsTheOldFileBeyondTheFileSizeLimit_data() { sizes(); }

void TstSaveFile::keepsTheOldFileBeyondTheFileSizeLimit()
{
    QFETCH(int, size);
    QTemporaryDir dir;
    const QString path = dir.filePath("KV.ini");
    const QByteArray old(size + 10, 'o'); // longer than the limit: only new writes are held to it
    writePlain(path, old);

    const ChildOutcome outcome = kv::test::runWithFileSizeLimit(
        size / 2, [&] { kv::saveFileAtomically(path, QByteArray(size, 'n')); });
    QCOMPARE(outcome.kind, ChildOutcome::ThrewFileError);
    QVERIFY2(outcome.message.contains(path), qPrintable(outcome.message));
    QCOMPARE(contents(path), old);
    QCOMPARE(entries(dir.path()), QStringList{"KV.ini"});
}

void TstSaveFile::keepsBothOldFilesOfAPairWhenTheSecondCannotBeWritten_data() { sizes(); }

void TstSaveFile::keepsBothOldFilesOfAPairWhenTheSecondCannotBeWritten()
{
    QFETCH(int, size);
    QTemporaryDir dir;
    const QString lPath = dir.filePath("theater.L2");
    const QString oPath = dir.filePath("theater.O2");
    writePlain(lPath, "old L");
    writePlain(oPath, "old O");

    const ChildOutcome outcome = kv::test::runWithFileSizeLimit(size / 2, [&] {
        kv::saveFilePairAtomically(lPath, QByteArray(size / 4, 'l'), oPath, QByteArray(size, 'o'));
    });
    QCOMPARE(outcome.kind, ChildOutcome::ThrewFileError);
    QVERIFY2(outcome.message.contains(oPath), qPrintable(outcome.message));
    QCOMPARE(contents(lPath), QByteArray("old L"));
    QCOMPARE(contents(oPath), QByteArray("old O"));
    QCOMPARE(entries(dir.path()), (QStringList{"theater.L2", "theater.O2"}));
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
    const auto streamL = [&](int pieces, bool fail) {
        return [&piece, &learned, pieces, fail](const kv::ByteSink &put) {
            for (int i = 0; i < pieces; ++i) {
                put(piece.constData(), piece.size());
                learned += char('0' + i);
            }
            if (fail)
                throw kv::FileError(QStringLiteral("refused part-way"));
        };
    };
    const auto writeO = [&learned](const kv::ByteSink &put) { put(learned.constData(), learned.size()); };

    QVERIFY_THROWS_EXCEPTION(kv::FileError, kv::saveFilePairAtomically(lPath, streamL(3, true), oPath, writeO));
    QCOMPARE(contents(lPath), QByteArray("old L"));
    QCOMPARE(contents(oPath), QByteArray("old O"));
    QCOMPARE(entries(dir.path()), (QStringList{"theater.L0", "theater.O0"}));

    learned.clear();
    kv::saveFilePairAtomically(lPath, streamL(3, false), oPath, writeO);
    QCOMPARE(contents(lPath), piece + piece + piece);
    QCOMPARE(contents(oPath), QByteArray("012"));
}

QTEST_GUILESS_MAIN(TstSaveFile)
#include "tst_savefile.moc"
