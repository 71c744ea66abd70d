// MD5 digests of byte arrays and files.
#include "platform/fileerror.h"
#include "updater/md5hash.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using kv::MD5Hash;

class TestUpdateMd5 : public QObject {
    Q_OBJECT

private slots:
    // Known inputs, the empty one included, with their digests as 32 upper-case hex digits, the
    // form HashBytes must return.
    void givesTheRfc1321Digests_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("digest");
        QTest::newRow("empty") << QByteArray() << "D41D8CD98F00B204E9800998ECF8427E";
        QTest::newRow("a") << QByteArray("a") << "0CC175B9C0F1B6A831C399E269772661";
        QTest::newRow("abc") << QByteArray("abc") << "900150983CD24FB0D6963F7D28E17F72";
        QTest::newRow("message digest") << QByteArray("message digest") << "F96B697D7CB7938D525A2F31AAF161D0";
        QTest::newRow("alphabet") << QByteArray("abcdefghijklmnopqrstuvwxyz") << "C3FCD3D76192E4007DFB496CCA67E13B";
        QTest::newRow("letters and digits")
            << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")
            << "D174AB98D277D9F5A5611C2C9F419D9F";
        QTest::newRow("eighty digits")
            << QByteArray("12345678901234567890123456789012345678901234567890123456789012345678901234567890")
            << "57EDF4A22BE3C955AC49DA2E2107B67A";
    }

    void givesTheRfc1321Digests()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, digest);
        QCOMPARE(MD5Hash().HashBytes(input), digest);
    }

    // Sizes at and around 16384 bytes, the block size the test names: none, exactly one block, one
    // byte more, and three blocks plus 77 bytes.
    void hashesFilesAroundTheBlockSize_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("empty") << 0;
        QTest::newRow("one block") << 16384;
        QTest::newRow("one block and a byte") << 16385;
        QTest::newRow("several blocks and a rest") << 3 * 16384 + 77;
    }

    void hashesFilesAroundTheBlockSize()
    {
        QFETCH(int, size);
        // Fills the buffer with a repeatable, varying pattern: byte i is the low 8 bits of (i *
        // 7919) >> 3, so i = 1 gives 989 and stores 221.
        QByteArray bytes(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            bytes[i] = char((i * 7919) >> 3);
        QTemporaryDir dir;
        const QString path = dir.filePath("file.bin");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), qint64(size));
        file.close();

        // Qt's own MD5, hex-encoded and upper-cased, serves as the reference, so HashFile and
        // HashBytes must agree with it and with each other.
        const QString expected = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()).toUpper();
        QCOMPARE(MD5Hash().HashFile(path), expected);
        QCOMPARE(MD5Hash().HashBytes(bytes), expected);
    }

    // A path that does not exist yields an empty QString rather than a throw.
    void aMissingFileGivesAnEmptyDigest()
    {
        QTemporaryDir dir;
        QCOMPARE(MD5Hash().HashFile(dir.filePath("none")), QString());
    }

    // Unlike a missing file, an existing folder makes HashFile throw FileError, and the message
    // must carry the folder's path.
    void aFolderIsRefusedByName()
    {
        QTemporaryDir dir;
        try {
            MD5Hash().HashFile(dir.path());
            QFAIL("a folder was hashed");
        } catch (const kv::FileError &e) {
            QVERIFY2(e.message().contains(dir.path()), qPrintable(e.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TestUpdateMd5)
#include "tst_updatemd5.moc"
