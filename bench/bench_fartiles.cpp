// The far-tile textures of a MapWidth 1024 theater with 48 distinct 256 × 256
// textures laid out so that far tiles rarely repeat, at size 32:
// (a) the first 8,000 far tiles with one worker and with every core, in the
//     same run, and the speed-up beside the core count;
// (b) with the argument "whole": every far tile with every core, in minutes.
// The far-tile list comes from the L3 to L5 writer first (timed apart).
#include "bench/benchtiming.h"
#include "core/texturebin.h"
#include "rebuild/fartiles.h"
#include "rebuild/rebuildruns.h"
#include "rebuild/theaterbuilder.h"
#include "tests/fixtures/theaterbuilder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

using namespace kv;
using namespace kv::rebuild;
using kv::bench::timeMs;

namespace {

struct Quiet : BuilderReport {
    void SetPB1_Max(int32_t) override {}
    void SetPB1_val(int32_t) override {}
    void Increase_PBs() override {}
    void SetStatus(const QString &) override {}
};

kv::fixtures::TheaterPlan plan()
{
    kv::fixtures::TheaterPlan p = kv::fixtures::defaultTheaterPlan(1024);
    p.Posts.clear();
    p.Layout.ShareEmptySegments = true;
    p.TextureSize = 256;
    p.Sets.clear();
    for (int s = 0; s < 3; ++s) {
        kv::fixtures::SetPlan set{uint8_t(4 + s), {}};
        for (int t = 0; t < 16; ++t) {
            const int n = s * 16 + t;
            kv::fixtures::TilePlan tile;
            tile.Name = QStringLiteral("Bench%1.dds").arg(n, 2, 10, QLatin1Char('0'));
            tile.DayPixels = [n](int x, int y) { return qRgb((x * (n + 3)) % 256, (y * (n + 5)) % 256, ((x ^ y) + n * 5) % 256); };
            tile.NightPixels = [n](int x, int y) { return qRgb((x + n) % 64, (y * 3) % 64, (x * y + n) % 128); };
            set.Tiles.push_back(tile);
        }
        p.Sets.push_back(set);
    }
    // Tile numbers of three sets: 0 to 15, 16 to 31, 32 to 47, mixed by position.
    p.PostAt = [](int x, int y) {
        const uint32_t h = uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u;
        return LxPost{int32_t((h >> 7) % 48), int16_t(x % 300), 0, 0, 0};
    };
    return p;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each figure as soon as it is measured
    const bool whole = app.arguments().contains(QStringLiteral("whole"));
    QTemporaryDir dir;
    std::printf("Building a MapWidth 1024 theater with 48 textures of 256 x 256...\n");
    const kv::fixtures::Theater theater = kv::fixtures::buildTheater(dir.path(), plan());
    const QString terrain = QFileInfo(theater.L2Path).absolutePath() + QLatin1Char('/');
    const QString textures = QFileInfo(theater.TextureBinPath).absolutePath() + QLatin1Char('/');
    const RunInput in{theater.MapWidth, theater.Posts, terrain, theater.L2Path, theater.O2Path};
    FarTileInput far{32, textures, theater.DdsFolder, OpenBinFile(theater.TextureBinPath, theater.DdsFolder, {}).Index,
                     QString(), 0};
    Quiet quiet;
    TheaterBuilder &b = modTheaterBuilder();
    b.FarTileCount = 0;
    b.FarTiles.assign(1, FarTileEntry{});
    const double levels = timeMs([&] {
        StagedPairs out; // dropped: only the far-tile list is wanted
        for (int level = 3; level <= 5; ++level)
            SaveL345File(out, level, levelPairPaths(terrain, level), in, quiet);
    });
    const int32_t count = b.FarTileCount;
    std::printf("L3 to L5 with the far-tile list: %.0f ms, %d far tiles\n", levels, count);

    const int cores = QThread::idealThreadCount();
    auto make = [&](int workers, int32_t upTo) {
        b.FarTileCount = upTo;
        far.Workers = workers;
        FarTileTextures t = checkFarTileRun(in, far);
        StagedFileSet set; // dropped: the files are not kept
        const double ms = timeMs([&] { MakeFarTiles(set, in, far, t, quiet); });
        b.FarTileCount = count;
        return ms;
    };
    const int32_t first = std::min(count, 8000);
    const double one = make(1, first);
    const double all = make(cores, first);
    std::printf("(a) first %d far tiles: 1 worker %.0f ms, %d workers %.0f ms: speed-up %.2f on %d cores "
                "(%.2f x cores; goal >= 0.6)\n",
                first, one, cores, all, one / all, cores, one / all / cores);
    if (whole) {
        const double ms = make(cores, count);
        std::printf("(b) all %d far tiles with %d workers: %.2f minutes (goal <= 5 on 8 cores)\n", count, cores,
                    ms / 60000.0);
    } else {
        std::printf("(b) skipped: run with the argument \"whole\" for every far tile\n");
    }
    return 0;
}
