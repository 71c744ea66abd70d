#pragma once
#include "core/featurepoint.h"

#include <cstdint>

namespace kv {

// The 1-based column X and row Y of a 1-based post serial in rows of width
// posts: Y = (serial - 1) / width + 1 (truncating), X = serial - (Y - 1) * width.
// Width 0 throws std::domain_error; a step that leaves the signed 32-bit
// range throws std::overflow_error.
FeaturePoint SerialToXY(int32_t serial, int32_t width);

// The map position of a post inside a segment of 16 x 16 posts, all four
// counted from 1: X = (segment column - 1) * 16 + post column, likewise Y.
// Throws std::overflow_error when a step leaves the signed 32-bit range.
FeaturePoint TileToPoint(int32_t segmentColumn, int32_t segmentRow, int32_t postColumn, int32_t postRow);

} // namespace kv
