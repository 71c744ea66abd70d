/*
 * Runs the tile-code and elevation rebuilds. Each Save function turns the run's map copy and the
 * builder's height arrays into a SegmentRule and a SegmentEmpty test for one level, and hands them
 * to writePair, which records the staged L file's index in a StagedPairs. Nothing is swapped in
 * until StagedPairs::commit checks every staged pair from disk, followed by any ExtraCheck.
 * runTileCodes numbers far tiles into modTheaterBuilder().FarTiles while writing L3 to L5, and
 * builds the far-tile files from those entries, so those levels come before MakeFarTiles.
 * runElevation writes each level before downsampling the next, and the reload helpers put a
 * freshly read L2 pair into place.
 */
#include "rebuild/rebuildruns.h"
#include "rebuild/fartiles.h"
#include "core/numtext.h"
#include "library/gridmath.h"
#include "mapview/postmapwriter.h"
#include "platform/fileerror.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <optional>
#include <utility>
#include <limits>

namespace kv::rebuild {

namespace {

// x and y are 1-based L2 post coordinates; XYToSerial gives a 1-based serial, hence the − 1.
const LxPost &l2Post(const RunInput &in, int32_t x, int32_t y)
{
    return in.LxArr[std::size_t(XYToSerial(x, y, in.MapWidth)) - 1];
}

int32_t tileCode(const RunInput &in, int32_t x2, int32_t y2, int level)
{
    // The added 4 >> level × 2048 is 8192 for level 0, 4096 for level 1 and 0 from level 3 on.
    // Summing in qint64 lets a tile number near the int32 limit be refused instead of wrapping.
    const qint64 code = qint64(l2Post(in, x2, y2).TileOffset) + (qint64(4 >> level) * 2048);
    if (code > std::numeric_limits<int32_t>::max())
        throw FileError(QStringLiteral("Post (%1, %2) of the L2 map has the tile number %3, too large for a level %4 tile code")
                            .arg(x2).arg(y2).arg(l2Post(in, x2, y2).TileOffset).arg(level));
    return int32_t(code);
}

// Walks the posts of a segment with their level coordinates (X, Y).
template <typename F> void eachPost(int32_t sx, int32_t sy, LxPost *posts, F &&f)
{
    // Example: segment (2, 1) covers X 17 to 32 and Y 1 to 16, and post (X 17, Y 2) is posts[16].
    for (int32_t j = 1; j <= 16; ++j)
        for (int32_t i = 1; i <= 16; ++i)
            f(16 * (sx - 1) + i, 16 * (sy - 1) + j, posts[(j - 1) * 16 + i - 1]);
}

// Level 0/1: every post has tile code F × 2048 (L2 tile 0) and height 0.
SegmentEmpty l01Empty(int level)
{
    const int32_t code = (4 >> level) * 2048;
    return [code](int32_t, int32_t, const LxPost *posts) {
        // A single post with another tile code or any nonzero height keeps the whole segment out
        // of sharing.
        for (int r = 0; r < kSegmentPosts; ++r)
            if (posts[r].TileOffset != code || posts[r].Elevation != 0)
                return false;
        return true;
    };
}

void writePair(StagedPairs &out, const LevelPairPaths &paths, int32_t side, const SegmentRule &rule,
               const SegmentEmpty &empty, BuilderReport &report)
{
    // The index the L file will get in Files; commit takes the O file as the one staged right
    // after it, at L + 1.
    const int l = out.Files.count();
    writeLevelPair(out.Files, paths, side, rule, empty, report);
    out.Pairs.push_back({l, side / kSegmentSide});
}

const std::vector<int16_t> &heights(int level)
{
    // The caller must have filled this level's array: SaveL012Elevation and SaveL345Elevation
    // index it by post without checking its size.
    return modTheaterBuilder().BldElvArr[std::size_t(level)];
}

// Every L2 post under the segment has tile number 0 and height 0; the
// stored copy is shared only when the bytes agree as well.
SegmentEmpty l345Empty(const RunInput &in, int32_t s)
{
    // Captures in by reference, so the test must not outlive the run input. It ignores the level
    // posts and looks at the L2 posts under the segment instead.
    return [&in, s](int32_t sx, int32_t sy, const LxPost *) {
        // A level post covers s × s L2 posts, so a segment covers 16·s per side. Example: level 4
        // (s = 4), segment (2, 1) reads L2 columns 65 to 128 and rows 1 to 64.
        const int32_t x0 = 16 * s * (sx - 1), y0 = 16 * s * (sy - 1);
        for (int32_t y = y0 + 1; y <= y0 + 16 * s; ++y) {
            // Treats the 16·s posts of an L2 row as consecutive in LxArr, starting from the row's
            // first post.
            const LxPost *row = &l2Post(in, x0 + 1, y);
            for (int32_t x = 0; x < 16 * s; ++x)
                if (row[x].TileOffset != 0 || row[x].Elevation != 0)
                    return false;
        }
        return true;
    };
}

} // namespace

void StagedPairs::commit()
{
    // The pairs are checked in staging order and ExtraCheck only after all of them, all inside the
    // callback that Files.commit is given.
    Files.commit([this](const StagedFileSet &set) {
        for (const Pair &p : Pairs)
            checkStagedPair(set.stagedPath(p.L), set.stagedPath(p.L + 1), p.Segments, set.target(p.L));
        if (ExtraCheck)
            ExtraCheck(set);
    });
}

void SaveL01File(StagedPairs &out, int level, const LevelPairPaths &paths, const RunInput &in, BuilderReport &report)
{
    // Level posts per L2 post side: 4 at level 0, 2 at level 1.
    const int32_t f = 4 >> level;
    const bool isNew = !paths.Exists;
    writePair(out, paths, levelSide(in.MapWidth, level), [&](int32_t sx, int32_t sy, LxPost *posts) {
        eachPost(sx, sy, posts, [&](int32_t x, int32_t y, LxPost &p) {
            // Maps a level post to the L2 post over it; example: at level 0, X 5 gives L2 column
            // 2.
            const int32_t x2 = (x - 1) / f + 1, y2 = (y - 1) / f + 1;
            // Only a new pair copies the whole L2 post; an existing pair's posts keep their stored
            // fields and get just the tile code.
            if (isNew)
                p = l2Post(in, x2, y2);
            p.TileOffset = tileCode(in, x2, y2, level);
        });
    }, l01Empty(level), report);
}

void SaveL012Elevation(StagedPairs &out, int level, const LevelPairPaths &paths, const RunInput &in,
                       BuilderReport &report)
{
    const int32_t n = levelSide(in.MapWidth, level);
    const int16_t *h = heights(level).data();
    // Level 2 skips writeLevelPair: it reads the L2 pair from disk, takes the heights from the
    // array and writes both files again with buildPostMapFiles. paths is not used on this branch.
    if (level == 2) {
        PostMap l2 = readLxPair(in.LFilename, in.OFilename);
        if (l2.MapWidth != in.MapWidth)
            throw FileError(QStringLiteral("\"%1\": the file holds a map %2 posts wide, the theater is %3 wide")
                                .arg(QDir::toNativeSeparators(in.LFilename)).arg(l2.MapWidth).arg(in.MapWidth));
        // The height array is indexed like LxArr, one height per post in the same order.
        for (std::size_t i = 0; i < l2.LxArr.size(); ++i)
            l2.LxArr[i].Elevation = h[i];
        const int32_t s = n / kSegmentSide;
        report.SetPB1_Max(s);
        report.SetPB1_val(0);
        bool first = true;
        Progress rows;
        // As in writeLevelPair, the first report is skipped and each later one counts one segment
        // row.
        rows.value = [&](double) {
            if (!std::exchange(first, false))
                segmentRowDone(report);
        };
        const PostMapBytes files = buildPostMapFiles(n, l2.LxArr, rows, in.LFilename);
        // Replaced under the names the files have on disk.
        const int l = out.Files.stage(resolvePath(in.LFilename));
        out.Files.write(l, files.L);
        out.Files.write(out.Files.stage(resolvePath(in.OFilename)), files.O);
        // Recorded like the other pairs, so commit checks this pair from disk as well.
        out.Pairs.push_back({l, s});
        return;
    }
    const int32_t f = 4 >> level;
    const bool isNew = !paths.Exists;
    writePair(out, paths, n, [&](int32_t sx, int32_t sy, LxPost *posts) {
        eachPost(sx, sy, posts, [&](int32_t x, int32_t y, LxPost &p) {
            // A new pair takes the L2 post and its tile code as SaveL01File does; an existing one
            // keeps every field but the height.
            if (isNew) {
                const int32_t x2 = (x - 1) / f + 1, y2 = (y - 1) / f + 1;
                p = l2Post(in, x2, y2);
                p.TileOffset = tileCode(in, x2, y2, level);
            }
            // Row-major: the height of (X, Y) sits at (X − 1) + n·(Y − 1).
            p.Elevation = h[std::size_t(x - 1) + std::size_t(n) * std::size_t(y - 1)];
        });
    }, l01Empty(level), report);
}

void SaveL345Elevation(StagedPairs &out, int level, const LevelPairPaths &paths, const RunInput &in,
                       BuilderReport &report)
{
    const int32_t n = levelSide(in.MapWidth, level);
    // L2 posts per level post side: 2, 4 and 8 for levels 3, 4 and 5.
    const int32_t s = 1 << (level - 2);
    const int16_t *h = heights(level).data();
    const bool isNew = !paths.Exists;
    writePair(out, paths, n, [&](int32_t sx, int32_t sy, LxPost *posts) {
        eachPost(sx, sy, posts, [&](int32_t x, int32_t y, LxPost &p) {
            if (isNew) {
                // (s·x, s·y) is the last L2 post of this post's s × s square; the height is
                // overwritten below either way.
                const LxPost &ne = l2Post(in, s * x, s * y);
                p = LxPost{0, 0, ne.Palette, ne.X1, ne.X2};
            }
            p.Elevation = h[std::size_t(x - 1) + std::size_t(n) * std::size_t(y - 1)];
        });
    }, l345Empty(in, s), report);
}

void SaveL345File(StagedPairs &out, int level, const LevelPairPaths &paths, const RunInput &in, BuilderReport &report)
{
    TheaterBuilder &b = modTheaterBuilder();
    const int32_t n = levelSide(in.MapWidth, level);
    const int32_t segments = n / kSegmentSide;
    const int32_t s = 1 << (level - 2);
    const bool isNew = !paths.Exists;
    int32_t shared = -1; // the level's all-zero far tile
    // Serials of the s × s L2 posts under the current post, in rows; the buffer is reused for
    // every post.
    std::vector<int32_t> list(std::size_t(s) * s);
    writePair(out, paths, n, [&](int32_t sx, int32_t sy, LxPost *posts) {
        eachPost(sx, sy, posts, [&](int32_t x, int32_t y, LxPost &p) {
            bool allZero = true;
            for (int32_t t = 0; t < s * s; ++t) {
                // t runs along each row of the square first. Example: s = 2, post (1, 1) gives L2
                // posts (1,1), (2,1), (1,2), (2,2).
                const int32_t serial = XYToSerial(s * (x - 1) + t % s + 1, s * (y - 1) + t / s + 1, in.MapWidth);
                list[std::size_t(t)] = serial;
                // Only tile numbers decide sharing here; heights play no part.
                allZero = allZero && in.LxArr[std::size_t(serial) - 1].TileOffset == 0;
            }
            int32_t number = shared;
            // Each post with any nonzero tile number gets a new far tile, and so does the first
            // all-zero post of the level. Later all-zero posts reuse that number.
            if (!allZero || shared < 0) {
                number = b.FarTileCount;
                // FarTiles keeps one spare empty entry at its end (runTileCodes starts it as one):
                // the new tile fills it and another is appended, so FarTiles holds FarTileCount +
                // 1 entries.
                b.FarTiles.back() = FarTileEntry{list, level};
                ++b.FarTileCount;
                b.FarTiles.emplace_back();
                if (allZero)
                    shared = number;
            }
            if (isNew)
                p = in.LxArr[std::size_t(list.back()) - 1];
            p.TileOffset = number;
        });
        // The counter once per segment row: more often costs more than the work.
        if (sx == segments)
            report.SetCounter(QStringLiteral("FT: %1").arg(b.FarTileCount));
    }, l345Empty(in, s), report);
}

void runTileCodes(const RunInput &in, BuilderReport &report, const FarTileInput *farTiles)
{
    std::optional<FarTileTextures> textures;
    if (farTiles)
        textures.emplace(checkFarTileRun(in, *farTiles)); // refusals before anything is written
    StagedPairs out;
    report.SetStatus(QStringLiteral("Saving L0 File..."));
    TheaterBuilder &b = modTheaterBuilder();
    // Far tiles are numbered from 0 in each run; FarTileSize changes only in a run with far tiles.
    b.FarTileCount = 0;
    if (farTiles)
        b.FarTileSize = farTiles->FarTileSize;
    SaveL01File(out, 0, levelPairPaths(in.LxFolder, 0), in, report);
    report.SetStatus(QStringLiteral("Saving L1 File..."));
    SaveL01File(out, 1, levelPairPaths(in.LxFolder, 1), in, report);
    if (farTiles) {
        // One spare entry for SaveL345File to write into; far tiles of an earlier run are dropped.
        b.FarTiles.assign(1, FarTileEntry{});
        // Marks where the L3 to L5 pairs start in Pairs, so only their tile codes are checked
        // against the far-tile count.
        const std::size_t first = out.Pairs.size();
        for (int level = 3; level <= 5; ++level) {
            report.SetStatus(QStringLiteral("Saving L%1 File and computing fartiles...").arg(level));
            SaveL345File(out, level, levelPairPaths(in.LxFolder, level), in, report);
        }
        report.SetStatus(QStringLiteral("Making the fartiles, please be patient..."));
        // Must follow all three levels, since it paints far tiles 0 to FarTileCount − 1, which the
        // loop has just numbered.
        const FarTileFileIndexes files = MakeFarTiles(out.Files, in, *farTiles, *textures, report);
        const std::vector<StagedPairs::Pair> coded(out.Pairs.begin() + qsizetype(first), out.Pairs.end());
        // Captures by value, so the check keeps this run's file indexes, pairs and count even if b
        // changes later.
        out.ExtraCheck = [files, coded, count = b.FarTileCount, size = farTiles->FarTileSize](const kv::StagedFileSet &set) {
            checkFarTileFiles(set, files, count, size);
            for (const StagedPairs::Pair &p : coded)
                checkFarTileCodes(set.stagedPath(p.L), count, set.target(p.L));
        };
        out.commit();
        // Reached only after commit returns; an exception earlier leaves the work folder as it is.
        FarTileFiles(true, farTiles->WorkFolder);
        return;
    }
    // Without far tiles, only L0 and L1 are staged and committed.
    out.commit();
}

QString widthRefusal(int32_t mapWidth)
{
    return QStringLiteral("Levels L3 to L5 need a map width that is a multiple of 128; this theater's is %1.").arg(mapWidth);
}

void runElevation(const RunInput &in, ElvSourceType type, const QString &source, int32_t method,
                  BuilderReport &report)
{
    // Checked before ResetElvArrays, so a refused width leaves the height arrays untouched.
    if (in.MapWidth <= 0 || in.MapWidth % 128 != 0)
        throw FileError(widthRefusal(in.MapWidth));
    ResetElvArrays();
    report.SetStatus(QStringLiteral("Reading Elevation data..."));
    ReadElevationFile(type, source, in.MapWidth, report);
    StagedPairs out;
    for (int level = 0; level <= 5; ++level) {
        report.SetStatus(QStringLiteral("Saving L%1 File...").arg(level));
        const LevelPairPaths paths = levelPairPaths(in.LxFolder, level);
        if (level <= 2)
            SaveL012Elevation(out, level, paths, in, report);
        else
            SaveL345Elevation(out, level, paths, in, report);
        // Level k is written before level k + 1 is downsampled from it, because that downsampling
        // frees the array of level k − 1.
        if (level < 5)
            DownsampleElevation(level + 1, method, in.MapWidth);
    }
    out.commit();
}

PostMap LoadLFile(const QString &lFile, const QString &oFile, BuilderReport &report)
{
    // The bar maximum is the number of segments per side, √(entries). Example: a 262144-byte O
    // file has 65536 entries, giving 256 rows; a missing or empty O file gives 0.
    report.SetPB1_Max(int32_t(roundHalfEven(double(QFileInfo(oFile).size() / 4 > 0 ? std::sqrt(double(QFileInfo(oFile).size() / 4)) : 0))));
    report.SetPB1_val(0);
    bool first = true;
    Progress rows;
    rows.value = [&](double) {
        // The first report is skipped; each later one steps the bar once.
        if (!std::exchange(first, false))
            report.Increase_PBs();
    };
    return kv::LoadLFile(lFile, oFile, rows);
}

void applyReload(int32_t &mapWidth, LxArray &lxArr, PostMap &&loaded, bool keepEdits)
{
    // Keeping edits needs the same width and post count; otherwise the whole map is replaced, even
    // with keepEdits.
    if (keepEdits && loaded.MapWidth == mapWidth && loaded.LxArr.size() == lxArr.size()) {
        for (std::size_t i = 0; i < lxArr.size(); ++i)
            lxArr[i].Elevation = loaded.LxArr[i].Elevation;
        return;
    }
    lxArr = std::move(loaded.LxArr);
    mapWidth = loaded.MapWidth;
}

} // namespace kv::rebuild
