#pragma once
#include <QString>
#include <cstdint>
#include <optional>

namespace kv {

// The view commands of the main control window as plain arithmetic.

// The "-" and "+" buttons beside a scroll bar move it by one step and stop
// at its end: down to minimum when fewer than step values are left below,
// up to maximum likewise.
int scrollStepDown(int value, int minimum, int step);
int scrollStepUp(int value, int maximum, int step);
inline constexpr int kBrightnessButtonStep = 20;
inline constexpr int kTransparencyButtonStep = 32;

// The number of tiles per side of the view runs from 2 to 10; nothing when
// the limit is reached. A number outside that range (a hand-edited settings
// file) comes back into it at the nearest end.
inline constexpr int16_t kFewestTilesPerSide = 2;
inline constexpr int16_t kMostTilesPerSide = 10;
std::optional<int16_t> fewerTilesPerSide(int16_t tilesPerSide);
std::optional<int16_t> moreTilesPerSide(int16_t tilesPerSide);

// "4 X 4".
QString viewSizeText(int tilesPerSide);

// The view's lower-left tile (0-based) that "GO" moves to: each box's
// leading number (empty text 0), kept within the map's columns and rows
// 0 … mapWidth − 1. Pasted text may hold a minus sign or more digits than a
// 32-bit number takes; both end at the nearest edge of the map.
struct TilePosition {
    int32_t X = 0;
    int32_t Y = 0;
    bool operator==(const TilePosition &) const = default;
};
TilePosition goToTarget(const QString &xText, const QString &yText, int32_t mapWidth);

// The progress bar's width in twips for value: (value − minimum) / range of
// the full 3495 twips. A range of 0 or below gives an empty bar and values
// beyond either end give an empty or a full one, so a careless caller can
// never size the bar outside itself.
inline constexpr float kProgressFullTwips = 3495.0f;
float progressWidthTwips(int32_t value, int32_t minimum, int32_t range);

} // namespace kv
