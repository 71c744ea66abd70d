#pragma once
#include "core/lxpost.h"
#include "core/postmapfile.h"
#include "platform/savefile.h"
#include "rebuild/builderreport.h"
#include "rebuild/levelpair.h"
#include "rebuild/theaterbuilder.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace kv::rebuild {

// What a run works from: a copy of the map taken at its start (the search
// results window may change posts while the run lets events run), the
// folder of the level pairs and the open theater's L2 pair.
struct RunInput {
    int32_t MapWidth = 0;
    LxArray LxArr;
    QString LxFolder;
    QString LFilename;
    QString OFilename;
};

// The level pairs a run has staged, checked from disk before they go in.
struct StagedPairs {
    StagedFileSet Files;
    struct Pair { int L; int32_t Segments; };
    std::vector<Pair> Pairs;
    // Checks of further staged files, from disk, after the pairs'.
    std::function<void(const StagedFileSet &)> ExtraCheck;
    void commit();
};

// Tile codes of level 0 or 1 from the L2 post under each post (+8192 / +4096);
// a new pair also takes the L2 post's other fields, an existing one keeps them.
void SaveL01File(StagedPairs &out, int level, const LevelPairPaths &paths, const RunInput &in, BuilderReport &report);

// Heights of level 0, 1 or 2 from BldL0ElvArr..BldL2ElvArr. Level 2 rewrites
// the open theater's pair (in.LFilename / in.OFilename) as the map editor's
// writer stores it.
void SaveL012Elevation(StagedPairs &out, int level, const LevelPairPaths &paths, const RunInput &in,
                       BuilderReport &report);
// Heights of level 3, 4 or 5; a new pair's posts get tile code 0 and the
// Palette/X1/X2 of the north-east L2 post of their square.
void SaveL345Elevation(StagedPairs &out, int level, const LevelPairPaths &paths, const RunInput &in,
                       BuilderReport &report);

// Far-tile codes of level 3, 4 or 5: each post names a far tile made of the
// s × s L2 posts under it (numbered on from FarTileCount, appended to
// FarTiles), except that the all-zero posts of the level share one. A new
// pair's posts copy the north-east L2 post of their square.
void SaveL345File(StagedPairs &out, int level, const LevelPairPaths &paths, const RunInput &in, BuilderReport &report);

struct FarTileInput;
// The tile-code run's L0 and L1, and with farTiles also L3 to L5 and both
// far-tile files, all checked and swapped in together. With farTiles a bad
// size, a width not a multiple of 128 or a tile without textures is refused
// (FileError with the message to show) before anything is written.
void runTileCodes(const RunInput &in, BuilderReport &report, const FarTileInput *farTiles = nullptr);

// The elevation run from reading the source to swapping in all six pairs.
// Refuses a map width that is not a multiple of 128 (FileError with the
// message the window shows).
void runElevation(const RunInput &in, ElvSourceType type, const QString &source, int32_t method,
                  BuilderReport &report);
QString widthRefusal(int32_t mapWidth);

// The reload: reads the open theater's L2 pair as the theater load does
// (its debug lines included), one segment row per bar step.
PostMap LoadLFile(const QString &lFile, const QString &oFile, BuilderReport &report);
// Puts the reloaded map into place: with keepEdits only each post's
// Elevation is copied into the map, else the map is replaced.
void applyReload(int32_t &mapWidth, LxArray &lxArr, PostMap &&loaded, bool keepEdits);

} // namespace kv::rebuild
