#pragma once
#include <QString>
#include <array>

namespace kv {

// The conditions of one position of the tile search pattern, one text per
// post field: "" (always), "!n", "<n", ">n" or "n".
struct SearchCriterion {
    QString Tile;
    QString Elv;
    QString Pal;
    QString X1;
    QString X2;
};

// Position 0 is the post itself, 1 to 8 its neighbours clockwise from above.
constexpr int kSearchPositions = 9;
using SearchCriteriaArray = std::array<SearchCriterion, kSearchPositions>;

} // namespace kv
