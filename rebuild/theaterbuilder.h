#pragma once
#include "core/lxpost.h"
#include "rebuild/builderreport.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace kv::rebuild {

// One far tile: the serials of the s × s L2 posts that it shows (columns
// west to east inside rows south to north) and the level (3 to 5) whose post
// made it.
struct FarTileEntry {
    std::vector<int32_t> Tiles;
    int32_t Level = 0;
};

// modTheaterBuilder: the rebuild's values, living as long as the program.
struct TheaterBuilder {
    QString LxFolder;      // real folder of LFilename, trailing separator
    QString TextureFolder; // real folder of BinPath, trailing separator
    int32_t FarTileCount = 0;
    int32_t FarTileSize = 0; // pixels, from txtFarSize
    // BldL0ElvArr to BldL5ElvArr: level k's heights, N_k² in serial order
    // (element serial − 1); an emptied array holds nothing.
    std::array<std::vector<int16_t>, 6> BldElvArr;
    // The far-tile list of the last tile-code run with L3 to L5: entries 0 to
    // FarTileCount − 1 are the far tiles in number order; the entry at
    // FarTileCount is always a spare, empty one.
    std::vector<FarTileEntry> FarTiles;
};
TheaterBuilder &modTheaterBuilder();

// The folder of a file with a trailing separator, its letter case as on disk;
// empty for a bare name.
QString folderOf(const QString &path);

// Downsampling methods of the Option1 buttons.
enum ElvMethod : int32_t { MethodRMS = 1, MethodSimpleMean = 2, MethodMax = 3 };

// Empties BldL0ElvArr to BldL5ElvArr.
void ResetElvArrays();

// Makes level `level` (1 to 5) from level − 1 by method, emptying level − 2
// first; any other level does nothing. Throws FileError when memory runs out.
void DownsampleElevation(int32_t level, int32_t method, int32_t mapWidth);

// The elevation source's kinds (MasterElvType).
enum ElvSourceType : int16_t { SourceNone = 0, SourceL0 = 1, SourceELV = 2 };

// The O0 file beside an L0 source: ".l0" becomes ".o0" in the case of the
// 'l', resolved without regard to case.
QString o0PathOf(const QString &l0Path);

// The pick's test of a source against the theater (sizes exact). The source
// or its O0 may be something other than a regular file (SourceNotAFile,
// O0NotAFile).
enum class SourceCheck { Fits, NoO0, WrongSize, SourceNotAFile, O0NotAFile };
SourceCheck checkElevationSource(ElvSourceType type, const QString &path, int32_t mapWidth);

// Fills BldL0ElvArr from the source. Throws FileError naming the file when
// it cannot be read or does not fit 4 × mapWidth posts per side exactly.
void ReadElevationFile(ElvSourceType type, const QString &path, int32_t mapWidth, BuilderReport &report);

// Segment rows of all levels a run writes (the whole-run bar's maximum).
int32_t tileCodeRunRows(int32_t mapWidth, bool withL345);
int32_t elevationRunRows(int32_t mapWidth, ElvSourceType type);

} // namespace kv::rebuild
