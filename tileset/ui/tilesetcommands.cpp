/*
 * Carries out tile-set edits on the texture data, the tile index (16 entries per set) and the map
 * posts. Each structural edit has a TileRule, which walkPosts applies to every post's tile number
 * to renumber it for the new layout.
 */
#include "tileset/ui/tilesetcommands.h"
#include "core/programstate.h"

#include <stdexcept>

namespace kv {

void recountTileUse()
{
    ProgramState &s = state();
    try {
        CompareL2Tiles(s.TileIndex, s.LxArr, s.MapWidth, false, s.AppPath);
    } catch (const std::invalid_argument &) {
        // No map loaded: nothing to count.
    }
}

bool walkPosts(LxArray &posts, int32_t mapWidth, const TileRule &rule,
               const std::function<void(int32_t, int32_t)> &afterRow)
{
    // Returns false without touching anything unless posts holds exactly mapWidth squared entries.
    if (mapWidth <= 0 || posts.size() != std::size_t(mapWidth) * std::size_t(mapWidth))
        return false;
    // Each pass covers 16 map lines; with mapWidth 64 there are 4 passes of 1024 posts, and
    // afterRow reports 1 of 4 up to 4 of 4.
    const int32_t rows = mapWidth / 16;
    bool changed = false;
    for (int32_t r = 0; r < rows; ++r) {
        for (std::size_t i = std::size_t(r) * 16 * std::size_t(mapWidth); i < std::size_t(r + 1) * 16 * std::size_t(mapWidth); ++i) {
            bool c = false;
            posts[i].TileOffset = rule(posts[i].TileOffset, c);
            changed = changed || c;
        }
        if (afterRow)
            afterRow(r + 1, rows);
    }
    return changed;
}

void renumberMapHistory(const TileRule &) {}

void deleteSet(BinData &bin, TileIndex &index, int32_t set)
{
    bin.NumTiles -= bin.set(set).TileCount();
    bin.TileSets.erase(bin.TileSets.begin() + (set - 1));
    // The set's 16 index entries go too, so later sets move down one block.
    index.erase(index.begin() + std::ptrdiff_t(set - 1) * 16, index.begin() + std::ptrdiff_t(set) * 16);
}

void deleteTile(BinData &bin, TileIndex &index, int32_t set, int32_t place)
{
    TileSet &ts = bin.set(set);
    ts.Tiles.erase(ts.Tiles.begin() + place);
    --bin.NumTiles;
    const std::ptrdiff_t base = std::ptrdiff_t(set - 1) * 16;
    index.erase(index.begin() + base + place);
    // An empty entry at the end of the set's block keeps it at 16 entries, so later sets keep
    // their index positions.
    index.insert(index.begin() + base + 15, TileIndexEntry{});
}

void retypeSet(BinData &bin, TileIndex &index, int32_t set, uint8_t type)
{
    TileSet &ts = bin.set(set);
    ts.SetType = type;
    for (int t = 0; t < ts.TileCount(); ++t)
        index[std::size_t(set - 1) * 16 + std::size_t(t)].SetType = type;
}

std::vector<int32_t> moveSet(BinData &bin, int32_t from, int32_t to, bool after,
                             const std::function<void(int32_t)> &afterEach)
{
    std::vector<TileSet> order;
    // newIndex[q] is the new 1-based position of old set q; slot 0 stays unused.
    std::vector<int32_t> newIndex(std::size_t(bin.NumSets()) + 1, 0);
    for (int32_t i = 1; i <= bin.NumSets(); ++i) {
        auto add = [&](int32_t q) {
            order.push_back(bin.set(q));
            newIndex[std::size_t(q)] = int32_t(order.size());
        };
        if (i == from) {
        } else if (i == to) {
            // With from 1, to 3, after true and three sets, the order becomes 2, 3, 1, so newIndex
            // is {0, 3, 1, 2}.
            if (after) { add(to); add(from); } else { add(from); add(to); }
        } else {
            add(i);
        }
        if (afterEach)
            afterEach(i);
    }
    bin.TileSets = std::move(order);
    return newIndex;
}

TileRule deleteSetRule(int32_t set)
{
    const int32_t b = (set - 1) * 16;
    return [b](int32_t t, bool &c) {
        c = t >= b;
        // For set 2, b is 16: tile 10 stays, tiles 16 to 31 become 0, and tile 40 becomes 24.
        return t < b ? t : t <= b + 15 ? 0 : t - 16;
    };
}

TileRule deleteTileRule(int32_t set, int32_t place)
{
    const int32_t d = (set - 1) * 16 + place, e = (set - 1) * 16 + 15;
    return [d, e](int32_t t, bool &c) {
        c = t >= d && t <= e;
        // For set 2, place 3: tile 19 becomes 0, tiles 20 to 31 drop by one, tile 32 stays; the
        // flag is set for 19 to 31.
        return t == d ? 0 : (t > d && t <= e) ? t - 1 : t;
    };
}

TileRule moveSetRule(const std::vector<int32_t> &newIndex)
{
    return [newIndex](int32_t t, bool &c) {
        c = false;
        // Negative numbers and sets beyond newIndex are left as they are.
        if (t < 0)
            return t;
        const int64_t q = int64_t(t) / 16 + 1;
        if (q >= int64_t(newIndex.size()))
            return t;
        // Keeps the offset within the set and moves it into the set's new block; with newIndex {0,
        // 3, 1, 2}, tile 5 of set 1 becomes 37.
        const int32_t n = (newIndex[std::size_t(q)] - 1) * 16 + int32_t(t - (q - 1) * 16);
        c = n != t;
        return n;
    };
}

} // namespace kv
