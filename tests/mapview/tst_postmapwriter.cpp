/*
 * Checks the writer of the L2/O2 post map pair. buildPostMapFiles turns a map width and its posts
 * into L bytes, a run of 2304-byte segments, and O bytes, one 32-bit offset per 16 × 16 segment
 * entry in row order. savePostMap writes that pair to disk. The tests compare the bytes with the
 * fixture encoder, with and without shared empty segments, and load a saved pair back through
 * LoadLFile. They also check that a refused or failing save leaves the old files as they were.
 * IsCommonSeg, the progress callback and the choice of target paths for Save and Save As are
 * checked as well.
 */
#include "core/postmapfile.h"
#include "mapview/postmapwriter.h"
#include "platform/fileerror.h"
#include "tests/fixtures/fixturefile.h"
#include "tests/fixtures/postmapencoder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>

using namespace kv;
using kv::fixtures::encodePostMap;
using kv::fixtures::postsFrom;

namespace {

// A post that is never empty and differs from its neighbours in every field.
LxPost busyPost(int x, int y)
{
    // With x = 2 and y = 3 this gives {2003, -7, 5, 14, 15}; the first field grows by 1000 per x,
    // so posts of one row differ in it.
    return LxPost{x * 1000 + y, int16_t(x - y * 3), uint8_t(x + y), uint8_t(x * 7), uint8_t(y * 5)};
}

// Segment (segX, segY) of a map, both from 1, holding the posts of f(inX, inY).
void fillSegment(LxArray &posts, int mapWidth, int segX, int segY, const std::function<LxPost(int, int)> &f)
{
    // Post (inX, inY) of the segment lands at map row (segY - 1) × 16 + inY - 1 and column (segX -
    // 1) × 16 + inX - 1; in a 64-wide map, inX = inY = 1 of segment (2, 2) is index 16 × 64 + 16 =
    // 1040.
    for (int inY = 1; inY <= 16; ++inY)
        for (int inX = 1; inX <= 16; ++inX)
            posts[std::size_t((segY - 1) * 16 + inY - 1) * std::size_t(mapWidth) + std::size_t((segX - 1) * 16 + inX - 1)] =
                f(inX, inY);
}

// Entry e (from 0) of a map S segments wide.
void fillEntry(LxArray &posts, int mapWidth, int entry, const std::function<LxPost(int, int)> &f)
{
    // Entries count segments row by row. With mapWidth 64, s is 4, so entry 5 becomes segment (2,
    // 2) and entry 9 becomes segment (2, 3).
    const int s = mapWidth / 16;
    fillSegment(posts, mapWidth, entry % s + 1, entry / s + 1, f);
}

// Gives a default LxPost for every post; passed to fillEntry to blank a whole segment.
LxPost emptyPost(int, int) { return LxPost{}; }

QList<qint32> offsetsOf(const QByteArray &o)
{
    QList<qint32> out;
    // Reads the O bytes four at a time in host byte order; a trailing remainder of one to three
    // bytes is dropped.
    for (qsizetype i = 0; i + 4 <= o.size(); i += 4) {
        qint32 v;
        // memcpy copies the bytes without needing the 4-byte alignment that a direct qint32 read
        // would.
        std::memcpy(&v, o.constData() + i, 4);
        out << v;
    }
    return out;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened yields the text <missing>, which no expected content in these
    // tests equals, so a lost file fails the comparison rather than passing as empty.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

} // namespace

class TestPostMapWriter : public QObject {
    Q_OBJECT

private slots:
    void anAllEmptyMapStoresOneSegmentThatEveryEntryShares()
    {
        // 64 × 64 default posts make 4 × 4 = 16 segment entries, all empty.
        const LxArray posts(64 * 64);

        const PostMapBytes files = buildPostMapFiles(64, posts);

        // Only one segment is stored: 256 posts at 9 bytes each give 2304 zero bytes, and all 16
        // offsets point to it at 0.
        QCOMPARE(files.L, QByteArray(2304, '\0'));
        QCOMPARE(offsetsOf(files.O), QList<qint32>(16, 0));
    }

    void laterEmptySegmentsShareTheFirstEmptySegmentAtEntryFive()
    {
        LxArray posts = postsFrom(64, busyPost);
        for (int entry : {5, 6, 9, 15})
            fillEntry(posts, 64, entry, emptyPost);

        const PostMapBytes files = buildPostMapFiles(64, posts);

        // Entry 5 is the first empty one and is stored where it falls, at 5 × 2304 = 11520.
        // Entries 6, 9 and 15 reuse that offset, and each stored segment after a shared one moves
        // up by one slot.
        const QList<qint32> expected{0, 2304, 4608, 6912, 9216,  // entries 0..4
                                     11520, 11520,                 // 5 stored, 6 shares it
                                     13824, 16128, 11520,          // 7, 8 stored, 9 shares
                                     18432, 20736, 23040, 25344, 27648, 11520};
        QCOMPARE(offsetsOf(files.O), expected);
        // 16 entries less the 3 shared ones leave 13 stored segments.
        QCOMPARE(files.L.size(), 13 * 2304);
        QCOMPARE(files.L, encodePostMap(posts, 64, {.ShareEmptySegments = true}).L);
    }

    void anEmptySegmentThatDiffersFromTheFirstIsStoredInItsOwnPlace()
    {
        LxArray posts = postsFrom(64, busyPost);
        // Entry 1 is the first empty segment, so it becomes the one that later copies may share.
        fillEntry(posts, 64, 1, emptyPost);
        fillEntry(posts, 64, 3, [](int, int) { return LxPost{0, 0, 7, 0, 0}; });   // another palette
        fillEntry(posts, 64, 5, emptyPost);                                         // same as entry 1
        // Entry 6 still has tile and elevation zero, but its last post (16, 16) has a 1 in the
        // fourth field, so it differs from entry 1 and is stored.
        fillEntry(posts, 64, 6, [](int x, int y) { return LxPost{0, 0, 0, uint8_t(x == 16 && y == 16), 0}; });
        fillEntry(posts, 64, 8, [](int, int) { return LxPost{0, 0, 7, 0, 0}; });   // repeats entry 3, not the first

        const PostMapBytes files = buildPostMapFiles(64, posts);

        // Only entry 5 matches entry 1 byte for byte and shares 2304. Entries 3, 6 and 8 are empty
        // but different, so each takes the next free slot.
        const QList<qint32> expected{0, 2304, 4608, 6912, 9216,
                                     2304,          // entry 5 shares entry 1
                                     11520, 13824,  // 6 and 7 stored
                                     16128,         // 8 stored: only the first empty segment is shared
                                     18432, 20736, 23040, 25344, 27648, 29952, 32256};
        QCOMPARE(offsetsOf(files.O), expected);
        // 16 entries with one shared leave 15 stored segments.
        QCOMPARE(files.L.size(), 15 * 2304);
        // Entry 3 sits at 3 × 2304 = 6912, and byte 6 of its first post holds the 7 given to that
        // segment.
        QCOMPARE(files.L.mid(6912 + 6, 1), QByteArray(1, char(7)));
        // Entry 6 is stored at 11520; its post 255, which is (16, 16), starts 255 × 9 bytes in,
        // and byte 7 of that post holds the 1.
        QCOMPARE(files.L.mid(11520 + 255 * 9 + 7, 1), QByteArray(1, char(1)));
    }

    void aMapWithoutEmptySegmentsIsWrittenInTheStraightforwardFormat()
    {
        // A width of 48 gives 3 × 3 = 9 entries, all busy, so nothing is shared.
        const LxArray posts = postsFrom(48, busyPost);

        const PostMapBytes files = buildPostMapFiles(48, posts);

        const auto plain = encodePostMap(posts, 48);
        QCOMPARE(files.L, plain.L);
        QCOMPARE(files.O, plain.O);
        // Offsets rise by 2304 per entry, so entry k is at k × 2304.
        QCOMPARE(offsetsOf(files.O), (QList<qint32>{0, 2304, 4608, 6912, 9216, 11520, 13824, 16128, 18432}));
    }

    void aMapWhoseEmptySegmentsAgreeIsWrittenAsTheSharedLayout()
    {
        // Empty segments with a palette of their own, all alike.
        LxArray posts = postsFrom(80, busyPost);
        // A width of 80 gives 5 × 5 = 25 entries. These six carry equal empty segments whose other
        // fields are not zero, so sharing has to go by content and not only apply to all-zero
        // segments.
        for (int entry : {0, 4, 7, 12, 13, 24})
            fillEntry(posts, 80, entry, [](int x, int y) { return LxPost{0, 0, uint8_t(x), uint8_t(y), 3}; });

        const PostMapBytes files = buildPostMapFiles(80, posts);

        const auto shared = encodePostMap(posts, 80, {.ShareEmptySegments = true});
        QCOMPARE(files.L, shared.L);
        QCOMPARE(files.O, shared.O);
    }

    void aSavedMapLoadsBackUnchanged()
    {
        QTemporaryDir dir;
        // Tiles and elevations can be negative here, and the diagonal x == y gives empty posts, so
        // both signs and zero make the round trip.
        LxArray posts = postsFrom(64, [](int x, int y) {
            return LxPost{x == y ? 0 : -x * y, int16_t(x == y ? 0 : 300 - x * y), uint8_t(x), uint8_t(y), uint8_t(x ^ y)};
        });
        fillEntry(posts, 64, 2, emptyPost);
        // Entries 2 and 11 are all-zero and entry 7 is an empty segment with other values, so the
        // saved pair mixes shared and separately stored empty segments.
        fillEntry(posts, 64, 7, [](int, int) { return LxPost{0, 0, 9, 8, 7}; });
        fillEntry(posts, 64, 11, emptyPost);
        const QString l = dir.filePath(QStringLiteral("theater.l2"));
        const QString o = dir.filePath(QStringLiteral("theater.o2"));

        savePostMap(l, o, 64, posts);
        const PostMap loaded = LoadLFile(l, o);

        QCOMPARE(loaded.MapWidth, 64);
        // LxArr must equal the posts exactly, so the sharing on disk loses nothing.
        QVERIFY(loaded.LxArr == posts);
    }

    void reportsZeroThenOneValuePerSegmentRow()
    {
        QList<double> seen;
        const Progress progress{[&](double v) { seen << v; }, {}};

        buildPostMapFiles(48, LxArray(48 * 48), progress);

        // A width of 48 has three segment rows: 0 comes before the first, then 100 × 1/3 = 33.3 →
        // 33, 66.7 → 67 and 100 after each row.
        QCOMPARE(seen, (QList<double>{0, 33, 67, 100}));
    }

    void aSegmentWithoutTileAndElevationIsEmptyWhateverItsOtherValues_data()
    {
        QTest::addColumn<int>("tile");
        QTest::addColumn<int>("elevation");
        QTest::addColumn<bool>("empty");
        QTest::newRow("palette and X values only") << 0 << 0 << true;
        QTest::newRow("one tile number") << 5 << 0 << false;
        QTest::newRow("one elevation") << 0 << -1 << false;
    }

    void aSegmentWithoutTileAndElevationIsEmptyWhateverItsOtherValues()
    {
        QFETCH(int, tile);
        QFETCH(int, elevation);
        QFETCH(bool, empty);
        // A width of 32 gives 2 × 2 segments. Every post has tile and elevation zero but other
        // fields set, so all four segments start out empty.
        LxArray posts(32 * 32, LxPost{0, 0, 200, 1, 2});
        // Index 31 × 32 + 31 = 1023 is the last post of the map, the far corner of segment (2, 2).
        posts[std::size_t(31 * 32 + 31)] = LxPost{tile, int16_t(elevation), 200, 1, 2};  // last post of segment (2, 2)

        QCOMPARE(IsCommonSeg(32, posts, 2, 2), empty);
        // Segment (1, 2) is not touched by the changed post and stays empty in every row.
        QVERIFY(IsCommonSeg(32, posts, 1, 2));
        // The map has only two segments per side, so segment (3, 1) is reported as not empty.
        QVERIFY(!IsCommonSeg(32, posts, 3, 1));  // outside the map
    }

    void refusesAMapThatDoesNotMatchItsWidth_data()
    {
        QTest::addColumn<int>("mapWidth");
        QTest::addColumn<int>("postCount");
        // 40 is not a multiple of 16, 1023 is one short of 32 × 32, and width 0 has no segments.
        QTest::newRow("width not a multiple of 16") << 40 << 1600;
        QTest::newRow("too few posts") << 32 << 1023;
        QTest::newRow("no posts") << 0 << 0;
    }

    void refusesAMapThatDoesNotMatchItsWidth()
    {
        QFETCH(int, mapWidth);
        QFETCH(int, postCount);
        QTemporaryDir dir;
        const QString l = dir.filePath(QStringLiteral("theater.l2"));

        QVERIFY_THROWS_EXCEPTION(FileError, savePostMap(l, dir.filePath(QStringLiteral("theater.o2")), mapWidth,
                                                        LxArray(std::size_t(postCount))));
        // A refused map may not leave an L2 file behind.
        QVERIFY(!QFile::exists(l));
    }

    void aFailedSaveLeavesTheOldPairIntact_data()
    {
        QTest::addColumn<QString>("oName");
        QTest::addColumn<bool>("oIsFolder");
        // In both rows the O2 file cannot be created, while the L2 path itself is writable.
        QTest::newRow("O2 target is a folder") << "theater.o2" << true;
        QTest::newRow("O2 folder missing") << "missing/theater.o2" << false;
    }

    void aFailedSaveLeavesTheOldPairIntact()
    {
        QFETCH(QString, oName);
        QFETCH(bool, oIsFolder);
        QTemporaryDir dir;
        const QString l = dir.filePath(QStringLiteral("theater.l2"));
        const QString o = dir.filePath(oName);
        fixtures::writeFixtureFile(l, "old L2");
        if (oIsFolder)
            fixtures::makeFixtureFolder(o);

        QVERIFY_THROWS_EXCEPTION(FileError, savePostMap(l, o, 32, LxArray(32 * 32)));

        // The old L2 must survive whole, and the folder must hold no other file afterwards, so
        // neither a new O2 nor any leftover file may remain.
        QCOMPARE(readFile(l), QByteArray("old L2"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"theater.l2"});
    }

    void aFolderThatCannotBeWrittenFailsAndKeepsTheOldPair()
    {
        QTemporaryDir dir;
        const QString l = dir.filePath(QStringLiteral("theater.l2"));
        const QString o = dir.filePath(QStringLiteral("theater.o2"));
        fixtures::writeFixtureFile(l, "old L2");
        fixtures::writeFixtureFile(o, "old O2");
        // With read and execute only, files in the folder can still be read, but none can be
        // created or replaced.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        // Some users, such as root, can still create files here; the probe finds that out, and the
        // test is skipped after the rights are restored.
        const bool stillWritable = QFile(dir.filePath(QStringLiteral("probe"))).open(QIODevice::WriteOnly);
        if (stillWritable) {
            QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("this user writes into read-only folders (root)");
        }

        QVERIFY_THROWS_EXCEPTION(FileError, savePostMap(l, o, 32, LxArray(32 * 32)));

        // Write permission comes back before the checks, because a failing QCOMPARE returns at
        // once and the temporary folder could not otherwise delete its files.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(readFile(l), QByteArray("old L2"));
        QCOMPARE(readFile(o), QByteArray("old O2"));
    }

    void refusesToWriteBothFilesIntoOne()
    {
        QTemporaryDir dir;
        const QString l = dir.filePath(QStringLiteral("theater.l2"));
        fixtures::writeFixtureFile(l, "old L2");

        // The O2 path is the L2 file spelled with an extra /./, so two different strings name one
        // file; the save must still be refused and the L2 left alone.
        QVERIFY_THROWS_EXCEPTION(FileError, savePostMap(l, dir.path() + "/./theater.l2", 32, LxArray(32 * 32)));

        QCOMPARE(readFile(l), QByteArray("old L2"));
    }

    void replacesAnExistingPairWhole()
    {
        QTemporaryDir dir;
        const QString l = dir.filePath(QStringLiteral("theater.l2"));
        const QString o = dir.filePath(QStringLiteral("theater.o2"));
        // Both old files are far longer than the new ones, so the new content must replace them
        // whole, with no tail of old bytes.
        fixtures::writeFixtureFile(l, QByteArray(100000, 'x'));
        fixtures::writeFixtureFile(o, QByteArray(4000, 'y'));

        savePostMap(l, o, 32, LxArray(32 * 32));

        // 32 × 32 empty posts give one shared 2304-byte segment and 2 × 2 = 4 offsets of 0, which
        // is 16 bytes.
        QCOMPARE(readFile(l), QByteArray(2304, '\0'));
        QCOMPARE(readFile(o), QByteArray(16, '\0'));
    }

    void theO2NameOfASaveAsFollowsTheL2Extension_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("o2");  // empty: refused
        // The case of the O in the new extension follows the L, and only the last extension is
        // swapped.
        QTest::newRow("lower case") << "/maps/korea.l2" << "/maps/korea.o2";
        QTest::newRow("upper case") << "/maps/KOREA.L2" << "/maps/KOREA.O2";
        QTest::newRow("upper extension, lower name") << "/maps/korea.L2" << "/maps/korea.O2";
        QTest::newRow("folder named like an L2 file") << "/maps.L2/new.l2" << "/maps.L2/new.o2";
        QTest::newRow("only the extension counts") << "/maps/a.l2.l2" << "/maps/a.l2.o2";
        // A name whose last extension is not l2, in either case, gets no O2 name.
        QTest::newRow("another extension") << "/maps/korea.l3" << "";
        QTest::newRow("no extension") << "/maps/korea" << "";
        QTest::newRow("l2 not at the end") << "/maps/korea.l2.bak" << "";
        QTest::newRow("no dot") << "/maps/koreal2" << "";
    }

    void theO2NameOfASaveAsFollowsTheL2Extension()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, o2);

        const auto result = o2PathForSaveAs(chosen);

        QCOMPARE(result.value_or(QString()), o2);
        // With a chosen path, the target follows the chosen name and not the loaded pair passed
        // in.
        const auto target = saveTheaterTarget(chosen, "/t/theater.l2", "/t/theater.o2");
        QCOMPARE(target.has_value(), !o2.isEmpty());
        if (target) {
            QCOMPARE(target->L, chosen);  // kept as chosen, never upper-cased
            QCOMPARE(target->O, o2);
        }
    }

    void aPlainSaveWritesTheLoadedPair()
    {
        // An empty choice means a plain Save, so the loaded pair is written back as it was, with
        // its case kept.
        const auto target = saveTheaterTarget(QString(), "/t/THEATER.L2", "/t/THEATER.O2");
        QVERIFY(target.has_value());
        QCOMPARE(target->L, QStringLiteral("/t/THEATER.L2"));
        QCOMPARE(target->O, QStringLiteral("/t/THEATER.O2"));

        // A pair that names one file twice, or no file at all, gives no target.
        QVERIFY(!saveTheaterTarget(QString(), "/t/x.dat", "/t/x.dat"));
        QVERIFY(!saveTheaterTarget(QString(), QString(), QString()));
    }
};

QTEST_GUILESS_MAIN(TestPostMapWriter)
#include "tst_postmapwriter.moc"
