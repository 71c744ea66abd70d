// The post walk of the tile-set editor on a map of 2048 × 2048 posts over
// 300 sets: a set move (set 2 before set 299) and the deletion of a middle
// set, each timed against one plain pass over the same posts that reads and
// rewrites every TileOffset, in the same run. Prints the medians of several
// repetitions and the two ratios (goal: at most 3).
#include "bench/benchtiming.h"
#include "tileset/renumber.h"
#include "tileset/tilesetedit.h"

#include <cstdio>
#include <random>
#include <vector>

using namespace kv;
using kv::bench::median;
using kv::bench::timeMs;

namespace {

constexpr int32_t kMapWidth = 2048;
constexpr int32_t kSets = 300;
constexpr int kRepetitions = 11;

// Read at run time, so the plain pass cannot be folded away.
volatile int32_t g_delta = 0;

LxArray makeMap()
{
    LxArray posts(std::size_t(kMapWidth) * kMapWidth);
    std::mt19937 random(12345);
    std::uniform_int_distribution<int32_t> tile(0, kSets * kTilesPerSet - 1);
    for (LxPost &p : posts)
        p.TileOffset = tile(random);
    return posts;
}

bool plainPass(LxArray &posts)
{
    const int32_t delta = g_delta;
    bool changed = false;
    for (LxPost &p : posts) {
        const int32_t t = p.TileOffset;
        p.TileOffset = t + delta;
        changed |= delta != 0;
    }
    return changed;
}

} // namespace

int main()
{
    LxArray posts = makeMap();
    const RenumberRule move = RenumberRule::move(MoveSetOrder(kSets, 2, 299, false)->NewIndex);
    // Moves set 2 back to its place, so the map keeps its mix of numbers.
    const RenumberRule moveBack = RenumberRule::move(MoveSetOrder(kSets, 298, 2, false)->NewIndex);
    const RenumberRule deleteSet = RenumberRule::deleteSet(kSets / 2);
    int32_t lastPercent = 0;
    const auto progress = [&lastPercent](int32_t percent) { lastPercent = percent; };

    std::vector<double> plain, moves, deletes;
    bool sink = false;
    for (int i = 0; i < kRepetitions; ++i) {
        plain.push_back(timeMs([&] { sink |= plainPass(posts); }));
        moves.push_back(timeMs([&] { sink |= WalkPosts(posts, kMapWidth, move, 66, 100, progress); }));
        WalkPosts(posts, kMapWidth, moveBack, 66, 100, progress);
        LxArray copy = posts;
        deletes.push_back(timeMs([&] { sink |= WalkPosts(copy, kMapWidth, deleteSet, 0, 100, progress); }));
    }
    const double p = median(plain), m = median(moves), d = median(deletes);
    std::printf("posts: %d x %d over %d sets (progress ends at %d%%, %s)\n", kMapWidth, kMapWidth, kSets,
                lastPercent, sink ? "changed" : "unchanged");
    std::printf("plain pass reading and rewriting every TileOffset: %.2f ms\n", p);
    std::printf("walk, move set 2 before set 299:  %.2f ms  ratio %.2f\n", m, m / p);
    std::printf("walk, delete set %d (middle):    %.2f ms  ratio %.2f\n", kSets / 2, d, d / p);
    std::printf("goal: ratio <= 3\n");
    return 0;
}
