#pragma once
#include "core/tileindex.h"
#include "platform/savefile.h"
#include "rebuild/builderreport.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace kv::rebuild {

struct RunInput;

// What the far tiles are made from, copied at the run's start: worker
// threads read only this, the run's map copy and the rescaled cells.
struct FarTileInput {
    int32_t FarTileSize = 32;
    QString TextureFolder; // where "fartiles.dds" and "fartilesN.dds" go
    QString DDSFolder;     // the tile textures
    TileIndex Index;
    QString WorkFolder;    // emptied at the end of a run; none when empty
    int Workers = 0;       // worker threads; 0 for every core
};

// The day and night texture of every tile number of the map, decoded and
// rescaled once per cell size (FarTileSize / 2, / 4, / 8): cell × cell
// pixels, 3 bytes each (blue, green, red), rows from the top.
struct FarTileTextures {
    struct Files { QString Day, Night; };
    std::unordered_map<int32_t, Files> Paths; // tile number → resolved textures
    std::unordered_map<int32_t, int32_t> Slot; // tile number → index into Day/Night
    // [level − 3][slot]
    std::vector<std::vector<QByteArray>> Day, Night;
};

// "About 1hour 02mins remaining."
QString FormatTimeLeft(int64_t seconds);

// The size must be a multiple of 8 from 8 to 256: cells then fill the
// picture and DXT1 blocks the cells exactly.
bool farTileSizeFits(int32_t size);
QString farTileSizeRefusal();

// Refuses (FileError with the text to show) a bad size, a width not a
// multiple of 128, or a tile number of the map whose index entry or day or
// night texture is missing; returns the textures' paths otherwise.
FarTileTextures checkFarTileRun(const RunInput &in, const FarTileInput &far);

// The 124-byte header of both far-tile files.
QByteArray farTileHeader(int32_t size);

struct FarTileFileIndexes { int Day = -1, Night = -1; };

// Starts both far-tile files in set (False), or empties the work folder
// (True) once the run is done.
FarTileFileIndexes FarTileFiles(bool close, const QString &workFolder, kv::StagedFileSet *set = nullptr,
                                const QString &textureFolder = {}, int32_t size = 0);

// Paints far tiles 0 to FarTileCount − 1 of modTheaterBuilder().FarTiles
// from textures (rescaling them first) and appends their DXT1 data to both
// staged far-tile files, in batches of 2000 spread over the workers. The
// files do not depend on the number of workers. A texture that cannot be
// read throws FileError naming it; a stop throws RunStopped once the running
// tasks are done.
FarTileFileIndexes MakeFarTiles(kv::StagedFileSet &set, const RunInput &in, const FarTileInput &far,
                                FarTileTextures &textures, BuilderReport &report);

// Checks from disk before the swap: each far-tile file is the header and
// count far tiles of size² / 2 bytes; every tile code of a level file names
// one of the count far tiles. Throw FileError naming the file.
void checkFarTileFiles(const kv::StagedFileSet &set, FarTileFileIndexes files, int32_t count, int32_t size);
void checkFarTileCodes(const QString &lStaged, int32_t count, const QString &lTarget);

} // namespace kv::rebuild
