/*
 * Builds the new BinData and TileIndex for the tile set commands and answers whether a delete
 * changes the numbers posts use. DeletedSet, DeletedTile and MovedSets work on copies and return
 * them whole, leaving the caller's data untouched, while RetypeSet changes the given data in
 * place. The index is kept at 16 entries per set, so a set's block starts at (set - 1) * 16.
 */
#include "tileset/tilesetedit.h"
#include "platform/paths.h"
#include "tileset/renumber.h"

#include <algorithm>

namespace kv {

namespace {

bool validSet(const BinData &bin, int32_t set)
{
    return set >= 1 && set <= bin.NumSets();
}

bool used(const TileIndex &index, int64_t number)
{
    const TileIndexEntry *e = findEntry(index, number);
    // A number counts as used only when its entry exists and has a nonzero UseCount.
    return e && e->UseCount != 0;
}

// The index brought to 16 entries per set, should it ever hold another count.
void fitIndex(TileIndex &index, int32_t numSets)
{
    index.resize(std::size_t(std::max<int64_t>(0, int64_t(numSets) * kTilesPerSet)));
}

} // namespace

TileIndex RebuildTileIndex(const BinData &bin, const QString &ddsFolder, int32_t fromPct, int32_t toPct,
                           const PercentCallback &progress)
{
    // fromPct is reported before any set, so the first report does not wait for the first set.
    if (progress)
        progress(fromPct);
    const FolderListingScope listings; // the DDS folder is listed once, not per tile
    TileIndex index = EmptyTileIndex(bin.NumSets());
    const int32_t n = bin.NumSets();
    for (int32_t s = 1; s <= n; ++s) {
        FillSetEntries(index, bin, s, ddsFolder, false);
        if (progress)
            progress(WalkPercent(fromPct, toPct, s, n));
    }
    return index;
}

bool DeleteSetNeedsRenumbering(const BinData &bin, const TileIndex &index, int32_t set)
{
    // Any set before the last moves the numbers of all later sets down by 16, so that alone
    // requires the walk.
    if (set < bin.NumSets())
        return true;
    // For the last set only its own block matters: set 3 checks numbers 32 to 47.
    const int64_t b = (int64_t(set) - 1) * kTilesPerSet;
    for (int k = 0; k < kTilesPerSet; ++k)
        if (used(index, b + k))
            return true;
    return false;
}

std::optional<TileSetModel> DeletedSet(const BinData &bin, const TileIndex &index, int32_t set)
{
    if (!validSet(bin, set))
        return std::nullopt;
    TileSetModel m{bin, index};
    // TileCount is read from the source bin, whose sets have not moved.
    m.BinData.NumTiles -= bin.set(set).TileCount();
    m.BinData.TileSets.erase(m.BinData.TileSets.begin() + (set - 1));
    const std::size_t b = std::size_t(set - 1) * kTilesPerSet;
    // An index shorter than expected loses only the entries it has of the block; fitIndex then
    // restores the count of 16 per remaining set.
    if (b < m.TileIndex.size())
        m.TileIndex.erase(m.TileIndex.begin() + std::ptrdiff_t(b),
                          m.TileIndex.begin() + std::ptrdiff_t(std::min(b + kTilesPerSet, m.TileIndex.size())));
    fitIndex(m.TileIndex, m.BinData.NumSets());
    return m;
}

bool CanDeleteTile(const BinData &bin, int32_t set, int32_t place)
{
    if (!validSet(bin, set))
        return false;
    const int32_t count = bin.set(set).TileCount();
    return count > 1 && place >= 0 && place < count && place < kTilesPerSet;
}

bool DeleteTileNeedsRenumbering(const BinData &bin, const TileIndex &index, int32_t set, int32_t place)
{
    if (!validSet(bin, set))
        return false;
    return place < bin.set(set).TileCount() - 1 || used(index, (int64_t(set) - 1) * kTilesPerSet + place);
}

std::optional<TileSetModel> DeletedTile(const BinData &bin, const TileIndex &index, int32_t set, int32_t place)
{
    if (!CanDeleteTile(bin, set, place))
        return std::nullopt;
    TileSetModel m{bin, index};
    // The index is fitted first, so every entry from base to base + 15 of the set exists before it
    // is written.
    fitIndex(m.TileIndex, m.BinData.NumSets());
    TileSet &ts = m.BinData.set(set);
    const bool last = place == ts.TileCount() - 1;
    ts.Tiles.erase(ts.Tiles.begin() + place);
    m.BinData.NumTiles -= 1;
    const std::size_t base = std::size_t(set - 1) * kTilesPerSet;
    if (last) {
        m.TileIndex[base + std::size_t(place)] = TileIndexEntry{};
    } else {
        // Entries after place move down one: with place 3, entries 4 to 15 become 3 to 14, and
        // entry 15 is emptied.
        for (std::size_t j = std::size_t(place); j < kTilesPerSet - 1; ++j)
            m.TileIndex[base + j] = m.TileIndex[base + j + 1];
        m.TileIndex[base + kTilesPerSet - 1] = TileIndexEntry{};
    }
    return m;
}

bool RetypeSet(BinData &bin, TileIndex &index, int32_t set, uint8_t type)
{
    if (!validSet(bin, set))
        return false;
    TileSet &ts = bin.set(set);
    ts.SetType = type;
    const int32_t count = std::min(ts.TileCount(), kTilesPerSet);
    for (int32_t t = 1; t <= count; ++t)
        if (findEntry(index, TileNumber(set, t)))
            index[std::size_t(TileNumber(set, t))].SetType = type;
    return true;
}

std::optional<MoveOrder> MoveSetOrder(int32_t numSets, int32_t moved, int32_t target, bool after)
{
    if (moved == target || moved < 1 || moved > numSets || target < 1 || target > numSets)
        return std::nullopt;
    MoveOrder o;
    o.Order.reserve(std::size_t(numSets));
    o.NewIndex.assign(std::size_t(numSets), 0);
    auto add = [&o](int32_t q) {
        o.Order.push_back(q);
        // The new number of a set is its place in Order right after it is appended.
        o.NewIndex[std::size_t(q - 1)] = int32_t(o.Order.size());
    };
    // Example: 4 sets, moved 1, target 3, after true gives Order [2, 3, 1, 4] and NewIndex [3, 1,
    // 2, 4]; with after false, set 1 goes in just before set 3 instead.
    for (int32_t i = 1; i <= numSets; ++i) {
        if (i == moved)
            continue;
        if (i == target && !after)
            add(moved);
        add(i);
        if (i == target && after)
            add(moved);
    }
    return o;
}

TileSetModel MovedSets(const BinData &bin, const MoveOrder &order, const QString &ddsFolder,
                       const PercentCallback &progress)
{
    TileSetModel m;
    // Every set is kept whole, so the tile count does not change.
    m.BinData.NumTiles = bin.NumTiles;
    m.BinData.TileSets.reserve(order.Order.size());
    const int32_t n = bin.NumSets();
    for (int32_t i = 1; i <= n; ++i) {
        // Order must hold one entry per set; at() throws when it holds fewer.
        m.BinData.TileSets.push_back(bin.set(order.Order.at(std::size_t(i - 1))));
        if (progress)
            progress(WalkPercent(0, 33, i, n));
    }
    m.TileIndex = RebuildTileIndex(m.BinData, ddsFolder, 33, 66, progress);
    return m;
}

} // namespace kv
