#pragma once
#include "core/lxpost.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <vector>

namespace kv {

struct BinData;

// One entry per tile number: tile t of set s (both from 1) has the number
// (s - 1) * 16 + (t - 1), so every set owns a block of 16 numbers whether or
// not it has 16 tiles. Entry i of TileIndex (0-based, as the tile numbers
// are) describes tile number i; the index has NumSets * 16 entries.
struct TileIndexEntry {
    QString Name;          // the tile's name without blanks at either end
    QString DayDds;        // file name of the day texture
    QString NightDds;      // file name of the night texture
    int16_t SetType = -1;  // terrain type of the tile's set; -1 marks an empty slot
    int32_t UseCount = -1; // posts using the tile at the last count; -1 in an empty slot
    int16_t DdsFound = 0;  // 1 when the day texture was in the DDS folder when filled

    bool isEmpty() const { return SetType == -1; }
    bool operator==(const TileIndexEntry &) const = default;
};

using TileIndex = std::vector<TileIndexEntry>;

// Entry of a tile number, or nullptr when the number lies outside the index
// (tile numbers come from files and may be anything).
const TileIndexEntry *findEntry(const TileIndex &index, int64_t tileNumber);

// The entry of a tile with the given 20-character (or shorter) name in a
// set of setType: texture names derived from the trimmed name, UseCount 0,
// DdsFound from a case-insensitive look-up of the day texture in ddsFolder.
// Throws std::invalid_argument for a trimmed name shorter than 4 characters.
TileIndexEntry LoadedTileEntry(const QString &name, uint8_t setType, const QString &ddsFolder);

// An index of numSets blocks of 16 empty entries.
TileIndex EmptyTileIndex(int32_t numSets);

// Fills the entries of set s (from 1) from the tile set. With askMissing,
// each tile whose day texture is missing is reported in an information box
// "File <name> wasn't found." before the next tile is looked at.
void FillSetEntries(TileIndex &index, const BinData &bin, int set, const QString &ddsFolder,
                    bool askMissing);

// The whole index of a tile set, silently (for rebuilding after an edit).
TileIndex BuildTileIndex(const BinData &bin, const QString &ddsFolder);

// Blanks only (not other white space) removed from both ends; NUL
// characters count as blanks, as the file stores blanks as NUL.
QString TrimTileName(const QString &name);

// Texture names: the name less its last four characters (its extension)
// followed by "N.dds" for night or ".dds" for day; PcxFileName follows it
// with ".pcx". Throw std::invalid_argument for names of fewer than four
// characters.
QString DdsFileName(const QString &name, bool night);
QString PcxFileName(const QString &name);

// Type names; a code without a name is named by its decimal number.
QString PathTypeName(int32_t code);
QString AreaTypeName(int32_t code);
QString SetTypeName(uint8_t code);

// List positions (from 0) to type codes; any other position gives 0.
// Terrain list: Water, Swamp, Plains, Brush, Thin Forest, Thick Forest,
// Rocky, Urban. Path list: River, Road, RailRoad, Bridge. Area list:
// Water, Thick Forest.
int32_t TerrainTypeFromIndex(int32_t position);
int32_t PathTypeFromIndex(int32_t position);
int32_t AreaTypeFromWaterForestIndex(int32_t position);

// Result of a tile-use check.
struct TileUseCheck {
    std::vector<int32_t> MissingSerials; // posts whose tile is not in the tile set, in serial order
    bool ReportWritten = false;
};

// Recounts UseCount of every entry from the post map (mapWidth² posts,
// serial = element + 1). A post whose tile number lies outside the index
// (negative or beyond its end) is missing and counted nowhere; one whose
// entry is empty is missing and counted in that entry. With askReport and
// missing posts, asks whether to save the errors and, on Yes, appends a
// report to "Error_out.txt" in reportFolder. Throws std::invalid_argument
// when the map's size is not mapWidth², FileError when the report cannot be
// written (the counts are complete by then).
TileUseCheck CompareL2Tiles(TileIndex &index, const LxArray &posts, int32_t mapWidth,
                            bool askReport, const QString &reportFolder);

// The name of the report file in its folder.
inline constexpr const char *kTileUseReportName = "Error_out.txt";

// One report as appended to "Error_out.txt" (Latin-1, CR LF), written at
// `when` (the month named in the system locale).
QByteArray TileUseReport(const std::vector<int32_t> &missingSerials, const LxArray &posts,
                         int32_t mapWidth, const QDateTime &when);

} // namespace kv
