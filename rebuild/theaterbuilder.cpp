/*
 * Holds the builder's shared state and the handling of elevation sources. modTheaterBuilder
 * returns one process-wide TheaterBuilder, whose BldElvArr holds the heights of levels 0 to 5.
 * ReadElevationFile fills level 0 from an ELV grid or an L0/O0 pair. DownsampleElevation then
 * derives each next level from the one before, freeing the level two below it. The remaining
 * helpers check a source's size before a run, find a level file's folder and O0 file, and count
 * the bar rows a run will take.
 */
#include "rebuild/theaterbuilder.h"
#include "core/debuglog.h"
#include "core/levelpair.h"
#include "core/numtext.h"
#include "library/gridmath.h"
#include "platform/fileerror.h"
#include "platform/paths.h"
#include "platform/readfile.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

namespace kv::rebuild {

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Gives the same level side as levelSide.
int32_t side(int32_t mapWidth, int level)
{
    return level <= 2 ? mapWidth << (2 - level) : mapWidth >> (level - 2);
}

std::vector<int16_t> heights(qint64 count, const QString &forFile)
{
    try {
        // Zero-filled; a failed allocation becomes a FileError naming what the heights were for,
        // so it shows as a refusal.
        return std::vector<int16_t>(std::size_t(count), 0);
    } catch (const std::bad_alloc &) {
        throw FileError(QStringLiteral("\"%1\": not enough memory for %2 heights").arg(shown(forFile)).arg(count));
    }
}

// The reader's percentages as bar steps: one per segment row (or one for
// the whole ELV read) after the first report.
Progress rowSteps(BuilderReport &report, int32_t rows)
{
    Progress p;
    // The count is held in a shared_ptr so every copy of the Progress counts from the same total.
    // report is captured by reference and must outlive the reader.
    auto done = std::make_shared<int32_t>(0);
    p.value = [&report, rows, done](double percent) {
        // Catches up on every row the percentage has passed; example: rows = 256 at 50 % reaches
        // 128 steps in all.
        const auto reached = int32_t(roundHalfEven(percent * rows / 100.0));
        for (; *done < reached; ++*done)
            segmentRowDone(report);
    };
    return p;
}

void readElv(const QString &path, int32_t n, BuilderReport &report)
{
    report.SetPB1_Max(1);
    report.SetPB1_val(0);
    modTheaterBuilder().BldElvArr[0] = readElvGrid(path, n, rowSteps(report, 1));
}

void readL0(const QString &path, int32_t n, BuilderReport &report)
{
    // L0 segment rows, e.g. 256 for a 4096-post side.
    const int32_t s = n / 16;
    report.SetPB1_Max(s);
    report.SetPB1_val(0);
    DebugWrite(QStringLiteral("Redimed L0ElvArr, 1 to %1 (x2)").arg(n));
    modTheaterBuilder().BldElvArr[0] = readPairElevations(path, o0PathOf(path), n, rowSteps(report, s));
    DebugWrite(QStringLiteral("Closed L&O Files..."));
}

} // namespace

TheaterBuilder &modTheaterBuilder()
{
    // Built on first call and kept for the whole process, so every run shares its state; the runs
    // themselves reset FarTileCount and the height arrays.
    static TheaterBuilder builder;
    return builder;
}

QString folderOf(const QString &path)
{
    QString p = path;
    // Example: C:\a\b.l2 becomes the resolved folder C:/a/ with a trailing separator; a path
    // without any slash gives an empty string.
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const int slash = int(p.lastIndexOf(QLatin1Char('/')));
    if (slash < 0)
        return QString();
    return withTrailingSeparator(resolvePath(p.left(slash + 1)));
}

void ResetElvArrays()
{
    for (auto &arr : modTheaterBuilder().BldElvArr)
        std::vector<int16_t>().swap(arr);
}

void DownsampleElevation(int32_t level, int32_t method, int32_t mapWidth)
{
    // Levels outside 1 to 5 do nothing.
    if (level < 1 || level > 5)
        return;
    auto &arr = modTheaterBuilder().BldElvArr;
    // Level − 2 is no longer needed once level − 1 exists, and freeing it here keeps memory down.
    if (level >= 2)
        std::vector<int16_t>().swap(arr[std::size_t(level - 2)]);
    const int32_t n = side(mapWidth, level - 1);
    auto &target = arr[std::size_t(level)];
    // The old target is freed before the new one is allocated.
    std::vector<int16_t>().swap(target);
    // Half the side of level − 1 in each direction; example: mapWidth 1024, level 3 gives n = 1024
    // and 512 × 512 heights.
    target = heights(qint64(n / 2) * (n / 2), QStringLiteral("level %1").arg(level));
    BreakElv(arr[std::size_t(level - 1)].data(), n * n, n, method, target.data());
}

QString o0PathOf(const QString &l0Path)
{
    QString o = oPathOfLevelFile(l0Path);
    // Fallback: the last three characters are replaced with ".o0", e.g. theater.l0 becomes
    // theater.o0.
    if (o.isEmpty())
        o = l0Path.chopped(std::min<qsizetype>(3, l0Path.size())) + QStringLiteral(".o0");
    return resolvePath(o);
}

SourceCheck checkElevationSource(ElvSourceType type, const QString &path, int32_t mapWidth)
{
    // Posts per L0 side. Example: mapWidth 1024 gives n = 4096, so an ELV file must be 4096² × 2 =
    // 33554432 bytes and an O0 file 256² × 4 = 262144 bytes.
    const qint64 n = 4 * qint64(mapWidth);
    if (theaterEntryAt(path) == TheaterEntry::Other)
        return SourceCheck::SourceNotAFile;
    if (type == SourceL0) {
        const QString o = o0PathOf(path);
        switch (theaterEntryAt(o)) {
        case TheaterEntry::Nothing: return SourceCheck::NoO0;
        case TheaterEntry::Other: return SourceCheck::O0NotAFile;
        case TheaterEntry::RegularFile: break;
        }
        return QFileInfo(o).size() == (n / 16) * (n / 16) * 4 ? SourceCheck::Fits : SourceCheck::WrongSize;
    }
    return QFileInfo(path).size() == n * n * 2 ? SourceCheck::Fits : SourceCheck::WrongSize;
}

void ReadElevationFile(ElvSourceType type, const QString &path, int32_t mapWidth, BuilderReport &report)
{
    const int32_t n = 4 * mapWidth;
    // Any type but SourceELV is read as an L0 pair.
    if (type == SourceELV)
        readElv(path, n, report);
    else
        readL0(path, n, report);
}

int32_t tileCodeRunRows(int32_t mapWidth, bool withL345)
{
    const double w = mapWidth;
    // Segment rows of L0 (w/4) and L1 (w/8), plus w/32, w/64 and w/128 with L3 to L5; example: w
    // 1024 gives 256 + 128 + 32 + 16 + 8 = 440.
    double rows = w / 4 + w / 8;
    if (withL345)
        rows += w / 32 + w / 64 + w / 128;
    return int32_t(roundHalfEven(rows));
}

int32_t elevationRunRows(int32_t mapWidth, ElvSourceType type)
{
    const double w = mapWidth;
    // The read counts its segment rows for an L0 source, or one step for ELV; example: w 1024 with
    // ELV gives 1 + 256 + 128 + 64 + 32 + 16 + 8 + 64 = 569.
    const double read = type == SourceL0 ? w / 4 : 1;
    return int32_t(roundHalfEven(read + w / 4 + w / 8 + w / 16 + w / 32 + w / 64 + w / 128 + w / 16));
}

} // namespace kv::rebuild
