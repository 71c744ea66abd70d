#pragma once
#include "core/progress.h"
#include "core/tileindex.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace kv {

// The tile set "texture.bin": sets of up to 16 tiles of one terrain type,
// each tile with a 20-character name and its areas (circles) and paths
// (line segments) in feet inside the tile.
//
// Counting: the user sees sets and tiles counted from 1; the containers are
// 0-based. Set s (1..NumSets()) is TileSets[s - 1], tile t (1..TileCount())
// of a set is Tiles[t - 1], area a is Areas[a - 1], path p is Paths[p - 1].
// set(s) and tile(t) are the 1-based accessors. The counts NumSets,
// TileCount, NumAreas and NumPaths are the sizes of the vectors, so they
// can never disagree with what is held; NumTiles is a field of its own
// because the file stores it independently (it is kept as read, unchecked).

// Layout of the file, little-endian, records back to back without a header.
constexpr int kTilesPerSet = 16;
constexpr int kTileNameBytes = 20;
constexpr int kBinHeaderBytes = 8;   // NumSets, NumTiles
constexpr int kSetHeaderBytes = 5;   // TileCount, SetType
constexpr int kTileHeaderBytes = 28; // Name, NumAreas, NumPaths
constexpr int kAreaBytes = 16;       // Type, Radius, CenterX, CenterY
constexpr int kPathBytes = 24;       // Type, Width, StartX, StartY, EndX, EndY

// Terrain types of sets and areas.
constexpr uint8_t kTypeWater = 1, kTypeSwamp = 3, kTypePlains = 4, kTypeBrush = 5,
                  kTypeThinForest = 6, kTypeThickForest = 7, kTypeRocky = 8, kTypeUrban = 9;
// Path types.
constexpr int32_t kPathRiver = 2, kPathRoad = 10, kPathRailRoad = 11, kPathBridge = 12;

// Coordinates in feet inside a tile of 3280.84 feet: X upward from the
// tile's lower edge, Y rightward from its left edge.
struct TileArea {
    int32_t Type = 0;
    float Radius = 0;
    float CenterX = 0;
    float CenterY = 0;
    bool operator==(const TileArea &) const = default;
};

struct TilePath {
    int32_t Type = 0;
    float Width = 0;
    float StartX = 0;
    float StartY = 0;
    float EndX = 0;
    float EndY = 0;
    bool operator==(const TilePath &) const = default;
};

struct TileRecord {
    // 20 Latin-1 characters, filled out with blanks. The file keeps blanks
    // as NUL bytes; the reader gives blanks back, so every other byte value
    // survives a read and write unchanged. The writer cuts or fills a name
    // of another length to 20 and also stores a NUL character as NUL.
    QString Name = QString(kTileNameBytes, QLatin1Char(' '));
    std::vector<TileArea> Areas;
    std::vector<TilePath> Paths;

    int32_t NumAreas() const { return int32_t(Areas.size()); }
    int32_t NumPaths() const { return int32_t(Paths.size()); }
    bool operator==(const TileRecord &) const = default;
};

struct TileSet {
    std::vector<TileRecord> Tiles;
    uint8_t SetType = 0;

    int32_t TileCount() const { return int32_t(Tiles.size()); }
    // t counted from 1
    TileRecord &tile(int t) { return Tiles.at(std::size_t(t - 1)); }
    const TileRecord &tile(int t) const { return Tiles.at(std::size_t(t - 1)); }
    bool operator==(const TileSet &) const = default;
};

struct BinData {
    int32_t NumTiles = 0;
    std::vector<TileSet> TileSets;

    int32_t NumSets() const { return int32_t(TileSets.size()); }
    // s counted from 1
    TileSet &set(int s) { return TileSets.at(std::size_t(s - 1)); }
    const TileSet &set(int s) const { return TileSets.at(std::size_t(s - 1)); }
    // The tile record of a tile number, or nullptr when the number has none
    // (negative, beyond the last set, or beyond its set's TileCount).
    const TileRecord *findTile(int64_t tileNumber) const;
    TileRecord *findTile(int64_t tileNumber);
    bool operator==(const BinData &) const = default;
};

// Tile number of tile t of set s, both counted from 1.
constexpr int32_t TileNumber(int set, int tile) { return (set - 1) * kTilesPerSet + (tile - 1); }

// The name cut or filled out with blanks to exactly 20 characters.
QString FixedTileName(const QString &name);

// Parses the bytes of a texture.bin; fileName only names the file in
// errors. Every count is checked against the bytes that remain before
// anything is sized by it. Throws FileError.
BinData ParseBinFile(const QByteArray &bytes, const QString &fileName);

// The file's bytes for a tile set. Throws FileError (naming fileName) for a
// tile set that could not be read back: no sets, or a set of no tiles or of
// more than 16.
QByteArray EncodeBinFile(const BinData &bin, const QString &fileName);

// What the theater load gets from texture.bin: the tile set and the tile
// index built from it.
struct OpenedBinFile {
    BinData Bin;
    TileIndex Index;
};

// Reads texture.bin (found without regard to letter case) and builds its
// tile index against ddsFolder. Says "Loading Tiles...", reports progress 0
// and then after each set its share in whole percent, and asks the user to
// acknowledge each tile whose day texture is missing ("File <name> wasn't
// found."). Throws FileError for a missing, short or corrupt file, before
// any question is asked.
OpenedBinFile OpenBinFile(const QString &binPath, const QString &ddsFolder, const Progress &progress);

// Writes the tile set to binPath through an atomic save, so a failed write
// leaves the old file intact. Throws FileError.
void SaveBinFile(const QString &binPath, const BinData &bin);

} // namespace kv
