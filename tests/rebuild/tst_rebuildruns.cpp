// The rebuild's two runs on small theaters on disk: the level pairs they
// write, what they keep of existing pairs, the elevation pyramid, and that
// a failed, refused or stopped run leaves every file as it was.
#include "core/postmapfile.h"
#include "platform/fileerror.h"
#include "platform/savefile.h"
#include "rebuild/rebuildruns.h"
#include "tests/fixtures/levelpairs.h"
#include "tests/fixtures/theaterbuilder.h"
#include "tests/support/failingdisk.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <climits>

using namespace kv::rebuild;
using kv::LxPost;

namespace {

// Counts the bar steps and statuses; may ask to stop after a number of rows.
struct Report : BuilderReport {
    // Each SetStatus text in the order the run sent it, so a test can compare the exact sequence
    // of phases.
    QStringList statuses;
    // One count per Increase_PBs call; the bar's maximum and value are ignored.
    int rows = 0;
    int stopAfter = -1;
    void SetPB1_Max(int32_t) override {}
    void SetPB1_val(int32_t) override {}
    void Increase_PBs() override { ++rows; }
    void SetStatus(const QString &t) override { statuses << t; }
    // With the default -1 a stop is never asked; with stopAfter 40 it is asked from the moment the
    // 40th row has been counted.
    bool StopRequested() const override { return stopAfter >= 0 && rows >= stopAfter; }
};

// Varied land: tiles, heights, palette and X1/X2 from the position; the
// lower-left 32 × 32 posts are sea (tile 0, height 0).
LxPost land(int x, int y)
{
    if (x <= 32 && y <= 32)
        return {};
    // For post (33, 1): tile (231 + 1) % 50 = 32, height 33 + 2 = 35, palette 33 % 11 = 0, X1 1 %
    // 5 = 1, X2 34 % 3 = 1.
    return LxPost{(x * 7 + y) % 50, int16_t(x + 2 * y), uint8_t(x % 11), uint8_t(y % 5), uint8_t((x + y) % 3)};
}

// A theater of MapWidth posts a side, built in its own temporary folder that goes away with the
// fixture.
struct Fixture {
    QTemporaryDir dir;
    kv::fixtures::Theater theater;
    QString terrain;
    explicit Fixture(int mapWidth = 128, std::function<LxPost(int, int)> post = land)
    {
        kv::fixtures::TheaterPlan plan = kv::fixtures::defaultTheaterPlan(mapWidth);
        // The default plan's posts are cleared and the position function is handed over instead.
        plan.Posts.clear();
        plan.PostAt = post;
        plan.Layout.ShareEmptySegments = true;
        theater = kv::fixtures::buildTheater(dir.path(), plan);
        // The folder of the L2 file with a trailing slash, so level file names can be appended
        // directly.
        terrain = QFileInfo(theater.L2Path).absolutePath() + QLatin1Char('/');
    }
    RunInput input() const { return RunInput{theater.MapWidth, theater.Posts, terrain, theater.L2Path, theater.O2Path}; }
    kv::PostMap level(int k) const
    {
        return kv::readLxPair(terrain + QStringLiteral("theater.l%1").arg(k), terrain + QStringLiteral("theater.o%1").arg(k));
    }
    // x and y are 1-based with rows of MapWidth posts: on a 128 map, (1, 1) is index 0 and (1, 2)
    // is index 128.
    const LxPost &l2(int x, int y) const { return theater.Posts[std::size_t(x + theater.MapWidth * (y - 1) - 1)]; }
    // Level pairs 0, 1, 3, 4 and 5 with their own tile codes, heights and palettes.
    void writeAllPairs(kv::fixtures::PostMapLayout layout = {})
    {
        // L2 is skipped: it is the theater's own pair, built from the fixture's post function.
        for (int k : {0, 1, 3, 4, 5})
            kv::fixtures::writeLevelPair(terrain, k, theater.MapWidth, [k](int x, int y) {
                // Heights of -x and a palette equal to k make each written level differ from the
                // theater's L2 and from what a run computes.
                return LxPost{x * 3 + y + k, int16_t(-x), uint8_t(k), uint8_t(x % 7), uint8_t(y % 7)};
            }, layout);
    }
    QString elv(const std::function<int16_t(int, int)> &height) const
    {
        // The height grid has the level-0 side, four posts per L2 post: 512 × 512 for a 128 map,
        // the ELV size checked in theSourcePickChecksSizesExactly.
        const int n = 4 * theater.MapWidth;
        std::vector<int16_t> h(std::size_t(n) * n);
        for (int y = 1; y <= n; ++y)
            for (int x = 1; x <= n; ++x)
                h[std::size_t(x - 1 + n * (y - 1))] = height(x, y);
        const QString path = dir.filePath("master.elv");
        kv::fixtures::writeElvFile(path, h);
        return path;
    }
};

} // namespace

class TstRebuildRuns : public QObject {
    Q_OBJECT
private slots:
    void newL0AndL1CarryTheL2PostsWithShiftedTileCodes();
    void existingL0AndL1KeepEverythingButTheTileCode();
    void aSegmentSharesTheStoredCopyOnlyWhenItsBytesAreEqual();
    void aTileCodeBeyond32BitsStopsTheRunNamingThePost();
    void wholeRunRowsMatchTheLevelsWritten_data();
    void wholeRunRowsMatchTheLevelsWritten();
    void onePostOf1000FeetThroughThePyramid_data();
    void onePostOf1000FeetThroughThePyramid();
    void theElevationRunChangesOnlyHeightsOfExistingPairs();
    void theElevationRunCreatesMissingPairs();
    void anL0AndAnElvSourceOfTheSameHeightsGiveTheSameFiles();
    void theSourcePickChecksSizesExactly_data();
    void theSourcePickChecksSizesExactly();
    void aFailedOrStoppedRunLeavesEveryFileAsItWas_data();
    void aFailedOrStoppedRunLeavesEveryFileAsItWas();
    void aMapWidthNotAMultipleOf128IsRefused();
    void downsamplingEmptiesTwoLevelsBehindAndIgnoresOtherLevels();
    void theReloadKeepsUnsavedEditsButTakesTheHeights();
};

void TstRebuildRuns::newL0AndL1CarryTheL2PostsWithShiftedTileCodes()
{
    Fixture f;
    Report r;
    runTileCodes(f.input(), r);
    QCOMPARE(r.statuses, (QStringList{"Saving L0 File...", "Saving L1 File..."}));
    // One bar step per row of segments: L0's 512 posts give 32 rows of 16-post segments, and L1's
    // 256 give 16.
    QCOMPARE(r.rows, 128 / 4 + 128 / 8);
    for (int k : {0, 1}) {
        const kv::PostMap m = f.level(k);
        // per is how many posts of level k span one L2 post: 4 for L0, 2 for L1.
        const int per = 4 >> k;
        QCOMPARE(m.MapWidth, 128 * per);
        for (int y = 1; y <= m.MapWidth; ++y)
            for (int x = 1; x <= m.MapWidth; ++x) {
                LxPost want = f.l2((x - 1) / per + 1, (y - 1) / per + 1);
                // The shift is 2048 times that span: +8192 in L0, +4096 in L1.
                want.TileOffset += per * 2048;
                if (m.LxArr[std::size_t(x - 1 + m.MapWidth * (y - 1))] != want)
                    QFAIL(qPrintable(QStringLiteral("L%1 post (%2, %3)").arg(k).arg(x).arg(y)));
            }
    }
    // The sea's L0 segments (8 × 8 of them) are stored once.
    QCOMPARE(QFileInfo(f.terrain + "theater.l0").size(), qint64(32 * 32 - 8 * 8 + 1) * 2304);
}

void TstRebuildRuns::existingL0AndL1KeepEverythingButTheTileCode()
{
    Fixture f;
    f.writeAllPairs();
    const kv::PostMap before = f.level(1);
    Report r;
    runTileCodes(f.input(), r);
    const kv::PostMap after = f.level(1);
    for (int y = 1; y <= 256; ++y)
        for (int x = 1; x <= 256; ++x) {
            LxPost want = before.LxArr[std::size_t(x - 1 + 256 * (y - 1))];
            // Only the tile code changes, to the L2 post under (x, y) plus 4096; height, palette
            // and X1/X2 stay as the existing L1 had them.
            want.TileOffset = f.l2((x - 1) / 2 + 1, (y - 1) / 2 + 1).TileOffset + 4096;
            QCOMPARE(after.LxArr[std::size_t(x - 1 + 256 * (y - 1))], want);
        }
}

void TstRebuildRuns::aSegmentSharesTheStoredCopyOnlyWhenItsBytesAreEqual()
{
    // Every L2 post is empty, so every tile code written is only the level's shift.
    Fixture f(128, [](int, int) { return LxPost{}; });
    // An existing L1 of empty segments, each stored by itself, with a kept
    // height in segment (2, 1) and a palette value in segment (3, 1).
    kv::fixtures::writeLevelPair(f.terrain, 1, 128, [](int x, int y) {
        LxPost p;
        if (x == 20 && y == 1)
            p.Elevation = 7;
        if (x == 40 && y == 2)
            p.Palette = 9;
        return p;
    });
    Report r;
    runTileCodes(f.input(), r);
    QCOMPARE(QFileInfo(f.terrain + "theater.l0").size(), qint64(2304)); // a new all-empty level: one copy
    const QByteArray o0 = kv::fixtures::filesIn(f.terrain)["theater.o0"];
    // Each of the 32 × 32 four-byte O0 entries is zero, pointing every segment at the single
    // stored copy.
    QCOMPARE(o0, QByteArray(32 * 32 * 4, '\0'));
    // After the run the empty L1 segments all hold tile 4096 and share one copy; the segment with
    // height 7 (x = 20, second 16-post column) and the one with palette 9 (x = 40, third) differ
    // and are stored by themselves: three copies.
    QCOMPARE(QFileInfo(f.terrain + "theater.l1").size(), qint64(3 * 2304));
    const kv::PostMap l1 = f.level(1);
    // Index 19 is post (20, 1) and 39 + 256 is post (40, 2) in the 256-wide L1.
    QCOMPARE(l1.LxArr[19].Elevation, int16_t(7));
    QCOMPARE(l1.LxArr[39 + 256].Palette, uint8_t(9));
    // An ordinary post: tile 0 from L2 plus L1's shift.
    QCOMPARE(l1.LxArr[100].TileOffset, 4096);
}

void TstRebuildRuns::aTileCodeBeyond32BitsStopsTheRunNamingThePost()
{
    // Adding L0's shift of 8192 to INT_MAX - 100 goes past the 32-bit range, at L2 post (5, 9)
    // only.
    Fixture f(128, [](int x, int y) { return LxPost{x == 5 && y == 9 ? INT_MAX - 100 : 1, 0, 0, 0, 0}; });
    const auto before = kv::fixtures::filesIn(f.terrain);
    Report r;
    try {
        runTileCodes(f.input(), r);
        QFAIL("no error");
    } catch (const kv::FileError &e) {
        QVERIFY2(e.message().contains("Post (5, 9)"), qPrintable(e.message()));
    }
    // The whole folder must match the snapshot byte for byte.
    QCOMPARE(kv::fixtures::filesIn(f.terrain), before);
}

void TstRebuildRuns::wholeRunRowsMatchTheLevelsWritten_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("expected");
    // For a 1024 map, by the rule in the first test: 256 L0 and 128 L1 segment rows make 384; L3
    // to L5 add 32, 16 and 8 for 440.
    QTest::newRow("tile codes, L0 and L1") << tileCodeRunRows(1024, false) << 384;
    QTest::newRow("tile codes with L3 to L5") << tileCodeRunRows(1024, true) << 440;
    QTest::newRow("elevations from an L0") << elevationRunRows(1024, SourceL0) << 824;
    QTest::newRow("elevations from an ELV") << elevationRunRows(1024, SourceELV) << 569;
}

void TstRebuildRuns::wholeRunRowsMatchTheLevelsWritten()
{
    QFETCH(int, rows);
    QFETCH(int, expected);
    QCOMPARE(rows, expected);
}

void TstRebuildRuns::onePostOf1000FeetThroughThePyramid_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<QList<int>>("heights");
    // Max keeps the one high post at every level.
    QTest::newRow("Max") << int(MethodMax) << QList<int>{1000, 1000, 1000, 1000, 1000, 1000};
    // Simple Mean divides by four per level, dropping fractions: 1000, 250, 62.5 → 62, 15.5 → 15,
    // 3.75 → 3, then 0.
    QTest::newRow("Simple Mean") << int(MethodSimpleMean) << QList<int>{1000, 250, 62, 15, 3, 0};
    // RMS halves per level and rounds: 62.5 → 63, then 31.5 → 32; from 1000 directly it would be
    // 31.25 → 31, so each level is built from the rounded one below.
    QTest::newRow("RMS") << int(MethodRMS) << QList<int>{1000, 500, 250, 125, 63, 32};
}

void TstRebuildRuns::onePostOf1000FeetThroughThePyramid()
{
    QFETCH(int, method);
    QFETCH(QList<int>, heights);
    Fixture f;
    const QString source = f.elv([](int x, int y) { return int16_t(x == 1 && y == 1 ? 1000 : 0); });
    Report r;
    runElevation(f.input(), SourceELV, source, method, r);
    QList<int> got;
    for (int k = 0; k <= 5; ++k)
        got << f.level(k).LxArr[0].Elevation;
    QCOMPARE(got, heights);
    QCOMPARE(r.statuses, (QStringList{"Reading Elevation data...", "Saving L0 File...", "Saving L1 File...",
                                      "Saving L2 File...", "Saving L3 File...", "Saving L4 File...", "Saving L5 File..."}));
    QCOMPARE(r.rows, elevationRunRows(128, SourceELV) - 128 / 16); // all but the reload's
}

void TstRebuildRuns::theElevationRunChangesOnlyHeightsOfExistingPairs()
{
    Fixture f;
    f.writeAllPairs();
    std::vector<kv::PostMap> before;
    for (int k = 0; k <= 5; ++k)
        before.push_back(f.level(k));
    // Heights wrap below 900 so the Max at each level varies from post to post.
    const QString source = f.elv([](int x, int y) { return int16_t((x * 13 + y * 7) % 900); });
    Report r;
    runElevation(f.input(), SourceELV, source, MethodMax, r);
    for (int k = 0; k <= 5; ++k) {
        const kv::PostMap after = f.level(k);
        QCOMPARE(after.MapWidth, before[std::size_t(k)].MapWidth);
        // A level-k post covers a block of 2^k × 2^k level-0 posts: 1 for L0, 32 for L5.
        const int n = after.MapWidth, block = 1 << k;
        for (int y = 1; y <= n; ++y)
            for (int x = 1; x <= n; ++x) {
                LxPost want = before[std::size_t(k)].LxArr[std::size_t(x - 1 + n * (y - 1))];
                // Max over the level-0 block under the post.
                int high = INT_MIN;
                for (int dy = 0; dy < block; ++dy)
                    for (int dx = 0; dx < block; ++dx)
                        high = std::max(high, ((block * (x - 1) + dx + 1) * 13 + (block * (y - 1) + dy + 1) * 7) % 900);
                want.Elevation = int16_t(high);
                if (after.LxArr[std::size_t(x - 1 + n * (y - 1))] != want)
                    QFAIL(qPrintable(QStringLiteral("L%1 post (%2, %3)").arg(k).arg(x).arg(y)));
            }
    }
}

void TstRebuildRuns::theElevationRunCreatesMissingPairs()
{
    Fixture f;
    // Heights equal to the level-0 x, so a post's height reads off its column.
    const QString source = f.elv([](int x, int) { return int16_t(x); });
    Report r;
    runElevation(f.input(), SourceELV, source, MethodSimpleMean, r);
    const kv::PostMap l0 = f.level(0);
    // L0 post (397, 197) lies under L2 post ((397 − 1)/4 + 1, (197 − 1)/4 + 1) = (100, 50).
    LxPost want = f.l2(100, 50);
    want.TileOffset += 8192;
    want.Elevation = 397;
    // Index 396 + 512 × 196 is L0 post (397, 197).
    QCOMPARE(l0.LxArr[std::size_t(396 + 512 * (197 - 1))], want);
    const kv::PostMap l3 = f.level(3);
    const LxPost &ne = f.l2(2 * 30, 2 * 20);
    // L3 post (30, 20) covers level-0 columns 233 to 240, so its height is (233 + 240) / 2 = 236
    // in integer division, with tile 0 and the palette and X values of L2 post (60, 40).
    QCOMPARE(l3.LxArr[std::size_t(29 + 64 * 19)], (LxPost{0, int16_t((4 * 2 * 29 + 1 + 4 * 2 * 30) / 2), ne.Palette, ne.X1, ne.X2}));
}

void TstRebuildRuns::anL0AndAnElvSourceOfTheSameHeightsGiveTheSameFiles()
{
    auto height = [](int x, int y) { return int16_t((x * 31 + y * 17) % 3000 - 500); };
    Fixture a, b;
    const QString elv = a.elv(height);
    const QString l0Folder = b.dir.filePath("source");
    QDir().mkpath(l0Folder);
    // The source's tile code and other fields are fixed and unlike the theater's, so equal output
    // shows only its heights are used.
    const auto l0 = kv::fixtures::writeLevelPair(l0Folder, 0, 128, [&](int x, int y) {
        return LxPost{5, height(x, y), 1, 2, 3};
    }, {}, "MASTER.L0", "MASTER.O0");
    Report r;
    runElevation(a.input(), SourceELV, elv, MethodRMS, r);
    runElevation(b.input(), SourceL0, l0.L, MethodRMS, r);
    auto levels = [](const Fixture &f) {
        QMap<QString, QByteArray> all = kv::fixtures::filesIn(f.terrain);
        all.remove("theater.map");
        return all;
    };
    QCOMPARE(levels(a), levels(b));
    // Twelve files: the l and o file of each of L0 to L5.
    QCOMPARE(levels(a).size(), 12);
}

void TstRebuildRuns::theSourcePickChecksSizesExactly_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<int>("result");
    // A 128 map has a 512 × 512 ELV of two-byte heights and an O0 of 32 × 32 four-byte entries.
    const qint64 elv = 512LL * 512 * 2, o0 = 32LL * 32 * 4;
    QTest::newRow("ELV of the side") << int(SourceELV) << "a.elv" << elv << int(SourceCheck::Fits);
    QTest::newRow("ELV a byte short") << int(SourceELV) << "a.elv" << elv - 2 << int(SourceCheck::WrongSize);
    QTest::newRow("ELV of another map") << int(SourceELV) << "a.elv" << 256LL * 256 * 2 << int(SourceCheck::WrongSize);
    QTest::newRow("L0 with its O0") << int(SourceL0) << "a.L0" << o0 << int(SourceCheck::Fits);
    QTest::newRow("L0 with an O0 an entry long") << int(SourceL0) << "a.L0" << o0 + 4 << int(SourceCheck::WrongSize);
    // b.l0 has no b.o0 beside it, only a.o0.
    QTest::newRow("L0 without an O0") << int(SourceL0) << "b.l0" << o0 << int(SourceCheck::NoO0);
}

void TstRebuildRuns::theSourcePickChecksSizesExactly()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(qint64, bytes);
    QFETCH(int, result);
    QTemporaryDir dir;
    QFile file(dir.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QFile o0(dir.filePath("a.o0")); // found under any letter case
    QVERIFY(o0.open(QIODevice::WriteOnly));
    // For an ELV the named file carries the size; for an L0 only its O0 does, and the L0 stays
    // empty.
    if (type == SourceELV)
        file.resize(bytes);
    else
        o0.resize(bytes);
    file.close();
    o0.close();
    QCOMPARE(int(checkElevationSource(ElvSourceType(type), file.fileName(), 128)), result);
}

void TstRebuildRuns::aFailedOrStoppedRunLeavesEveryFileAsItWas_data()
{
    QTest::addColumn<QString>("failing"); // the level file whose write fails, or what else goes wrong
    for (int k = 0; k <= 5; ++k)
        QTest::addRow("a write of L%d", k) << QStringLiteral("theater.l%1").arg(k);
    QTest::newRow("the move of O3") << "move theater.o3";
    QTest::newRow("a stop") << "stop";
    QTest::newRow("a damaged O4") << "damaged";
    QTest::newRow("a short source") << "short source";
    QTest::newRow("the file-size limit part-way") << "limit";
}

void TstRebuildRuns::aFailedOrStoppedRunLeavesEveryFileAsItWas()
{
    QFETCH(QString, failing);
    Fixture f;
    f.writeAllPairs();
    if (failing == "damaged") {
        QFile o4(f.terrain + "theater.o4");
        QVERIFY(o4.open(QIODevice::ReadWrite));
        // Cutting the last four bytes takes one entry off O4.
        o4.resize(o4.size() - 4);
    }
    QString source = f.elv([](int x, int) { return int16_t(x); });
    if (failing == "short source")
        QFile::resize(source, QFileInfo(source).size() - 2);
    // The snapshot is taken after any damage made above, so only the run's own effects are
    // compared.
    const auto before = kv::fixtures::filesIn(f.terrain);
    kv::test::FailingStagedStep seam(failing);
    Report r;
    if (failing == "stop")
        r.stopAfter = 40;
    if (failing == "limit") {
        // The level-0 pair is 2.3 MB: its write fails after the first megabyte.
        const kv::test::ChildOutcome outcome = kv::test::runWithFileSizeLimit(
            1 << 20, [&] { runElevation(f.input(), SourceELV, source, MethodRMS, r); });
        QCOMPARE(outcome.kind, kv::test::ChildOutcome::ThrewFileError);
        QVERIFY2(outcome.message.contains("theater.l0") && outcome.message.contains("File too large"),
                 qPrintable(outcome.message));
    } else {
        // Every other row must end in an exception of some kind.
        QVERIFY_THROWS_EXCEPTION(std::exception, runElevation(f.input(), SourceELV, source, MethodRMS, r));
    }
    QCOMPARE(kv::fixtures::filesIn(f.terrain), before);
}

void TstRebuildRuns::aMapWidthNotAMultipleOf128IsRefused()
{
    Fixture f(64);
    const auto before = kv::fixtures::filesIn(f.terrain);
    Report r;
    try {
        runElevation(f.input(), SourceELV, f.elv([](int, int) { return int16_t(1); }), MethodRMS, r);
        QFAIL("no refusal");
    } catch (const kv::FileError &e) {
        QCOMPARE(e.message(), "Levels L3 to L5 need a map width that is a multiple of 128; this theater's is 64.");
    }
    QCOMPARE(kv::fixtures::filesIn(f.terrain), before);
    // The refusal comes before any bar step.
    QCOMPARE(r.rows, 0);
}

void TstRebuildRuns::downsamplingEmptiesTwoLevelsBehindAndIgnoresOtherLevels()
{
    // The builder's per-level height arrays are shared state, so they are reset before and after
    // the test.
    auto &arr = modTheaterBuilder().BldElvArr;
    ResetElvArrays();
    arr[0].assign(512 * 512, 4);
    // Levels 0 and 6 are ignored: neither call fills arr[1].
    DownsampleElevation(0, MethodMax, 128);
    DownsampleElevation(6, MethodMax, 128);
    QCOMPARE(arr[1].size(), std::size_t(0));
    // Building level 1 keeps level 0, one level behind.
    DownsampleElevation(1, MethodMax, 128);
    QCOMPARE(arr[0].size(), std::size_t(512 * 512));
    // Building level 2 empties level 0, two behind, and fills a 128 × 128 level, a quarter of 512
    // per side.
    DownsampleElevation(2, MethodMax, 128);
    QCOMPARE(arr[0].size(), std::size_t(0));
    QCOMPARE(arr[2].size(), std::size_t(128 * 128));
    QCOMPARE(arr[2][500], int16_t(4));
    ResetElvArrays();
}

void TstRebuildRuns::theReloadKeepsUnsavedEditsButTakesTheHeights()
{
    const kv::LxArray edited(256 * 256, LxPost{77, 1, 2, 3, 4});
    kv::PostMap file{256, kv::LxArray(256 * 256, LxPost{5, 900, 0, 0, 0})};
    for (bool keep : {true, false}) {
        int32_t width = 256;
        kv::LxArray map = edited;
        kv::PostMap loaded = file;
        applyReload(width, map, std::move(loaded), keep);
        // Keeping edits takes only the file's height 900 into the edited post; otherwise the
        // file's post replaces it whole.
        QCOMPARE(map[1000], keep ? (LxPost{77, 900, 2, 3, 4}) : (LxPost{5, 900, 0, 0, 0}));
    }
}

QTEST_GUILESS_MAIN(TstRebuildRuns)
#include "tst_rebuildruns.moc"
