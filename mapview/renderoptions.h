#pragma once
#include "core/colormapfile.h"
#include "core/featurefile.h"
#include "core/lxpost.h"
#include "core/texturebin.h"
#include "core/tileindex.h"
#include "mapview/mapgeometry.h"

#include <QFont>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace kv {

// Everything the map drawing reads, filled by the map window from the
// program state before each call. Names follow the program's variables;
// colours are 0x00BBGGRR (red in the low byte), flags plain bools.

// A font of the settings (FontSetting).
struct RenderFont {
    QString Name = QStringLiteral("Arial"); // Name; missing families are substituted by Qt
    float Size = 10.0f;                     // Size, points
    bool Bold = false;                      // Bold
    bool Italic = false;                    // Italic
    bool Underline = false;                 // Underline
    bool Strike = false;                    // Strike
    uint32_t Color = 0;                     // Color (the feature labels' text colour)

    bool operator==(const RenderFont &) const = default;
};

// The font as drawn on the map: pixel-exact, never antialiased.
QFont toQFont(const RenderFont &font);

// One row of the height colour list (HeightColorEntry).
struct HeightColorBand {
    uint32_t Col = 0; // Col
    int32_t Min = 0;  // Min, feet
    int32_t Max = 0;  // Max, feet
};

// The level-0 elevation grid L0ElvArr: side × side heights, (x, y) from 1,
// x to the east and y to the north, stored row by row from the south:
// element (y - 1) × side + (x - 1). Reads outside the grid give 0.
struct L0GridView {
    const int16_t *Data = nullptr;
    int32_t Side = 0; // 4 × MapWidth when loaded

    int16_t at(int64_t x, int64_t y) const
    {
        if (!Data || x < 1 || y < 1 || x > Side || y > Side)
            return 0;
        return Data[(y - 1) * Side + (x - 1)];
    }
};

// The map model (read only).
struct MapModel {
    int32_t MapWidth = 0;                              // MapWidth
    const LxArray *LxArr = nullptr;                    // LxArr, element serial - 1
    const kv::TileIndex *TileIndex = nullptr;          // TileIndex, entry = tile number
    const kv::BinData *BinData = nullptr;              // BinData (areas and paths)
    const std::array<PaletteEntry, 256> *ColorMapPalette = nullptr; // ColorMap.Palette
    QString DDSFolder;                                 // DDSFolder (textures)
    QString AppPath;                                   // AppPath ("NoTile.jpg")
    bool L0Mode = false;                               // FrmKVMain.L0Mode
    L0GridView L0ElvArr;                               // L0ElvArr
};

// Style of one feature layer.
struct FeatureStyle {
    uint32_t Color = 0; // <Layer>_Color
    int32_t Size = 1;   // <Layer>_Size, pixels
};

// The view, the overlay switches and the options of one drawing.
struct RenderOptions {
    MapView View; // ViewOriginX/Y, FrmKVMap.Zoom, TilesPerSide, TileWidth, twips per pixel

    // Map window overlays (FrmKVMap).
    bool ShowGrid = false;                // FrmKVMap.ShowGrid
    bool ShowExpArea = false;             // FrmKVMap.ShowExpArea
    bool ShowHeights = false;             // FrmKVMap.ShowHeights
    bool ShowSegments = false;            // FrmKVMap.ShowSegments
    uint32_t GridColor = 0;               // FrmKVMap.GridColor
    uint32_t ExpAreaColor = 0x7AEF65;     // FrmKVMap.ExpAreaColor
    uint32_t HeightsColor = 0xFF;         // FrmKVMap.HeightsColor
    uint32_t SegmentColor = 0x60F0E9;     // FrmKVMap.SegmentColor
    int32_t ExportX1 = -1, ExportY1 = -1; // FrmKVMap.ExportX1, ExportY1 (0-based tiles)
    int32_t ExportX2 = -1, ExportY2 = -1; // FrmKVMap.ExportX2, ExportY2

    // Tiles, tint, brightness, night.
    bool ApplyMAP = false;         // Settings.ApplyMAP: palette tint
    uint8_t MapTransparency = 0;   // Settings.MapTransparency: tint opacity 0..255
    bool ApplyNight = false;       // Settings.ApplyNight: night lights
    double CurrentBrightness = 0;  // CurrentBrightness, percent
    uint32_t BackColor = 0xF0F0F0; // Picture2's background where no tile is painted

    // Tile areas and paths (Settings).
    bool KV_Master_Paths_Areas = false;
    bool KV_Show_Areas = true;
    bool KV_Show_Paths = true;
    bool KV_Areas_Filled = false;
    uint32_t KVPaths_River_Color = 0xE2776B;
    uint32_t KVPaths_Road_Color = 0x49DEDB;
    uint32_t KVPaths_Rail_Color = 0x3E3E3E;
    uint32_t KVPaths_Bridge_Color = 0x5BF46F;
    uint32_t KVAreas_Water_Color = 0xF2EA82;
    uint32_t KVAreas_Forest_Color = 0x209B45;

    // Elevation numbers.
    RenderFont HeightsFont;               // HeightsFont (its Color is not used)
    bool Use_Single_Height_Color = false; // Settings.Use_Single_Height_Color
    // Settings.HeightColorList: rows from index 1, element 0 a placeholder
    // that is never read (an empty vector is an empty list).
    std::vector<HeightColorBand> HeightColorList = std::vector<HeightColorBand>(1);

    // Feature layers (Settings) and their switches and styles.
    bool ShowFeatures = false, ShowAirports = false, ShowCities = false, ShowCoasts = false,
         ShowLabels = false, ShowRoads = false, ShowRivers = false;
    const FeatureLayer *AirportFeatures = nullptr, *CityFeatures = nullptr, *CoastFeatures = nullptr,
                       *LabelFeatures = nullptr, *RiverFeatures = nullptr, *RoadFeatures = nullptr;
    FeatureStyle Airports{0x808000, 1}, City{0x408080, 1}, Coast{0xC08000, 1}, Labels{0x8000FF, 1},
        Rivers{0xFF00, 1}, Roads{0x4000, 1};
    RenderFont Airports_Font, Labels_Font;
};

// Progress and abort of a drawing (the main control window's bar and the
// program's AbortRequested flag).
struct RenderHooks {
    // FrmKVMain.SetPB3: 0 to 100; called when the shown value changes.
    std::function<void(int value)> SetPB3;
    // Called after each progress step of the first and third passes: true
    // when AbortRequested is set, which the callee then clears.
    std::function<bool()> AbortRequested;
};

} // namespace kv
