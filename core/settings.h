#pragma once
#include "core/featurefile.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace kv {

class IniFile;

// The user's options kept from one run to the next in "KV.ini" in the
// program folder. Colours are 0x00BBGGRR (red in the low byte) held in a
// signed 32-bit number; flags are signed 16-bit, -1 true and 0 false (any
// non-zero value counts as true).

struct FontSetting {
    QString Name;
    float Size = 0.0f; // points
    int16_t Bold = 0;
    int16_t Italic = 0;
    int16_t Underline = 0;
    int16_t Strike = 0;
    int32_t Color = 0;
};

struct HeightColorEntry {
    int32_t Col = 0;
    int32_t Min = 0; // feet
    int32_t Max = 0; // feet
};

// Top and left in twips; for Pal_Win_Size height and width.
struct WindowPos {
    int32_t T = 0;
    int32_t L = 0;
};

// Members are zero, false or empty until LoadSettings or
// DefaultSettingsFileContent fills them.
struct SettingsRecord {
    QString L2_file;
    QString BIN_file;
    QString P; // an identifier made once and kept
    QString MAP_file;
    QString DDS_Path;

    // Not saved: the feature layers and their switches live here for the run.
    FeatureLayer AirportFeatures = FeatureLayer(1); // [0] placeholder
    FeatureLayer CityFeatures = FeatureLayer(1); // [0] placeholder
    FeatureLayer CoastFeatures = FeatureLayer(1); // [0] placeholder
    FeatureLayer LabelFeatures = FeatureLayer(1); // [0] placeholder
    FeatureLayer RoadFeatures = FeatureLayer(1); // [0] placeholder
    FeatureLayer RiverFeatures = FeatureLayer(1); // [0] placeholder
    int16_t ShowFeatures = 0;
    int16_t ShowAirports = 0;
    int16_t ShowCities = 0;
    int16_t ShowCoasts = 0;
    int16_t ShowLabels = 0;
    int16_t ShowRoads = 0;
    int16_t ShowRivers = 0;

    int32_t Airports_Color = 0;
    int32_t Airports_Size = 0;
    FontSetting Airports_Font;
    int32_t City_Color = 0;
    int32_t City_Size = 0;
    int32_t Coast_Color = 0;
    int32_t Coast_Size = 0;
    int32_t Labels_Color = 0;
    int32_t Labels_Size = 0;
    FontSetting Labels_Font;
    int32_t Roads_Color = 0;
    int32_t Roads_Size = 0;
    int32_t Rivers_Color = 0;
    int32_t Rivers_Size = 0;

    int32_t TileAreas = 0;
    int32_t TileAreas_Selected = 0;
    int32_t TilePaths = 0;
    int32_t TilePaths_Selected = 0;

    int16_t Zoom = 0;
    int32_t X = 0;
    int32_t Y = 0;
    int16_t Auto_Check_for_Updates = 0; // 2 ask at start, 1 check, 0 do not check

    WindowPos MainControl_Win_Pos;
    int16_t Main_Win_Vis = 0;
    WindowPos Main_Win_Pos;
    int16_t Feat_Win_Vis = 0;
    WindowPos Feat_Win_Pos;
    int16_t Pal_Win_Vis = 0;
    WindowPos Pal_Win_Pos;
    WindowPos Pal_Win_Size;
    int16_t ThPrev_Win_Vis = 0;
    WindowPos ThPrev_Win_Pos;
    int16_t SearchRes_Win_Vis = 0;
    WindowPos SearchRes_Win_Pos;

    int16_t Option_Show_Grid = 0;
    int16_t Option_Show_ExpArea = 0;
    int16_t Option_Show_Heights = 0;
    int16_t Option_Show_Segments = 0;
    int16_t ApplyNight = 0;      // not saved
    int16_t ApplyMAP = 0;        // not saved
    uint8_t MapTransparency = 0; // not saved, not set by the load
    int32_t Option_Brightness = 0;
    int16_t Option_Theater_List_Index = 0;
    int16_t Grid_Size = 0;
    int16_t Tile_Size = 0;

    int16_t Auto_L2 = 0;
    int16_t Def_Insert_After = 0;
    int16_t M_Tile = 0;
    int16_t L_Tile = 0;
    int16_t T_Tile = 0;

    // Rows from index 1; element 0 is a placeholder.
    std::vector<HeightColorEntry> HeightColorList = std::vector<HeightColorEntry>(1);
    int16_t Use_Single_Height_Color = 0;
    int16_t KV_Master_Paths_Areas = 0;
    int16_t KV_Show_Areas = 0;
    int16_t KV_Show_Paths = 0;
    int32_t KVPaths_River_Color = 0;
    int32_t KVPaths_Road_Color = 0;
    int32_t KVPaths_Rail_Color = 0;
    int32_t KVPaths_Bridge_Color = 0;
    int32_t KVAreas_Water_Color = 0;
    int32_t KVAreas_Forest_Color = 0;
    int16_t KV_Areas_Filled = 0;
};

// Everything "KV.ini" keeps: the record and the values the program holds
// beside it. GridColor, ExpAreaColor, SegmentColor and HeightsColor belong to
// the map window (FrmKVMap); they are carried here so the model can load and
// save them without it.
struct SettingsFileContent {
    SettingsRecord Settings;
    FontSetting HeightsFont; // its Color is neither read nor written
    int32_t Preview_Sea = 0;
    int32_t Preview_Level_1 = 0;
    int32_t Preview_Level_2 = 0;
    int32_t Preview_Level_3 = 0;
    int32_t Preview_Level_4 = 0;
    int32_t Preview_Level_5 = 0;
    int32_t Preview_Level_6 = 0;
    int32_t Preview_Level_7 = 0;
    int32_t Preview_Level_8 = 0;
    QString OnlineHelpURL;
    QString VersionCheckURL;
    int32_t GridColor = 0;
    int32_t ExpAreaColor = 0;
    int32_t SegmentColor = 0;
    int32_t HeightsColor = 0;
};

// The settings file's name in the program folder.
inline const QString SettingsFileName = QStringLiteral("KV.ini");
// AppPath() followed by "KV.ini".
QString SettingsFilePath();

// Default web addresses.
extern const QString DefaultOnlineHelpURL;
extern const QString DefaultVersionCheckURL;

// Every option at its default, six empty feature layers, a new P.
SettingsFileContent DefaultSettingsFileContent();

// The defaults, then, when the file exists, every key read from it. A key
// missing from the file gives 0, false, an empty text or colour 0; an empty
// P is made anew. Numbers that do not fit their field are clamped to it. A
// file that exists but cannot be read gives the defaults.
SettingsFileContent LoadSettings(const QString &iniPath);

// The whole file written anew (through a temporary file, so a failure
// leaves the old one). Throws FileError when it cannot be written.
void SaveSettings(const SettingsFileContent &content, const QString &iniPath,
                  const QString &programVersion);
// The same, with the program's own version.
void SaveSettings(const SettingsFileContent &content, const QString &iniPath);

// The text as hexadecimal digits up to the first other character, taken as
// a 32-bit quantity ("FFFFFF" 16777215, "FFFFFFFF" -1); no digit gives 0.
int32_t ParseHexColor(const QString &text);
// Upper-case hexadecimal digits without prefix or leading zeros ("0",
// "808000"); a negative value as its 32-bit pattern.
QString HexColorText(int32_t colour);

// A whole decimal number ("-1", "10"); fractions rounded halves to even.
void WriteIniNumber(IniFile &doc, const QString &section, const QString &key, double value);
void WriteIniHex(IniFile &doc, const QString &section, const QString &key, int32_t colour);

} // namespace kv
