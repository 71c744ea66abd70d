#pragma once
#include "core/texturebin.h"
#include "core/tileindex.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kv {

// The tile set's edits on BinData and TileIndex. Each command builds its new
// BinData and TileIndex first (as a TileSetModel) and the caller replaces
// both at once before the post walk, so nothing that can fail lies between.
// TileIndex always holds 16 entries per set (none when no set is left).
// Sets are counted from 1, tile places from 0, as SelSet and SelTile are.
struct TileSetModel {
    kv::BinData BinData;
    kv::TileIndex TileIndex;
    bool operator==(const TileSetModel &) const = default;
};

// Progress in whole percent, for SetPB5 with one turn of the event loop.
using PercentCallback = std::function<void(int32_t percent)>;

// The whole tile index built again from bin: every tile's entry with
// UseCount 0, empty slots as EmptyTileIndex gives them. Reports
// fromPct + (toPct - fromPct) * s / NumSets, rounded half to even, after each
// set s (and fromPct first). The DDS folder is listed once. Throws
// std::invalid_argument for a tile name too short to name its textures.
TileIndex RebuildTileIndex(const BinData &bin, const QString &ddsFolder, int32_t fromPct, int32_t toPct,
                           const PercentCallback &progress);

// Delete Set: whether deleting set (1..NumSets) changes which tile a used
// number names: it is not the last set, or a number of its block is used.
bool DeleteSetNeedsRenumbering(const BinData &bin, const TileIndex &index, int32_t set);
// The tile set without set `set`: later sets move down by one, NumTiles drops
// by its TileCount, the index loses the set's 16 entries and later entries
// move down 16 places keeping every field (use counts included). Nothing
// (std::nullopt) for a set outside 1..NumSets.
std::optional<TileSetModel> DeletedSet(const BinData &bin, const TileIndex &index, int32_t set);

// Delete Tile: only a held slot (place below the set's TileCount) of a set
// that keeps another tile can be deleted.
bool CanDeleteTile(const BinData &bin, int32_t set, int32_t place);
// Whether deleting it renumbers: not the set's last tile, or its number used.
bool DeleteTileNeedsRenumbering(const BinData &bin, const TileIndex &index, int32_t set, int32_t place);
// The tile set without that tile: later tiles of the set move down one
// place (index entries with all their fields), the set's 16th entry becomes
// empty, NumTiles and TileCount drop by one. Nothing when !CanDeleteTile.
std::optional<TileSetModel> DeletedTile(const BinData &bin, const TileIndex &index, int32_t set, int32_t place);

// Change Set Type: the set's type and its tiles' index entries become type
// (empty slots stay -1). Tile numbers do not move. False, nothing changed,
// for a set outside 1..NumSets.
bool RetypeSet(BinData &bin, TileIndex &index, int32_t set, uint8_t type);

// Move Set: the new order of the sets when set `moved` goes before (or
// after) set `target`. Order[i] is the old number of the set now at place
// i + 1; NewIndex[q - 1] the new number of old set q. Nothing when the two
// are equal or either lies outside 1..numSets.
struct MoveOrder {
    std::vector<int32_t> Order;
    std::vector<int32_t> NewIndex;
    bool operator==(const MoveOrder &) const = default;
};
std::optional<MoveOrder> MoveSetOrder(int32_t numSets, int32_t moved, int32_t target, bool after);

// The tile set in the new order (every set whole) and its rebuilt index.
// Reports i * 33 / NumSets after each old set i while the order is made,
// then 33 to 66 through RebuildTileIndex. Throws as RebuildTileIndex does,
// before anything is replaced.
TileSetModel MovedSets(const BinData &bin, const MoveOrder &order, const QString &ddsFolder,
                       const PercentCallback &progress);

} // namespace kv
