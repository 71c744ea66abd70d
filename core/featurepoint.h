#pragma once

namespace kv {

// A point on the map in units of posts, X to the right and Y upward.
struct FeaturePoint {
    double X = 0.0;
    double Y = 0.0;
};

} // namespace kv
