/*
 * Applies moves through the two edit histories to the data they change: L2 steps write whole posts
 * by serial, and L0 steps write single heights by 1-based x and y. In each moveTo call the first
 * function writes a step's old value and the second its new one; targets outside the data are
 * skipped.
 */
#include "editor/undohistory.h"

#include <cstddef>

namespace kv {

namespace {

// Index of a post serial in posts, or -1 when the serial lies outside them.
std::ptrdiff_t postIndex(const LxArray &posts, int32_t serial)
{
    if (serial < 1 || std::size_t(serial) > posts.size())
        return -1;
    return std::ptrdiff_t(serial) - 1;
}

std::ptrdiff_t heightIndex(const L0GridRef &grid, int32_t x, int32_t y)
{
    const int64_t side = grid.Side;
    // A grid whose size is not side squared is treated as having no cells; e.g. side 4 needs 16
    // heights, and x 2, y 3 maps to index 1 + 4·2 = 9.
    if (side <= 0 || int64_t(grid.Heights.size()) != side * side)
        return -1;
    if (x < 1 || x > side || y < 1 || y > side)
        return -1;
    return std::ptrdiff_t((x - 1) + side * (y - 1));
}

} // namespace

bool L2UndoHistory::goTo(int newPos, bool noApply, LxArray &posts)
{
    auto write = [&posts](int32_t serial, const LxPost &post) {
        if (const std::ptrdiff_t i = postIndex(posts, serial); i >= 0)
            posts[std::size_t(i)] = post;
    };
    return moveTo(
        newPos, !noApply, [&](const L2UndoStep &s) { write(s.Serial, s.Before); },
        [&](const L2UndoStep &s) { write(s.Serial, s.After); });
}

bool L0UndoHistory::goTo(int newPos, bool noApply, L0GridRef grid)
{
    auto write = [&grid](int32_t x, int32_t y, int16_t height) {
        if (const std::ptrdiff_t i = heightIndex(grid, x, y); i >= 0)
            grid.Heights[std::size_t(i)] = height;
    };
    return moveTo(
        newPos, !noApply, [&](const L0UndoStep &s) { write(s.X, s.Y, s.OldHeight); },
        [&](const L0UndoStep &s) { write(s.X, s.Y, s.NewHeight); });
}

} // namespace kv
