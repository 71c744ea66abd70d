#pragma once
#include <QString>
#include <cstdint>
#include <vector>

namespace kv {

class Registry;

// One theater of the simulator's catalogue, as its definition file gives it.
struct TheaterInfo {
    QString Name;
    QString DefFile;   // relative to SimulatorFolder, with backslashes
    QString CampaignDir;
    QString ObjectDir;
    QString Desc;
    QString Bitmap;
    QString TerrainDir; // the theater's folder relative to SimulatorFolder
    QString ArtDir;
    QString MovieDir;
    QString UISoundDir;
    QString MiscTexDir;
    QString Data3DDir;
    int16_t MinTacan = 0;
    QString SoundDir;
};

// What the program knows of the installed simulator.
struct FalconInfoRecord {
    // 0 not found, 1 found, 2 found and its folder holds
    // "terrdata\objects\KoreaObj.Dxl" (its theaters are not offered).
    int32_t FalconStatus = 0;
    // The simulator's folder as a native path ending in a separator; empty
    // when not found.
    QString SimulatorFolder;
    // Index 0 is a placeholder; theaters are 1..n in the order of "theater.lst".
    std::vector<TheaterInfo> Theaters = std::vector<TheaterInfo>(1);
};

inline constexpr char kFalconKey[] = "SOFTWARE\\Microprose\\Falcon\\4.0";

// Fills the record from the registry (value baseDir), "theater.lst" and the
// theater definition files. Never throws: a missing or unreadable list gives
// an empty catalogue, and a theater whose definition file cannot be read is
// left out.
FalconInfoRecord InitFalconInfo(Registry &registry);
FalconInfoRecord InitFalconInfo(); // with kv::registry()

// Its steps.
void ReadFalconRegistry(FalconInfoRecord &info, Registry &registry);
void ReadTheaterList(FalconInfoRecord &info);
void ReadTheaterDefinitions(FalconInfoRecord &info);

// Of a "KEY value" line, piece 1 is the key and piece 2 the trimmed value;
// any other piece is "".
QString SplitKeyValue(const QString &line, int part);
// True when the trimmed line is not empty and does not begin with prefix.
bool IsDataLine(const QString &line, const QString &prefix);
QString SlashToBackslash(const QString &text);

// A path given relative to the simulator's folder in Windows form
// ("korea\terrain\theater.l2") as a native path, found without regard to case.
QString simulatorPath(const FalconInfoRecord &info, const QString &relative);

// The four paths of a catalogue theater (index 1..n) as the start-up window
// offers them; the DDS folder ends in a separator.
struct TheaterPaths {
    QString l2File;
    QString binFile;
    QString mapFile;
    QString ddsFolder;
};
TheaterPaths catalogueTheaterPaths(const FalconInfoRecord &info, int index);

} // namespace kv
