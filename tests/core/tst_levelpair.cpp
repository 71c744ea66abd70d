/*
 * Checks the level-0 readers and writers against a fixture theater whose L0 and O0 pair shares and
 * reorders segments. Each slot builds its own theater in a temporary directory, so no slot sees
 * another's edits. readPairElevations and readElvGrid must return the fixture's heights.
 * rewritePairElevations must change only Elevation and stop sharing, except for flat, identical
 * segments, while writeNewPairFromGrid writes posts that hold nothing but heights. Wrong sizes,
 * entries pointing outside the L file and files cut short mid-read must raise PairSizeError or
 * FileError, and refused rewrites must leave the files as they were.
 */
#include "core/levelpair.h"
#include "core/postmapfile.h"
#include "tests/fixtures/fixturefile.h"
#include "tests/fixtures/theaterbuilder.h"
#include "tests/support/failingdisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <set>

using namespace kv;
using namespace kv::fixtures;

namespace {

// Passed to defaultTheaterPlan as the map width.
constexpr int kMapWidth = 16;
// kSide is the post count along one side of the level-0 grid, so every ElevationGrid here holds
// kSide × kSide = 4096 heights.
constexpr int kSide = 4 * kMapWidth; // 4 × 4 segments

Theater level0Theater(const QTemporaryDir &dir)
{
    TheaterPlan plan = defaultTheaterPlan(kMapWidth);
    // The level-0 posts are derived from the plan's own post callback, so both levels describe the
    // same terrain.
    plan.Level0PostAt = level0PostsFrom(plan.PostAt, kMapWidth);
    return buildTheater(dir.path(), plan);
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    // Ends the whole test run through qFatal, since an unreadable fixture file leaves nothing to
    // compare.
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return f.readAll();
}

// Every height changed, some segments to 0 everywhere.
ElevationGrid edited(ElevationGrid grid)
{
    // i % 11 adds 0 to 10, so neighbouring heights change by different amounts: height 10 at index
    // 0 becomes 13, and height 0 at index 12 becomes -6.
    for (std::size_t i = 0; i < grid.size(); ++i)
        grid[i] = int16_t(grid[i] * 2 - 7 + int(i % 11));
    return grid;
}

std::vector<qint32> entriesOf(const QString &oFile)
{
    const QByteArray o = bytesOf(oFile);
    // One host-order int32 per segment, in entry order.
    std::vector<qint32> out(std::size_t(o.size() / 4));
    std::memcpy(out.data(), o.constData(), std::size_t(o.size()));
    return out;
}

} // namespace

class TestLevelPair : public QObject {
    Q_OBJECT

private slots:
    void readsThePairAndTheElvGridOfTheFixture()
    {
        QTemporaryDir dir;
        const Theater t = level0Theater(dir);
        // 64 × 64 posts make 4 × 4 segments of 16 × 16, hence 16 entries.
        QVERIFY(entriesOf(t.O0Path).size() == 16);
        QCOMPARE(readPairElevations(t.L0Path, t.O0Path, kSide), t.Level0Heights);
        QCOMPARE(readElvGrid(t.ElvPath, kSide), t.Level0Heights);
    }

    void theFixtureSharesAndReordersSegmentsWithVariedPostValues()
    {
        QTemporaryDir dir;
        const Theater t = level0Theater(dir);
        const std::vector<qint32> entries = entriesOf(t.O0Path);
        // A repeated offset means segments are shared, and a first entry beyond the last means
        // they are reordered.
        QVERIFY(std::set<qint32>(entries.begin(), entries.end()).size() < entries.size());
        QVERIFY(entries.front() > entries.back());
        std::set<int> tiles, palettes, x1s;
        for (const LxPost &p : t.Level0Posts) {
            tiles.insert(p.TileOffset);
            palettes.insert(p.Palette);
            x1s.insert(p.X1);
        }
        // Varied tiles, palettes and X1 values make a rewrite that moves or mixes fields show up
        // in the later comparisons.
        QVERIFY(tiles.size() > 3 && palettes.size() > 3 && x1s.size() > 1);
    }

    void eachWriteReadsBackTheGridItWrote()
    {
        QTemporaryDir dir;
        const Theater t = level0Theater(dir);
        const ElevationGrid grid = edited(t.Level0Heights);

        // The grid is first rewritten in place, then written as a fresh pair by
        // writeNewPairFromGrid, then into the ELV file by writeElvGrid; each must read back
        // unchanged.
        rewritePairElevations(t.L0Path, t.O0Path, grid, kSide);
        QCOMPARE(readPairElevations(t.L0Path, t.O0Path, kSide), grid);

        const QString newL = dir.filePath(QStringLiteral("new.L0")), newO = dir.filePath(QStringLiteral("new.O0"));
        writeNewPairFromGrid(newL, newO, grid, kSide);
        QCOMPARE(readPairElevations(newL, newO, kSide), grid);
        // A fresh pair has no tile, palette or X values to keep, so all of them must be zero.
        for (const LxPost &p : readLxPair(newL, newO).LxArr)
            QVERIFY(p.TileOffset == 0 && p.Palette == 0 && p.X1 == 0 && p.X2 == 0);

        writeElvGrid(t.ElvPath, grid, kSide);
        QCOMPARE(readElvGrid(t.ElvPath, kSide), grid);
    }

    void theRewriteKeepsEveryOtherPostValueByteForByte()
    {
        QTemporaryDir dir;
        const Theater t = level0Theater(dir);
        const ElevationGrid grid = edited(t.Level0Heights);
        rewritePairElevations(t.L0Path, t.O0Path, grid, kSide);

        // Only Elevation may change; every other field of every post must match the fixture.
        LxArray expected = t.Level0Posts;
        for (std::size_t i = 0; i < expected.size(); ++i)
            expected[i].Elevation = grid[i];
        const PostMap back = readLxPair(t.L0Path, t.O0Path);
        QCOMPARE(back.MapWidth, kSide);
        QVERIFY(back.LxArr == expected);
        // A segment that several entries shared is now stored once per entry.
        QCOMPARE(bytesOf(t.L0Path).size(), qsizetype(16 * kSegmentBytes));
    }

    void flatSegmentsAreSharedOnlyWhenIdentical()
    {
        QTemporaryDir dir;
        // Tiles 8192 everywhere, each segment stored in its place.
        TheaterPlan plan = defaultTheaterPlan(kMapWidth);
        // Every post is identical, and the default layout stores each segment at its own offset
        // without sharing.
        plan.Level0PostAt = [](int, int) { return LxPost{0x2000, 5, 3, 0, 1}; };
        plan.Level0Layout = {};
        const Theater t = buildTheater(dir.path(), plan);
        // Heights 0 but in the right half of the bottom segment row.
        ElevationGrid grid(std::size_t(kSide) * kSide, 9);
        // y > 16 covers segment rows 2 to 4, and x ≤ 32 covers segments 1 and 2 of the bottom row;
        // only (3,1) and (4,1) keep height 9.
        for (int y = 1; y <= kSide; ++y)
            for (int x = 1; x <= kSide; ++x)
                if (y > 16 || x <= 32)
                    grid[std::size_t((y - 1) * kSide + x - 1)] = 0;
        // In a post, the 4-byte TileOffset and 2-byte Elevation come first, so byte 6 of a segment
        // is its first post's Palette.
        QFile l(t.L0Path);
        QVERIFY(l.open(QIODevice::ReadWrite));
        // Segment (2, 1) gets palette 4 in its first post: flat, not identical.
        QVERIFY(l.seek(entriesOf(t.O0Path)[1] + 6) && l.putChar(4));
        l.close();

        rewritePairElevations(t.L0Path, t.O0Path, grid, kSide);
        const std::vector<qint32> e = entriesOf(t.O0Path);
        // (1, 1) is the first flat copy, (2, 1) flat but not identical, (3, 1)
        // and (4, 1) not flat; the segments above share the first copy.
        QCOMPARE(e[0], 0);
        // Offsets grow by kSegmentBytes in entry order for the four stored segments, and every
        // later entry names offset 0.
        QCOMPARE(e[1], kSegmentBytes);
        QCOMPARE(e[2], 2 * kSegmentBytes);
        QCOMPARE(e[3], 3 * kSegmentBytes);
        for (std::size_t i = 4; i < e.size(); ++i)
            QCOMPARE(e[i], 0);
        QCOMPARE(bytesOf(t.L0Path).size(), qsizetype(4 * kSegmentBytes));

        const QString newL = dir.filePath(QStringLiteral("zero.l0")), newO = dir.filePath(QStringLiteral("zero.o0"));
        // An all-zero grid of identical posts gives one stored segment, and all 16 entries name it
        // at offset 0.
        writeNewPairFromGrid(newL, newO, ElevationGrid(std::size_t(kSide) * kSide, 0), kSide);
        QCOMPARE(bytesOf(newL).size(), qsizetype(kSegmentBytes));
        QCOMPARE(bytesOf(newO), QByteArray(16 * 4, '\0'));
    }

    void sizesOtherThanExactAreRefused_data()
    {
        QTest::addColumn<bool>("elv");
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("refused");
        for (bool elv : {true, false}) {
            const char *kind = elv ? "ELV" : "O0";
            // unit is one element: 2 bytes per ELV height and 4 per O0 entry. "a side short" drops
            // a row of 64 heights or a row of 4 entries.
            const int unit = elv ? 2 : 4;
            QTest::addRow("%s exact", kind) << elv << 0 << false;
            QTest::addRow("%s one short", kind) << elv << -unit << true;
            QTest::addRow("%s one long", kind) << elv << unit << true;
            QTest::addRow("%s odd", kind) << elv << 1 << true;
            QTest::addRow("%s a side short", kind) << elv << -unit * (elv ? kSide : 4) << true;
        }
    }

    void sizesOtherThanExactAreRefused()
    {
        QFETCH(bool, elv);
        QFETCH(int, change);
        QFETCH(bool, refused);
        QTemporaryDir dir;
        const Theater t = level0Theater(dir);
        const QString file = elv ? t.ElvPath : t.O0Path;
        QByteArray bytes = bytesOf(file);
        // Negative changes truncate the file, and positive ones append zero bytes.
        bytes = change < 0 ? bytes.left(bytes.size() + change) : bytes + QByteArray(change, '\0');
        writeFixtureFile(file, bytes);
        const auto read = [&] {
            if (elv)
                readElvGrid(file, kSide);
            else
                readPairElevations(t.L0Path, t.O0Path, kSide);
        };
        if (!refused) {
            read();
            return;
        }
        // A refused O0 must also make the rewrite throw and leave the L0 file byte-identical.
        QVERIFY_THROWS_EXCEPTION(PairSizeError, read());
        if (!elv) {
            const QByteArray l = bytesOf(t.L0Path);
            QVERIFY_THROWS_EXCEPTION(PairSizeError,
                                     rewritePairElevations(t.L0Path, t.O0Path, t.Level0Heights, kSide));
            QCOMPARE(bytesOf(t.L0Path), l);
        }
    }

    void entriesOutsideTheLevelFileAreRefusedNamingFileAndSegment_data()
    {
        QTest::addColumn<bool>("negative");
        QTest::addColumn<int>("left"); // bytes of the L file from the offset on
        QTest::newRow("negative") << true << 0;
        QTest::newRow("less than a segment left") << false << kSegmentBytes - 1;
        QTest::newRow("at the end") << false << 0;
        QTest::newRow("beyond the end") << false << -5000;
    }

    void entriesOutsideTheLevelFileAreRefusedNamingFileAndSegment()
    {
        QFETCH(bool, negative);
        QFETCH(int, left);
        QTemporaryDir dir;
        const Theater t = level0Theater(dir);
        const qint64 lSize = bytesOf(t.L0Path).size();
        std::vector<qint32> e = entriesOf(t.O0Path);
        // Entries run row by row from the bottom, so index 6 is segment (3, 2). lSize − 2303
        // leaves one byte short of a segment, lSize is the end, and lSize + 5000 lies past it.
        e[6] = negative ? -kSegmentBytes : qint32(lSize - left); // segment (3, 2)
        writeFixtureFile(t.O0Path, QByteArray(reinterpret_cast<const char *>(e.data()), qsizetype(e.size() * 4)));
        const QByteArray l = bytesOf(t.L0Path), o = bytesOf(t.O0Path);
        for (bool rewrite : {false, true}) {
            // PairSizeError is caught before FileError, so a bad offset that is reported as a size
            // error fails the row instead of passing.
            try {
                if (rewrite)
                    rewritePairElevations(t.L0Path, t.O0Path, t.Level0Heights, kSide);
                else
                    readPairElevations(t.L0Path, t.O0Path, kSide);
                QFAIL("accepted");
            } catch (const PairSizeError &) {
                QFAIL("reported as a size");
            } catch (const FileError &error) {
                QVERIFY2(error.message().contains(QStringLiteral("segment (3, 2)")), qPrintable(error.message()));
                // The message must carry part of the file name as well as the segment.
                QVERIFY2(error.message().contains(QStringLiteral("theater.")), qPrintable(error.message()));
            }
        }
        // Neither the read nor the refused rewrite may change either file.
        QCOMPARE(bytesOf(t.L0Path), l);
        QCOMPARE(bytesOf(t.O0Path), o);
    }

    // Another program cuts a file short after the reader has sized it: the
    // reader refuses it naming that file, and the program goes on.
    void aFileCutShortAfterItWasSizedIsRefusedNamingIt_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("toZero"); // else cut inside its last segment, entry or row
        for (const char *reader : {"readPairElevations", "rewritePairElevations"})
            for (const char *file : {"L0", "O0"})
                for (bool toZero : {true, false})
                    QTest::addRow("%s, %s cut %s", reader, file, toZero ? "to 0 bytes" : "inside its end")
                        << reader << file << toZero;
        QTest::newRow("readElvGrid, ELV cut to 0 bytes") << "readElvGrid" << "ELV" << true;
        QTest::newRow("readElvGrid, ELV cut inside its last rows") << "readElvGrid" << "ELV" << false;
    }

    void aFileCutShortAfterItWasSizedIsRefusedNamingIt()
    {
        QFETCH(QString, reader);
        QFETCH(QString, file);
        QFETCH(bool, toZero);
        QTemporaryDir dir;
        const Theater t = level0Theater(dir);
        const QString cutFile = file == "L0" ? t.L0Path : file == "O0" ? t.O0Path : t.ElvPath;
        // Inside a segment of 2304 bytes, an entry of 4, a row of 128.
        const qint64 lost = file == "O0" ? 2 : 1000;
        // O0 loses 2 bytes, which falls inside its last 4-byte entry; the L0 and ELV files lose
        // 1000.
        const test::FileCutAfterSizing cut(cutFile, toZero ? 0 : QFileInfo(cutFile).size() - lost);

        try {
            if (reader == "readPairElevations")
                readPairElevations(t.L0Path, t.O0Path, kSide);
            else if (reader == "rewritePairElevations")
                rewritePairElevations(t.L0Path, t.O0Path, edited(t.Level0Heights), kSide);
            else
                readElvGrid(t.ElvPath, kSide);
            QFAIL("a file cut short was read");
        } catch (const FileError &e) {
            // The message names whichever file was cut, with native separators.
            QCOMPARE(e.message(), QStringLiteral("Cannot read \"%1\": the file is shorter than when it was opened")
                                      .arg(QDir::toNativeSeparators(cutFile)));
        }
        // Confirms the cut took place during the read, so the expected error came from it.
        QVERIFY(cut.happened());
    }

    void aFailedWriteLeavesTheOldPair()
    {
        QTemporaryDir dir;
        const Theater t = level0Theater(dir);
        const QByteArray l = bytesOf(t.L0Path);
        const QString blocked = dir.filePath(QStringLiteral("blocked.o0"));
        // A directory at the O path makes writing that file fail.
        QVERIFY(QDir().mkpath(blocked));
        QVERIFY_THROWS_EXCEPTION(FileError, writeNewPairFromGrid(t.L0Path, blocked, t.Level0Heights, kSide));
        // The L0 file must be byte-identical after the failed write, and the directory must still
        // be there.
        QCOMPARE(bytesOf(t.L0Path), l);
        QVERIFY(QFileInfo(blocked).isDir());
    }

    void theOFileNameFollowsTheCaseOfTheL()
    {
        // The O name keeps the L name's letter case and its level digit. An ELV extension or no
        // extension gives an empty string.
        QCOMPARE(oPathOfLevelFile(QStringLiteral("/a/Theater.L0")), QStringLiteral("/a/Theater.O0"));
        QCOMPARE(oPathOfLevelFile(QStringLiteral("/A/theater.l0")), QStringLiteral("/A/theater.o0"));
        QCOMPARE(oPathOfLevelFile(QStringLiteral("/a/x.l3")), QStringLiteral("/a/x.o3"));
        QCOMPARE(oPathOfLevelFile(QStringLiteral("/a/x.elv")), QString());
        QCOMPARE(oPathOfLevelFile(QStringLiteral("/a/l0")), QString());
    }
};

QTEST_GUILESS_MAIN(TestLevelPair)
#include "tst_levelpair.moc"
