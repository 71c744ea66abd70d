// Saves and loads an L2/O2 pair of MapWidth 2048 (about 37.7 MB) and compares
// each with moving the same bytes plainly: the load with reading both files
// into memory, the save with writing them with one write each. Then the
// level-0 files of the same map (side 8192): an L0/O0 pair of about 300 MB,
// half its segments flat and shared, and its ELV grid of 134 MB; each load
// against a plain read of its files, the rewrite of the pair's heights
// against a plain read of the old pair plus a plain write of the new bytes,
// the ELV save against one plain write. Prints the medians of several
// repetitions and the ratios (goal: at most 1.5 each).
#include "bench/benchtiming.h"
#include "core/levelpair.h"
#include "core/postmapfile.h"
#include "mapview/postmapwriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <unistd.h>
#include <vector>

using namespace kv;
using kv::bench::median;
using kv::bench::timeMs;

namespace {

constexpr int32_t kMapWidth = 2048;
constexpr int kRepetitions = 15;

// Varied posts; one segment in 11 empty, some of those with a palette of their own.
LxArray makeMap()
{
    LxArray posts(std::size_t(kMapWidth) * kMapWidth);
    for (int32_t y = 0; y < kMapWidth; ++y) {
        for (int32_t x = 0; x < kMapWidth; ++x) {
            const int32_t seg = (y / 16) * (kMapWidth / 16) + x / 16;
            LxPost &p = posts[std::size_t(y) * kMapWidth + x];
            if (seg % 11 == 3)
                p = LxPost{0, 0, uint8_t(seg % 5 == 0 ? 9 : 0), 0, 0};
            else
                p = LxPost{(x * 7 + y * 13) % 2000, int16_t((x * y) % 9000 - 500), uint8_t(x + y), uint8_t(x), uint8_t(y)};
        }
    }
    return posts;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return f.readAll();
}

void writePlain(const QString &path, const QByteArray &data, bool sync)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        qFatal("cannot write %s", qPrintable(path));
    f.flush();
    if (sync)
        ::fdatasync(f.handle());
}

constexpr int32_t kSide0 = 4 * kMapWidth;
constexpr int kLevel0Repetitions = 5;

// Every other segment flat: tile 8192 at height 0, the rest varied.
bool flatSegment(int32_t segX, int32_t segY)
{
    return (segX + segY) % 2 == 0;
}

LxPost level0Post(int32_t x, int32_t y)
{
    return LxPost{(x * 3 + y * 5) % 3000, int16_t((x * 7 + y * 3) % 12000 - 1000), uint8_t(x ^ y), uint8_t(x), uint8_t(y)};
}

// Writes the pair straight from the post rule: a whole post array of this
// side would take 600 MB.
void writeLevel0Pair(const QString &l, const QString &o)
{
    PairSegments segments;
    segments.Fill = [](int32_t segX, int32_t segY, LxPost *posts) {
        for (int inY = 0; inY < kSegmentSide; ++inY)
            for (int inX = 0; inX < kSegmentSide; ++inX)
                posts[inY * kSegmentSide + inX] = flatSegment(segX, segY)
                                                      ? LxPost{0x2000, 0, 0, 0, 0}
                                                      : level0Post((segX - 1) * 16 + inX + 1, (segY - 1) * 16 + inY + 1);
    };
    segments.Flat = [](const LxPost *posts) { return posts[0].TileOffset == 0x2000; };
    writePair(l, o, kSide0, segments);
}

// New heights for the rewrite: the flat segments stay flat.
ElevationGrid editedLevel0(const ElevationGrid &grid)
{
    ElevationGrid out = grid;
    for (int32_t y = 0; y < kSide0; ++y)
        for (int32_t x = 0; x < kSide0; ++x)
            if (!flatSegment(x / 16 + 1, y / 16 + 1))
                out[std::size_t(y) * kSide0 + x] = int16_t(out[std::size_t(y) * kSide0 + x] + 1);
    return out;
}

void benchLevel0(const QTemporaryDir &dir)
{
    const QString l = dir.filePath(QStringLiteral("theater.l0")), o = dir.filePath(QStringLiteral("theater.o0"));
    const QString elv = dir.filePath(QStringLiteral("theater.elv"));
    const QString plainL = dir.filePath(QStringLiteral("plain.l0")), plainO = dir.filePath(QStringLiteral("plain.o0"));
    const QString plainElv = dir.filePath(QStringLiteral("plain.elv"));
    writeLevel0Pair(l, o);
    const ElevationGrid grid = readPairElevations(l, o, kSide0);
    const ElevationGrid edited = editedLevel0(grid);
    writeElvGrid(elv, grid, kSide0);
    std::printf("\nL0 %lld bytes, O0 %lld bytes, ELV %lld bytes, %d repetitions (medians)\n",
                qint64(QFileInfo(l).size()), qint64(QFileInfo(o).size()), qint64(QFileInfo(elv).size()),
                kLevel0Repetitions);

    const auto readPlainPair = [&] {
        const QByteArray a = readAll(l), b = readAll(o);
        if (a.size() + b.size() == 0)
            qFatal("empty");
    };
    std::vector<double> pairLoad, pairRead, elvLoad, elvRead, rewrite, rewritePlain, rewriteSync, elvSave, elvPlain,
        elvSync;
    for (int i = 0; i < kLevel0Repetitions; ++i) {
        pairRead.push_back(timeMs(readPlainPair));
        pairLoad.push_back(timeMs([&] {
            if (readPairElevations(l, o, kSide0).size() != grid.size())
                qFatal("short grid");
        }));
        elvRead.push_back(timeMs([&] {
            if (readAll(elv).isEmpty())
                qFatal("empty");
        }));
        elvLoad.push_back(timeMs([&] {
            if (readElvGrid(elv, kSide0).size() != grid.size())
                qFatal("short grid");
        }));
        // Alternate the heights so every rewrite changes the file.
        const ElevationGrid &heights = i % 2 == 0 ? edited : grid;
        rewrite.push_back(timeMs([&] { rewritePairElevations(l, o, heights, kSide0); }));
        const QByteArray newL = readAll(l), newO = readAll(o);
        rewritePlain.push_back(timeMs([&] {
            readPlainPair();
            writePlain(plainL, newL, false);
            writePlain(plainO, newO, false);
        }));
        rewriteSync.push_back(timeMs([&] {
            readPlainPair();
            writePlain(plainL, newL, true);
            writePlain(plainO, newO, true);
        }));
        elvSave.push_back(timeMs([&] { writeElvGrid(elv, heights, kSide0); }));
        const QByteArray elvBytes(reinterpret_cast<const char *>(heights.data()), qsizetype(heights.size() * 2));
        elvPlain.push_back(timeMs([&] { writePlain(plainElv, elvBytes, false); }));
        elvSync.push_back(timeMs([&] { writePlain(plainElv, elvBytes, true); }));
    }
    if (readPairElevations(l, o, kSide0) != (kLevel0Repetitions % 2 == 1 ? edited : grid))
        qFatal("the rewritten pair differs from the grid");

    const auto line = [](const char *what, const std::vector<double> &work, const char *plain,
                         const std::vector<double> &reference) {
        std::printf("%-12s %8.2f ms   %-28s %8.2f ms   ratio %.2f (goal <= 1.5)\n", what, median(work), plain,
                    median(reference), median(work) / median(reference));
    };
    line("L0 load", pairLoad, "plain read of L0 and O0", pairRead);
    line("ELV load", elvLoad, "plain read of the ELV", elvRead);
    line("L0 rewrite", rewrite, "plain read + plain write", rewritePlain);
    line("ELV save", elvSave, "plain write", elvPlain);
    // The saves sync their files before the rename; so do these references.
    line("L0 rewrite", rewrite, "the same, with fdatasync", rewriteSync);
    line("ELV save", elvSave, "plain write with fdatasync", elvSync);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString l = dir.filePath(QStringLiteral("theater.l2"));
    const QString o = dir.filePath(QStringLiteral("theater.o2"));
    const QString plainL = dir.filePath(QStringLiteral("plain.l2"));
    const QString plainO = dir.filePath(QStringLiteral("plain.o2"));
    const LxArray posts = makeMap();

    savePostMap(l, o, kMapWidth, posts);  // warm-up; the files stay in the page cache
    const QByteArray lBytes = readAll(l), oBytes = readAll(o);
    std::printf("L2 %lld bytes, O2 %lld bytes, %d repetitions (medians)\n", qint64(lBytes.size()),
                qint64(oBytes.size()), kRepetitions);

    std::vector<double> save, build, plainWrite, plainWriteSync, load, plainRead;
    PostMap loaded;
    for (int i = 0; i < kRepetitions; ++i) {
        save.push_back(timeMs([&] { savePostMap(l, o, kMapWidth, posts); }));
        build.push_back(timeMs([&] { buildPostMapFiles(kMapWidth, posts); }));
        plainWrite.push_back(timeMs([&] {
            writePlain(plainL, lBytes, false);
            writePlain(plainO, oBytes, false);
        }));
        plainWriteSync.push_back(timeMs([&] {
            writePlain(plainL, lBytes, true);
            writePlain(plainO, oBytes, true);
        }));
        plainRead.push_back(timeMs([&] {
            const QByteArray a = readAll(l), b = readAll(o);
            if (a.size() + b.size() == 0)
                qFatal("empty");
        }));
        load.push_back(timeMs([&] { loaded = LoadLFile(l, o); }));
    }
    if (loaded.LxArr != posts)
        qFatal("the loaded map differs from the saved one");

    const double loadRatio = median(load) / median(plainRead);
    const double saveRatio = median(save) / median(plainWrite);
    std::printf("load  %8.2f ms   plain read             %8.2f ms   ratio %.2f (goal <= 1.5)\n", median(load),
                median(plainRead), loadRatio);
    std::printf("save  %8.2f ms   plain write            %8.2f ms   ratio %.2f (goal <= 1.5)\n", median(save),
                median(plainWrite), saveRatio);
    std::printf("      building both files in memory %8.2f ms\n", median(build));
    std::printf("      plain write with fdatasync    %8.2f ms   save ratio to it %.2f\n", median(plainWriteSync),
                median(save) / median(plainWriteSync));
    std::printf("first repetition: load %.2f ms, save %.2f ms\n", load.front(), save.front());
    benchLevel0(dir);
    return 0;
}
