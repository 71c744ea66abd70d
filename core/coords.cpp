#include "core/coords.h"

#include <limits>
#include <stdexcept>

namespace kv {

namespace {

// Each step of the arithmetic is a signed 32-bit value, as the map's
// numbering is; leaving that range is an error, not a wrap.
int32_t checked(int64_t v)
{
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        throw std::overflow_error("Overflow");
    return int32_t(v);
}

int32_t segmentToPost(int32_t segment, int32_t post)
{
    const int32_t first = checked(int64_t(segment) - 1);
    const int32_t offset = checked(int64_t(first) * 16);
    return checked(int64_t(offset) + post);
}

} // namespace

FeaturePoint SerialToXY(int32_t serial, int32_t width)
{
    if (width == 0)
        throw std::domain_error("Division by zero");
    const int32_t index = checked(int64_t(serial) - 1);
    const int32_t y = checked(int64_t(index) / width + 1); // INT_MIN / -1 overflows
    const int32_t rowsBefore = checked(int64_t(y) - 1);
    const int32_t x = checked(int64_t(serial) - checked(int64_t(rowsBefore) * width));
    return FeaturePoint{double(x), double(y)};
}

FeaturePoint TileToPoint(int32_t segmentColumn, int32_t segmentRow, int32_t postColumn, int32_t postRow)
{
    return FeaturePoint{double(segmentToPost(segmentColumn, postColumn)),
                        double(segmentToPost(segmentRow, postRow))};
}

} // namespace kv
