// Tile pattern search against one plain pass over the post map.
//
// A MapWidth 2048 map with terrain in patches (ten tiles in irregular
// blobs, smooth hills) is searched for
//   (a) one tile at all nine positions plus an elevation condition at the
//       centre, the tile covering about a tenth of the map;
//   (b) all 45 conditions set, each met by every post on the map (posts on
//       the edge fail: their outside neighbours do not exist).
// The reference is one pass over the posts reading all five fields of
// each. Each figure is the median search time divided by the median
// reference time, both measured in this run.
#include "benchtiming.h"
#include "editor/tilesearch.h"

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <vector>

using namespace kv;

namespace {

constexpr int kMapWidth = 2048;
constexpr int kRuns = 9;
constexpr int kTiles = 10;

uint32_t hash(int a, int b)
{
    uint32_t h = uint32_t(a) * 73856093u ^ uint32_t(b) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

// Patches of about 90 × 70 posts with wavy borders, hills of a few
// hundred posts; palette and the X values follow the terrain.
LxArray patchedMap()
{
    LxArray posts(size_t(kMapWidth) * kMapWidth);
    for (int y = 1; y <= kMapWidth; ++y)
        for (int x = 1; x <= kMapWidth; ++x) {
            const int px = int(std::floor((x + 25.0 * std::sin(y / 37.0)) / 90.0));
            const int py = int(std::floor((y + 20.0 * std::sin(x / 53.0)) / 70.0));
            LxPost &p = posts[size_t(y - 1) * kMapWidth + size_t(x - 1)];
            p.TileOffset = int32_t(hash(px, py) % kTiles) * 16 + 3;
            p.Elevation = int16_t(600 + 500 * std::sin(x / 200.0) * std::cos(y / 170.0));
            p.Palette = uint8_t(p.Elevation / 5);
            p.X1 = uint8_t(hash(px, py) >> 8);
            p.X2 = uint8_t(p.TileOffset & 0x0F);
        }
    return posts;
}

int64_t referencePass(const LxArray &posts)
{
    int64_t sum = 0;
    for (const LxPost &p : posts)
        sum += p.TileOffset + p.Elevation + p.Palette + p.X1 + p.X2;
    return sum;
}

struct Figure {
    double ms;
    size_t results;
};

Figure timeSearch(const LxArray &posts, const SearchCriteriaArray &criteria)
{
    std::vector<int32_t> results;
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i)
        times.push_back(bench::timeMs([&] { SearchTerrain(posts, kMapWidth, criteria, results); }));
    return {bench::median(times), results.size() - 1};
}

} // namespace

int main()
{
    const LxArray posts = patchedMap();

    std::vector<double> reference;
    volatile int64_t sink = 0;
    for (int i = 0; i < kRuns; ++i)
        reference.push_back(bench::timeMs([&] { sink = sink + referencePass(posts); }));
    const double referenceMs = bench::median(reference);

    const int32_t tile = 5 * 16 + 3;
    size_t covered = 0;
    for (const LxPost &p : posts)
        covered += p.TileOffset == tile;

    SearchCriteriaArray a;
    for (SearchCriterion &c : a)
        c.Tile = QString::number(tile);
    a[0].Elv = QStringLiteral(">600");

    SearchCriteriaArray b;
    for (SearchCriterion &c : b)
        c = {QStringLiteral("<99999999999"), QStringLiteral(">-32769"), QStringLiteral("!300"),
             QStringLiteral("<256"), QStringLiteral("<16")};

    const Figure fa = timeSearch(posts, a);
    const Figure fb = timeSearch(posts, b);

    std::printf("bench_search: MapWidth %d, %d runs each, medians\n", kMapWidth, kRuns);
    std::printf("  reference pass (all five fields of every post): %.2f ms\n", referenceMs);
    std::printf("  (a) tile at nine positions + centre elevation, tile on %.1f%% of the map: %.2f ms, %zu results,"
                " ratio %.2f (goal <= 10)\n",
                100.0 * double(covered) / double(posts.size()), fa.ms, fa.results, fa.ms / referenceMs);
    std::printf("  (b) all 45 conditions, met by every post off the edge: %.2f ms, %zu results, ratio %.2f"
                " (goal <= 120)\n",
                fb.ms, fb.results, fb.ms / referenceMs);
    return 0;
}
