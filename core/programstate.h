#pragma once
#include "core/colormapfile.h"
#include "core/ddsjob.h"
#include "core/lxpost.h"
#include "core/searchcriteria.h"
#include "core/settings.h"
#include "core/texturebin.h"
#include "core/tileindex.h"

#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>
#include <vector>

namespace kv {

// The program-wide state: the settings with the values kept beside them in
// the settings file (Settings, HeightsFont, Preview_*, OnlineHelpURL,
// VersionCheckURL and the map's four overlay colours), the theater model,
// the paths and the flags. Loaders fill it, the editors change it in place.
// One instance lives as long as the process; tests reset it between cases.
struct ProgramState : SettingsFileContent {
    // The theater model
    int32_t MapWidth = 0;
    LxArray LxArr;                        // MapWidth², element serial - 1
    kv::BinData BinData;
    kv::TileIndex TileIndex;
    std::vector<int16_t> L0ElvArr;        // (4 × MapWidth)² level-0 heights
    MapFileRecord ColorMap;               // the colour map record, owned by the colour map editor
    std::vector<int32_t> SearchResults = std::vector<int32_t>(1); // [0] placeholder
    std::vector<DdsJob> DdsJobList = std::vector<DdsJob>(1);      // [0] placeholder; the compressor's jobs
    SearchCriteriaArray SearchCriteria;   // the last searched pattern
    TileRecord WorkingTile;               // the tile details window's copy of the tile it edits

    // The view origin: the lower-left cell shown, 0-based tile coordinates
    int32_t ViewOriginX = 0;
    int32_t ViewOriginY = 0;

    // Paths
    QString LFilename;
    QString OFilename;
    QString BinPath;
    QString MAPFile;
    QString DDSFolder;
    QString AppPath;
    QString WorkFolder;
    QString UpdateFolder;
    QString TempPath;
    // The level-0 file loaded last, the target of a plain save: its path as
    // chosen and its type (1 L0/O0 pair, 2 ELV grid, by the chosen filter).
    QString L0FilePath;
    int16_t L0FileType = 0;
    // This run's own folder in TempPath (the restore point's): made on first
    // use, removed by the exit and with the state.
    std::unique_ptr<QTemporaryDir> RunFolder;

    // Flags (-1 true, 0 false where the number is seen)
    int16_t StartingUp = 0;
    int16_t Exiting = 0;
    int16_t DebugOn = 0;
    int16_t AbortRequested = 0;
    // Cleared by the level-0 writer when it refuses to write.
    int16_t L0SaveOk = 0;
    // The pattern search or one of the search results window's list commands
    // (fill, "Select All", "Set All Selected") is running: they let window
    // messages run, so none of them starts while this is set. The scan sets it
    // for its own run and clears it before it calls PopulateResList.
    int16_t SearchBusy = 0;

    // Settings file content in and out; what the file does not hold
    // (MapTransparency) keeps its value.
    void applySettingsFile(const SettingsFileContent &content);
    SettingsFileContent settingsFileContent() const;
};

ProgramState &state();

// Puts every value back to how a new process starts.
void resetState();

} // namespace kv
