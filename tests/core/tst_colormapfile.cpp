/*
 * Tests the fixed 1112-byte colour map record: byte-exact decode and encode, the offset of every
 * field, and reading and writing it as a file. The record holds seven 4-byte fields from offset 0,
 * then 256 four-byte palette entries from 28. Twelve map sizes and a flags word follow from 1052,
 * then longitude and latitude at 1104 and 1108. Reading refuses a short or missing file with a
 * FileError naming the file, its size and the part cut off. Writing replaces only the record's
 * bytes and keeps any tail.
 */
#include "core/colormapfile.h"
#include "platform/fileerror.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>

using namespace kv;

namespace {

void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        qFatal("cannot write fixture");
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray randomRecordBytes(int size)
{
    // A fixed seed gives the same bytes on every run, so a failure can be reproduced.
    QRandomGenerator gen(1112);
    QByteArray b(size, '\0');
    for (char &c : b)
        c = char(gen.bounded(256));
    return b;
}

qint32 int32At(const QByteArray &b, int offset)
{
    // Copies with memcpy so any offset works; the value is in host byte order.
    qint32 v;
    std::memcpy(&v, b.constData() + offset, 4);
    return v;
}

float realAt(const QByteArray &b, int offset)
{
    float v;
    std::memcpy(&v, b.constData() + offset, 4);
    return v;
}

// Every field set to a value of its own.
MapFileRecord distinctRecord()
{
    // Every integer differs, L5MapHeight is negative and Flags is the largest int32, so sign and
    // full width are both checked.
    MapFileRecord r;
    r.FeetBetweenL0Tiles = 3280.84f;
    r.MeaMapWidth = 101;
    r.MeaMapHeight = 102;
    r.FeetBetweenMeaPoints = 0.5f;
    r.NumberOfLods = 103;
    r.LastNearTiledLod = 104;
    r.LastFarTiledLod = 105;
    for (int i = 0; i < 256; ++i)
        r.Palette[std::size_t(i)] = PaletteEntry{quint8(i), quint8(i ^ 0x55), quint8(255 - i), quint8(i ^ 0xAA)};
    r.L0MapWidth = 201;
    r.L0MapHeight = 202;
    r.L1MapWidth = 203;
    r.L1MapHeight = 204;
    r.L2MapWidth = 64;
    r.L2MapHeight = 206;
    r.L3MapWidth = 207;
    r.L3MapHeight = 208;
    r.L4MapWidth = 209;
    r.L4MapHeight = 210;
    r.L5MapWidth = 211;
    r.L5MapHeight = -212;
    r.Flags = 0x7FFFFFFF;
    r.Longitude = 126.5f;
    r.Latitude = -37.25f;
    return r;
}

} // namespace

class TestColorMapFile : public QObject {
    Q_OBJECT

private slots:
    void decodingAndEncodingGiveBackTheSameBytes()
    {
        // Random bytes, not built from a record, so every byte pattern the decoder meets must be
        // written back unchanged.
        const QByteArray bytes = randomRecordBytes(kMapFileRecordBytes);

        QCOMPARE(encodeMapFileRecord(decodeMapFileRecord(bytes, QStringLiteral("theater.map"))), bytes);
    }

    void integerFieldsLieAtTheirOffsets_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("value");
        const QList<std::pair<const char *, int>> fields = {
            {"MeaMapWidth", 4}, {"MeaMapHeight", 8}, {"NumberOfLods", 16}, {"LastNearTiledLod", 20},
            {"LastFarTiledLod", 24}, {"L0MapWidth", 1052}, {"L0MapHeight", 1056}, {"L1MapWidth", 1060},
            {"L1MapHeight", 1064}, {"L2MapWidth", 1068}, {"L2MapHeight", 1072}, {"L3MapWidth", 1076},
            {"L3MapHeight", 1080}, {"L4MapWidth", 1084}, {"L4MapHeight", 1088}, {"L5MapWidth", 1092},
            {"L5MapHeight", 1096}, {"Flags", 1100}};
        // Same order and values as distinctRecord() and the offsets above: fields[i] goes with
        // values[i].
        const QList<int> values = {101, 102, 103, 104, 105, 201, 202, 203, 204, 64, 206, 207, 208, 209, 210, 211, -212,
                                   0x7FFFFFFF};
        for (int i = 0; i < fields.size(); ++i)
            QTest::newRow(fields[i].first) << fields[i].second << values[i];
    }

    void integerFieldsLieAtTheirOffsets()
    {
        QFETCH(int, offset);
        QFETCH(int, value);
        const QByteArray bytes = encodeMapFileRecord(distinctRecord());

        QCOMPARE(bytes.size(), 1112);
        QCOMPARE(int32At(bytes, offset), value);
    }

    void realFieldsLieAtTheirOffsets()
    {
        const QByteArray bytes = encodeMapFileRecord(distinctRecord());

        QCOMPARE(realAt(bytes, 0), 3280.84f);
        QCOMPARE(realAt(bytes, 12), 0.5f);
        QCOMPARE(realAt(bytes, 1104), 126.5f);
        QCOMPARE(realAt(bytes, 1108), -37.25f);
    }

    void paletteEntriesFollowOffset28AsRedGreenBlueAlpha()
    {
        MapFileRecord r;
        r.Palette[5] = PaletteEntry{1, 2, 3, 4};
        r.Palette[255] = PaletteEntry{9, 8, 7, 6};

        const QByteArray bytes = encodeMapFileRecord(r);

        QCOMPARE(bytes.mid(48, 4), QByteArray("\x01\x02\x03\x04", 4)); // entry 5: red at 48, alpha at 51
        QCOMPARE(bytes.mid(28 + 4 * 255, 4), QByteArray("\x09\x08\x07\x06", 4));
        QCOMPARE(decodeMapFileRecord(bytes, QStringLiteral("theater.map")).Palette[5], (PaletteEntry{1, 2, 3, 4}));
    }

    void readsTheRecordAtTheStartOfALongerFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("theater.map"));
        const QByteArray record = encodeMapFileRecord(distinctRecord());
        // The reader must ignore the 888 bytes of 0xFF after the record.
        writeFile(path, record + QByteArray(888, '\xff'));

        const MapFileRecord r = readMapFile(path);

        QCOMPARE(encodeMapFileRecord(r), record);
        QCOMPARE(r.L2MapWidth, 64);
    }

    void refusesAFileShorterThanARecord_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("says");
        // The seven fields before the palette take 28 bytes.
        QTest::newRow("empty") << 0 << "ends before the scales and level counts: 28 bytes needed";
        // Entry 143 spans bytes 600 to 603 (28 + 4 × 143 = 600). A 602-byte file ends inside it,
        // so 604 bytes are needed.
        QTest::newRow("in the palette") << 602 << "ends inside palette entry 143: 604 bytes needed";
        // The sizes and flags run from 1052 to 1103, so 1104 bytes are needed.
        QTest::newRow("in the map sizes") << 1060 << "ends inside the map sizes and flags: 1104 bytes needed";
        QTest::newRow("one byte short") << 1111 << "ends inside the longitude and latitude: 1112 bytes needed";
    }

    void refusesAFileShorterThanARecord()
    {
        QFETCH(int, size);
        QFETCH(QString, says);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("theater.map"));
        writeFile(path, QByteArray(size, '\0'));

        try {
            readMapFile(path);
            QFAIL("a short colour map was read");
        } catch (const FileError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("theater.map")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("%1 bytes").arg(size)), qPrintable(e.message()));
            // The part cut off must come right after the quoted file name and a space.
            QVERIFY2(e.message().contains(QStringLiteral("theater.map\" ") + says), qPrintable(e.message()));
        }
    }

    void refusesAMissingFileAndCreatesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("theater.map"));

        QVERIFY_THROWS_EXCEPTION(FileError, readMapFile(path));
        // Reading must not create the file it failed to find.
        QVERIFY(!QFile::exists(path));
    }

    void writingThenReadingGivesTheSameRecord()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("theater.map"));
        const QByteArray record = encodeMapFileRecord(distinctRecord());

        writeMapFile(path, distinctRecord());

        QCOMPARE(readAll(path), record);
        QCOMPARE(encodeMapFileRecord(readMapFile(path)), record);
    }

    void writingOverALongerFileKeepsItsTail()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("theater.map"));
        const QByteArray old = randomRecordBytes(2000);
        writeFile(path, old);

        writeMapFile(path, distinctRecord());

        const QByteArray now = readAll(path);
        QCOMPARE(now.size(), 2000);
        QCOMPARE(now.first(1112), encodeMapFileRecord(distinctRecord()));
        // Only the first 1112 bytes change. Bytes 1112 to 1999 of the old file stay, so the file
        // is not cut to the record's length, unlike the palette exports.
        QCOMPARE(now.mid(1112), old.mid(1112));
    }

    void writingOverAnEmptyFileMakesItOneRecordLong()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("theater.map"));
        writeFile(path, QByteArray());

        writeMapFile(path, MapFileRecord{});

        // A default record encodes as 1112 zero bytes.
        QCOMPARE(readAll(path), QByteArray(1112, '\0'));
    }

    void aFailedWriteReportsTheFile()
    {
        QTemporaryDir dir;
        // The folder does not exist, so the write must fail.
        const QString path = dir.filePath(QStringLiteral("missing folder/theater.map"));

        try {
            writeMapFile(path, distinctRecord());
            QFAIL("a write into a missing folder succeeded");
        } catch (const FileError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("theater.map")), qPrintable(e.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TestColorMapFile)
#include "tst_colormapfile.moc"
