/*
 * Declares the tile-set edits and their TileRule companions. A TileRule takes a post's tile
 * number, returns the new number and sets its flag when that number changed. moveSetRule takes the
 * vector moveSet returns, and walkPosts applies a rule across the map.
 */
#pragma once
#include "core/lxpost.h"
#include "core/texturebin.h"
#include "core/tileindex.h"

#include <cstdint>
#include <functional>
#include <vector>

// Interim: what the window needs from the tile-set model until the model
// library provides it.
namespace kv {

using TileRule = std::function<int32_t(int32_t, bool &)>;

void recountTileUse();
bool walkPosts(LxArray &posts, int32_t mapWidth, const TileRule &rule,
               const std::function<void(int32_t row, int32_t rows)> &afterRow);
void renumberMapHistory(const TileRule &rule);
void deleteSet(BinData &bin, TileIndex &index, int32_t set);
void deleteTile(BinData &bin, TileIndex &index, int32_t set, int32_t place);
void retypeSet(BinData &bin, TileIndex &index, int32_t set, uint8_t type);
std::vector<int32_t> moveSet(BinData &bin, int32_t from, int32_t to, bool after,
                             const std::function<void(int32_t)> &afterEach);
TileRule deleteSetRule(int32_t set);
TileRule deleteTileRule(int32_t set, int32_t place);
TileRule moveSetRule(const std::vector<int32_t> &newIndex);

} // namespace kv
