/*
 * Checks the loading of a post map from an L2/O2 pair. The O2 holds S² 32-bit offsets, one per
 * segment. Each offset points at a 2304-byte segment in the L2, made of 256 nine-byte posts laid
 * out 16 × 16. The helpers build such pairs with an encoder of their own, and each post encodes
 * its segment tag and record index, so a post loaded into the wrong place fails its comparison.
 * Other tests check the progress steps, the debug-log lines, and the FileError raised for broken,
 * oversized, truncated or missing files.
 */
#include "core/debuglog.h"
#include "core/postmapfile.h"
#include "platform/fileerror.h"
#include "tests/support/failingdisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <map>

using namespace kv;

namespace {

// A tiny encoder of the pair format, independent of the reader.
QByteArray le32(qint32 v)
{
    QByteArray b(4, '\0');
    std::memcpy(b.data(), &v, 4);
    return b;
}

QByteArray encodePost(const LxPost &p)
{
    // Nine bytes per post: TileOffset in bytes 0–3, Elevation in 4–5, then Palette, X1 and X2 in
    // one byte each.
    QByteArray b(9, '\0');
    std::memcpy(b.data(), &p.TileOffset, 4);
    std::memcpy(b.data() + 4, &p.Elevation, 2);
    b[6] = char(p.Palette);
    b[7] = char(p.X1);
    b[8] = char(p.X2);
    return b;
}

// A segment whose post (inX, inY) is stored at record (inY - 1) * 16 + inX - 1.
QByteArray encodeSegment(qint32 tag)
{
    QByteArray seg;
    for (int rec = 0; rec < 256; ++rec)
        seg += encodePost(LxPost{tag * 1000 + rec, qint16(rec - 128), quint8(tag), quint8(rec), quint8(255 - rec)});
    return seg;
}

QByteArray encodeOffsets(const QList<qint32> &offsets)
{
    QByteArray o;
    for (qint32 off : offsets)
        o += le32(off);
    return o;
}

// The post a segment tagged `tag` holds at (inX, inY).
LxPost expectedPost(qint32 tag, int inX, int inY)
{
    const int rec = (inY - 1) * 16 + (inX - 1);
    return LxPost{tag * 1000 + rec, qint16(rec - 128), quint8(tag), quint8(rec), quint8(255 - rec)};
}

const LxPost &postAt(const PostMap &map, int x, int y)
{
    // 1-based positions, stored row by row with y = 1 first.
    return map.LxArr.at(std::size_t((y - 1) * map.MapWidth + x - 1));
}

struct Pair {
    QString l, o;
};

Pair writePair(const QTemporaryDir &dir, const QByteArray &l, const QByteArray &o)
{
    Pair p{dir.filePath(QStringLiteral("theater.l2")), dir.filePath(QStringLiteral("theater.o2"))};
    for (const auto &[path, data] : {std::pair{p.l, l}, std::pair{p.o, o}}) {
        QFile f(path);
        // A fixture that cannot be written in full ends the run, since every later check would
        // test the wrong data.
        if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
            qFatal("cannot write fixture");
    }
    return p;
}

// S × S segments stored in entry order, segment i tagged i + 1.
std::pair<QByteArray, QByteArray> orderedMap(int s)
{
    QByteArray l;
    QList<qint32> offsets;
    for (int i = 0; i < s * s; ++i) {
        // Each offset is where that segment starts: 0, 2304, 4608, and so on.
        offsets << qint32(l.size());
        l += encodeSegment(i + 1);
    }
    return {l, encodeOffsets(offsets)};
}

QStringList readLogLines(const QString &folder)
{
    QFile f(QDir(folder).filePath(QStringLiteral("Debug.txt")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromLatin1(f.readAll());
    // Log lines end in CR LF; the empty piece after the last one is dropped.
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

class TestPostMapFile : public QObject {
    Q_OBJECT

private slots:
    // Stops the debug log after every test, so a failed test does not leave it running.
    void cleanup() { DebugStop(); }

    void mapWidthFollowsTheLengthOfTheOFile_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("mapWidth");
        // Width = 16 × S, where S² = O2 length / 4. One entry gives 16, four give 32, and 256
        // entries (1024 bytes) give 16 segments per side, so 256.
        QTest::newRow("one segment") << 1 << 16;
        QTest::newRow("2 x 2 segments") << 4 << 32;
        QTest::newRow("1024 bytes") << 256 << 256;
    }

    void mapWidthFollowsTheLengthOfTheOFile()
    {
        QFETCH(int, entries);
        QFETCH(int, mapWidth);
        QTemporaryDir dir;
        // Every offset is 0, so each entry shows the one encoded segment.
        const Pair p = writePair(dir, encodeSegment(7), encodeOffsets(QList<qint32>(entries, 0)));

        const PostMap map = LoadLFile(p.l, p.o);

        QCOMPARE(map.MapWidth, mapWidth);
        QCOMPARE(map.LxArr.size(), std::size_t(mapWidth) * std::size_t(mapWidth));
        // The top-right post is the segment's record 255.
        QCOMPARE(postAt(map, mapWidth, mapWidth), expectedPost(7, 16, 16));
    }

    void placesEachRecordAtItsPostFromTheBottomLeft()
    {
        QTemporaryDir dir;
        const auto [l, o] = orderedMap(2);
        const Pair p = writePair(dir, l, o);

        const PostMap map = LoadLFile(p.l, p.o);

        // Entry 1 is at the bottom left, entry 2 to its right, and entries 3 and 4 form the second
        // row, y 17 to 32.
        QCOMPARE(postAt(map, 1, 1), expectedPost(1, 1, 1));   // first record of the first entry
        QCOMPARE(postAt(map, 17, 1), expectedPost(2, 1, 1));  // first record of the second entry
        // Post (1, 2) is record 16, which starts at byte 16 × 9 = 144.
        QCOMPARE(postAt(map, 1, 2), expectedPost(1, 1, 2));   // 17th record (byte 144) of the first
        QCOMPARE(postAt(map, 1, 17), expectedPost(3, 1, 1));  // second segment row
        QCOMPARE(postAt(map, 32, 32), expectedPost(4, 16, 16));
        for (int y = 1; y <= 32; ++y)
            for (int x = 1; x <= 32; ++x)
                QCOMPARE(postAt(map, x, y), expectedPost((y - 1) / 16 * 2 + (x - 1) / 16 + 1, (x - 1) % 16 + 1, (y - 1) % 16 + 1));
    }

    void readsTheNineBytesOfAPostLittleEndian()
    {
        QTemporaryDir dir;
        // One segment of zeros with only its first post set.
        QByteArray seg(2304, '\0');
        // feffffff is -2, d4fe is 0xFED4 = -300, c8 is 200, then 7 and 255.
        seg.replace(0, 9, QByteArray::fromHex("feffffff" "d4fe" "c8" "07" "ff"));
        const Pair p = writePair(dir, seg, le32(0));

        const PostMap map = LoadLFile(p.l, p.o);

        QCOMPARE(postAt(map, 1, 1), (LxPost{-2, -300, 200, 7, 255}));
        // Every other post of the segment reads as all zeros.
        QCOMPARE(postAt(map, 2, 1), LxPost{});
    }

    void entriesSharingAnOffsetGiveIdenticalSegments()
    {
        QTemporaryDir dir;
        const QByteArray l = encodeSegment(1) + encodeSegment(2);
        // Entries 1, 3 and 4 point at the second stored segment (tag 2), and entry 2 points at the
        // first (tag 1).
        const Pair p = writePair(dir, l, encodeOffsets({2304, 0, 2304, 2304}));

        const PostMap map = LoadLFile(p.l, p.o);

        // Walks a diagonal of each copy: inX = in, inY = 17 - in. The copies sit at entries 1, 3
        // and 4: (1, 1), (1, 17) and (17, 17).
        for (auto [x, y] : {std::pair{1, 1}, std::pair{1, 17}, std::pair{17, 17}})
            for (int in = 1; in <= 16; ++in)
                QCOMPARE(postAt(map, x + in - 1, y + 16 - in), expectedPost(2, in, 17 - in));
        // Entry 2, at (17, 1), shows tag 1.
        QCOMPARE(postAt(map, 17, 1), expectedPost(1, 1, 1));
    }

    void segmentsStoredInAnotherOrderAmongStrayBytesLoadTheSameMap()
    {
        QTemporaryDir inOrder, reordered;
        const auto [l, o] = orderedMap(2);
        const Pair a = writePair(inOrder, l, o);
        // Stored 4, 3, 2, 1 after 5 stray bytes and followed by a stray partial segment.
        QByteArray l2 = QByteArray(5, 'x');
        for (int tag = 4; tag >= 1; --tag)
            l2 += encodeSegment(tag);
        l2 += QByteArray(1000, 'y');
        // Entry 1 (tag 1) is stored last, at 5 + 3 × 2304; entry 4 comes first, at 5.
        const Pair b = writePair(reordered, l2, encodeOffsets({5 + 3 * 2304, 5 + 2 * 2304, 5 + 2304, 5}));

        const PostMap expected = LoadLFile(a.l, a.o);
        const PostMap actual = LoadLFile(b.l, b.o);

        QCOMPARE(actual.MapWidth, expected.MapWidth);
        // The whole post arrays must match, not just sampled posts.
        QVERIFY(actual.LxArr == expected.LxArr);
    }

    // 16 × 16 segments, about 590 KB: the reader takes the L2 in several reads.
    void segmentsInAnyStoredOrderLoadWhereTheirEntriesPutThem_data()
    {
        // 256 segments × 2304 bytes = 589,824 bytes.
        QTest::addColumn<QString>("order");
        for (const char *order : {"entry order", "reversed", "two halves interleaved",
                                  "one segment shared by every third entry", "shuffled"})
            QTest::newRow(order) << order;
    }

    void segmentsInAnyStoredOrderLoadWhereTheirEntriesPutThem()
    {
        QFETCH(QString, order);
        constexpr int s = 16, n = s * s;
        constexpr qint32 sharedTag = 999;
        // Where entry i is stored among the n segments, and the tag it shows.
        const auto place = [&](int i) {
            if (order == "reversed")
                return n - 1 - i;
            if (order == "two halves interleaved")
                return i % 2 == 0 ? i / 2 : n / 2 + i / 2;
            if (order == "shuffled")
                return i * 97 % n;
            return i;
        };
        const auto tagOf = [&](int i) {
            // Entries 0, 3, 6, … show the shared tag 999; the others show i + 1.
            return order.startsWith("one segment shared") && i % 3 == 0 ? sharedTag : qint32(i + 1);
        };
        // Stored after 5 stray bytes, with 7 more before every tenth segment;
        // the shared segment first.
        QByteArray l(5, 'x');
        // Remains -1 unless the order shares a segment, and then only shared entries use it.
        qint32 sharedAt = -1;
        if (order.startsWith("one segment shared")) {
            sharedAt = qint32(l.size());
            l += encodeSegment(sharedTag);
        }
        std::vector<int> entryAt(n);
        for (int i = 0; i < n; ++i)
            entryAt[std::size_t(place(i))] = i;
        QList<qint32> offsets(n);
        for (int stored = 0; stored < n; ++stored) {
            const int entry = entryAt[std::size_t(stored)];
            // 7 stray bytes come before stored slots 0, 10, 20, …
            if (stored % 10 == 0)
                l += QByteArray(7, 'y');
            // A shared entry points at the single copy stored first and appends nothing; every
            // other entry gets the current end of the file, where its segment is appended next.
            offsets[entry] = tagOf(entry) == sharedTag ? sharedAt : qint32(l.size());
            if (tagOf(entry) != sharedTag)
                l += encodeSegment(tagOf(entry));
        }
        QTemporaryDir dir;
        const Pair p = writePair(dir, l, encodeOffsets(offsets));

        const PostMap map = LoadLFile(p.l, p.o);

        QCOMPARE(map.MapWidth, s * 16);
        for (int y = 1; y <= s * 16; ++y)
            for (int x = 1; x <= s * 16; ++x)
                QCOMPARE(postAt(map, x, y), expectedPost(tagOf((y - 1) / 16 * s + (x - 1) / 16), (x - 1) % 16 + 1, (y - 1) % 16 + 1));
    }

    void reportsZeroThenOneStepPerSegmentRow()
    {
        QTemporaryDir dir;
        // 9 entries make 3 × 3 segments, all pointing at one segment.
        const Pair p = writePair(dir, encodeSegment(1), encodeOffsets(QList<qint32>(9, 0)));
        QStringList seen;
        const Progress progress{[&](double v) { seen << QString::number(v); },
                                [&](const QString &s) { seen << s; }};

        LoadLFile(p.l, p.o, progress);

        // After the first 0 and the label comes one whole-percent step per segment row: 33, 67,
        // 100 for three rows.
        QCOMPARE(seen, (QStringList{"0", "Loading L2 File...", "33", "67", "100"}));
    }

    void logsEachStepWhileTheDebugLogIsOn()
    {
        QTemporaryDir dir;
        const Pair p = writePair(dir, encodeSegment(1), encodeOffsets(QList<qint32>(256, 0)));
        // With the log on, the debug log is written to Debug.txt in that folder.
        DebugStart(dir.path(), true);

        LoadLFile(p.l, p.o);
        DebugStop();

        const QStringList lines = readLogLines(dir.path());
        // The first and last lines are not checked; the six in between are the reader's steps.
        QCOMPARE(lines.size(), 8);
        // 256 entries give 16 segments per side, so a width of 256 and 256² = 65536 posts.
        QCOMPARE(lines.mid(1, 6), (QStringList{"Opened L&O Files...", "MapWidth is 256", "Redimed LxArr, 1 to 65536",
                                               "Loaded L&O Files...", "Closed L&O Files...", "Exiting LoadLFile..."}));
    }

    void theGenericReaderLogsNothing()
    {
        QTemporaryDir dir;
        // Four entries: 2 × 2 segments, all pointing at tag 3.
        const Pair p = writePair(dir, encodeSegment(3), encodeOffsets({0, 0, 0, 0}));
        DebugStart(dir.path(), true);
        QStringList seen;
        const Progress progress{[&](double v) { seen << QString::number(v); },
                                [&](const QString &s) { seen << s; }};

        const PostMap map = readLxPair(p.l, p.o, progress);
        DebugStop();

        QCOMPARE(map.MapWidth, 32);
        QCOMPARE(postAt(map, 17, 17), expectedPost(3, 1, 1));
        // readLxPair reports no label, only 0 and one step per row: 50 and 100 for two rows.
        QCOMPARE(seen, (QStringList{"0", "50", "100"}));
        // Only 2 lines: the six step lines that LoadLFile logs are absent.
        QCOMPARE(readLogLines(dir.path()).size(), 2);
    }

    void refusesABrokenPairBeforeReadingPosts_data()
    {
        QTest::addColumn<QByteArray>("l");
        QTest::addColumn<QByteArray>("o");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("says");
        const QByteArray seg = encodeSegment(1);
        QTest::newRow("empty O file") << seg << QByteArray() << "theater.o2" << QStringList{"empty"};
        QTest::newRow("O length not a multiple of 4") << seg << QByteArray(6, '\0') << "theater.o2"
                                                      << QStringList{"6 bytes", "4 × S²"};
        QTest::newRow("O entries not a square") << seg << encodeOffsets({0, 0}) << "theater.o2"
                                                << QStringList{"8 bytes", "4 × S²"};
        QTest::newRow("negative offset") << seg << encodeOffsets({0, 0, -4, 0}) << "theater.l2"
                                         << QStringList{"segment (1, 2)", "-4", "negative"};
        QTest::newRow("offset leaves one byte short") << seg + QByteArray(1, '\0') << encodeOffsets({0, 2, 0, 0})
                                                      << "theater.l2" << QStringList{"theater.l2\" ends inside segment (2, 1) at offset 2: 2306 bytes needed, the file has 2305 bytes"};
        QTest::newRow("offset past the end") << seg << encodeOffsets({0, 0, 0, 99999}) << "theater.l2"
                                             << QStringList{"theater.l2\" ends before segment (2, 2) at offset 99999: 102303 bytes needed, the file has 2304 bytes"};
        QTest::newRow("empty L file") << QByteArray() << encodeOffsets({0}) << "theater.l2"
                                      << QStringList{"theater.l2\" ends before segment (1, 1) at offset 0: 2304 bytes needed, the file has 0 bytes"};
    }

    void refusesABrokenPairBeforeReadingPosts()
    {
        QFETCH(QByteArray, l);
        QFETCH(QByteArray, o);
        QFETCH(QString, file);
        QFETCH(QStringList, says);
        QTemporaryDir dir;
        const Pair p = writePair(dir, l, o);
        QList<double> steps;
        const Progress progress{[&](double v) { steps << v; }, {}};

        try {
            LoadLFile(p.l, p.o, progress);
            QFAIL("a broken pair was loaded");
        } catch (const FileError &e) {
            QVERIFY2(e.message().contains(file), qPrintable(e.message()));
            for (const QString &part : says)
                QVERIFY2(e.message().contains(part), qPrintable(e.message()));
        }
        // Only the first step, 0, was reported, so every check came before any post was read.
        QCOMPARE(steps, QList<double>{0});
    }

    // The map window's scroll bars hold 16-bit positions: 32768 posts is the
    // widest map. The O2 files are sparse (all offsets 0), the L2 one segment.
    void refusesAMapItCannotHoldBeforeAllocatingIt_data()
    {
        QTest::addColumn<int>("segmentsPerSide");
        QTest::addColumn<QStringList>("says");
        // 2100 × 16 = 33600 posts, past the 32768 limit.
        QTest::newRow("2100 segments per side, 33600 posts wide")
            << 2100 << QStringList{"theater.o2", "33600 × 33600", "32768"};
        // 2049 × 16 = 32784, one segment past the limit.
        QTest::newRow("one segment more than the widest map") << 2049 << QStringList{"theater.o2", "32784", "32768"};
        QTest::newRow("the widest map, with too little memory left")
            << 2048 << QStringList{"theater.o2", "not enough memory", "32768 × 32768"};
        QTest::newRow("a narrow map, with too little memory left")
            << 512 << QStringList{"theater.o2", "not enough memory", "8192 × 8192"};
    }

    void refusesAMapItCannotHoldBeforeAllocatingIt()
    {
        QFETCH(int, segmentsPerSide);
        QFETCH(QStringList, says);
#if defined(__SANITIZE_ADDRESS__)
        if (says.contains("not enough memory"))
            QSKIP("AddressSanitizer ends the program on a failed allocation instead of throwing std::bad_alloc");
#endif
        QTemporaryDir dir;
        // The O2 is written empty and then grown to 4 × S² bytes, so all its offsets are zero.
        const Pair p = writePair(dir, encodeSegment(1), QByteArray());
        QFile o(p.o);
        QVERIFY(o.resize(4 * qint64(segmentsPerSide) * segmentsPerSide));

        // Half a gigabyte more than the child has mapped: every map here needs more.
        const test::ChildOutcome outcome = test::runWithMemoryLimit(512LL << 20, [&] { LoadLFile(p.l, p.o); });

        // The child must have thrown a FileError rather than ended from a failed allocation.
        QCOMPARE(outcome.kind, test::ChildOutcome::ThrewFileError);
        for (const QString &part : says)
            QVERIFY2(outcome.message.contains(part), qPrintable(outcome.message));
    }

    // Only the segments the O2 names are read: an L2 far larger than the
    // memory holds loads a 64-post map.
    void readsOnlyTheSegmentsOfALargeSparseL2()
    {
        QTemporaryDir dir;
        QList<qint32> offsets;
        for (int i = 0; i < 16; ++i)
            offsets << qint32(i * 134'000'000 + 7); // up to 2 GB, the last offsets can reach
        const Pair p = writePair(dir, QByteArray(), encodeOffsets(offsets));
        QFile l(p.l);
        // 256 GiB L2; only the 16 segments written below hold data.
        QVERIFY(l.resize(256LL << 30));
        QVERIFY(l.open(QIODevice::ReadWrite));
        for (int i = 0; i < 16; ++i)
            QVERIFY(l.seek(offsets[i]) && l.write(encodeSegment(i + 1)) == 2304);
        l.close();

        const PostMap map = LoadLFile(p.l, p.o);

        // 16 entries are 4 × 4 segments, so the map is 64 posts wide.
        QCOMPARE(map.MapWidth, 64);
        for (int y = 1; y <= 64; ++y)
            for (int x = 1; x <= 64; ++x)
                QCOMPARE(postAt(map, x, y), expectedPost((y - 1) / 16 * 4 + (x - 1) / 16 + 1, (x - 1) % 16 + 1, (y - 1) % 16 + 1));
    }

    // Another program cuts a file short (a copy still running, a tool
    // rewriting the theater) after the reader has sized it: the load is
    // refused naming that file, and the program goes on.
    void aFileCutShortAfterItWasSizedIsRefusedNamingIt_data()
    {
        QTest::addColumn<bool>("generic"); // readLxPair, else LoadLFile
        QTest::addColumn<QString>("file");
        QTest::addColumn<qint64>("kept"); // bytes left of the file
        // 12 × 12 segments in entry order: more than the reader takes in at one read.
        const qint64 l = 144 * 2304, o = 144 * 4;
        for (bool generic : {false, true}) {
            const char *reader = generic ? "readLxPair" : "LoadLFile";
            QTest::addRow("%s, L2 cut to 0 bytes", reader) << generic << "theater.l2" << qint64(0);
            QTest::addRow("%s, L2 cut inside its first segment", reader) << generic << "theater.l2" << qint64(1000);
            QTest::addRow("%s, L2 cut inside its last segment", reader) << generic << "theater.l2" << l - 1000;
            QTest::addRow("%s, O2 cut to 0 bytes", reader) << generic << "theater.o2" << qint64(0);
            // o - 2 leaves half of the last 4-byte entry.
            QTest::addRow("%s, O2 cut inside its last entry", reader) << generic << "theater.o2" << o - 2;
        }
    }

    void aFileCutShortAfterItWasSizedIsRefusedNamingIt()
    {
        QFETCH(bool, generic);
        QFETCH(QString, file);
        QFETCH(qint64, kept);
        QTemporaryDir dir;
        const auto [l, o] = orderedMap(12);
        const Pair p = writePair(dir, l, o);
        const QString cutFile = dir.filePath(file);
        // Arranges for the file to be cut to `kept` bytes once the reader has sized it.
        const test::FileCutAfterSizing cut(cutFile, kept);

        try {
            if (generic)
                readLxPair(p.l, p.o);
            else
                LoadLFile(p.l, p.o);
            QFAIL("a file cut short was loaded");
        } catch (const FileError &e) {
            // The exact message, with the path in the platform's native separators.
            QCOMPARE(e.message(), QStringLiteral("Cannot read \"%1\": the file is shorter than when it was opened")
                                      .arg(QDir::toNativeSeparators(cutFile)));
        }
        // Confirms the cut took place during the load, so the refusal came from the shortened
        // file.
        QVERIFY(cut.happened());
    }

    void refusesAMissingFile_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::newRow("L file") << "theater.l2";
        QTest::newRow("O file") << "theater.o2";
    }

    void refusesAMissingFile()
    {
        QFETCH(QString, missing);
        QTemporaryDir dir;
        const Pair p = writePair(dir, encodeSegment(1), le32(0));
        // Removes one file of a pair that was complete.
        QFile::remove(dir.filePath(missing));

        try {
            LoadLFile(p.l, p.o);
            QFAIL("a missing file was loaded");
        } catch (const FileError &e) {
            QVERIFY2(e.message().contains(missing), qPrintable(e.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TestPostMapFile)
#include "tst_postmapfile.moc"
