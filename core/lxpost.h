#pragma once
#include <cstdint>
#include <vector>

namespace kv {

// One terrain post, 9 bytes packed on disk in this field order.
struct LxPost {
    int32_t TileOffset = 0;
    int16_t Elevation = 0;
    uint8_t Palette = 0;
    uint8_t X1 = 0;
    uint8_t X2 = 0;
    bool operator==(const LxPost &) const = default;
};

constexpr int kPostBytes = 9;
constexpr int kSegmentSide = 16;
constexpr int kSegmentPosts = 256;
constexpr int kSegmentBytes = kSegmentPosts * kPostBytes; // 2304

// A post map, MapWidth² posts; element serial - 1 holds the post of that
// serial (x + MapWidth * (y - 1), x and y from 1, row 1 at the bottom).
using LxArray = std::vector<LxPost>;

} // namespace kv
