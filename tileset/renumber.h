#pragma once
#include "core/lxpost.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace kv {

class L2UndoHistory;

// Renumbering of the posts when tile numbers move. A post names its tile by
// (set - 1) * 16 + (tile - 1), so every set owns a block of 16 numbers. Each
// rule maps a post's old number to its new one and says whether the post
// counts as changed (which decides whether the L2 map is marked unsaved).
// Everything is 32-bit; no rule overflows.
struct Renumbered {
    int32_t Number = 0;
    bool Changed = false;
    bool operator==(const Renumbered &) const = default;
};

// Highest number that an append can still move up by 16.
inline constexpr int32_t kAppendLimit = INT32_MAX - 16; // 2147483631

// Append: a new set at place P, first = (P - 1) * 16. Numbers from first on
// move up by 16 (no upper bound: numbers beyond the old table move too),
// except those above kAppendLimit, which name no tile and would overflow.
inline Renumbered AppendRule(int32_t t, int32_t first) noexcept
{
    // Written without branches: the walk runs it on millions of posts of
    // mixed numbers, where a mispredicted jump costs more than the work.
    const bool moves = (t >= first) & (t <= kAppendLimit);
    return {t + (moves ? 16 : 0), moves};
}

// Delete set: b = (S - 1) * 16 of the deleted set S. Numbers of its block
// become 0, later numbers move down by 16; every post from b on counts as
// changed (the posts of the block now show another tile even when they
// held 0 before).
inline Renumbered DeleteSetRule(int32_t t, int32_t b) noexcept
{
    const bool from = t >= b;
    const bool inBlock = from & (uint32_t(t) - uint32_t(b) <= 15u);
    const int32_t lowered = t - (from ? 16 : 0); // from b + 16 on only, so no overflow is kept
    return {inBlock ? 0 : lowered, from};
}

// Delete tile: d = (S - 1) * 16 + k of the deleted tile at place k (from 0)
// of set S, e = (S - 1) * 16 + 15. d becomes 0, d + 1 .. e move down by
// one; every post from d to e counts as changed.
inline Renumbered DeleteTileRule(int32_t t, int32_t d, int32_t e) noexcept
{
    const bool inside = (t >= d) & (t <= e);
    const int32_t lowered = t - (inside ? 1 : 0);
    return {t == d ? 0 : lowered, inside};
}

// Move: for every old set q (1 .. NumSets) its new number NewIndex(q). The
// table keeps, per old set, the shift of its block (new first number less
// old first number), so a post moves with one look-up and one addition.
// Numbers outside the blocks of the existing sets (negative, beyond the
// last set) keep their number: they name no set to follow.
struct MoveTable {
    std::vector<int32_t> Shift; // element q - 1: (NewIndex(q) - q) * 16
};

// The table of NewIndex, given with newIndex[q - 1] = NewIndex(q).
MoveTable MakeMoveTable(const std::vector<int32_t> &newIndex);

inline Renumbered MoveRule(int32_t t, const MoveTable &table) noexcept
{
    if (t < 0 || uint32_t(t) / 16u >= table.Shift.size())
        return {t, false};
    const int32_t shift = table.Shift[uint32_t(t) / 16u];
    return {t + shift, shift != 0};
}

// One of the four rules with its parameters, as a command hands it to the
// walk and to the copies of the map that must follow it.
class RenumberRule {
public:
    enum class Kind { Append, DeleteSet, DeleteTile, Move };

    // A set inserted at place (from 1).
    static RenumberRule append(int32_t place);
    // Set `set` (from 1) deleted.
    static RenumberRule deleteSet(int32_t set);
    // The tile at place (from 0) of set (from 1) deleted.
    static RenumberRule deleteTile(int32_t set, int32_t place);
    // Sets reordered; newIndex[q - 1] is the new number of old set q.
    static RenumberRule move(const std::vector<int32_t> &newIndex);

    Kind kind() const { return m_kind; }
    Renumbered operator()(int32_t t) const noexcept
    {
        switch (m_kind) {
        case Kind::Append: return AppendRule(t, m_a);
        case Kind::DeleteSet: return DeleteSetRule(t, m_a);
        case Kind::DeleteTile: return DeleteTileRule(t, m_a, m_b);
        case Kind::Move: return MoveRule(t, m_move);
        }
        return {t, false};
    }

    // The parameters (first / b / d and e), for the walk's fast paths.
    int32_t a() const { return m_a; }
    int32_t b() const { return m_b; }
    const MoveTable &moveTable() const { return m_move; }

private:
    Kind m_kind = Kind::Append;
    int32_t m_a = 0;
    int32_t m_b = 0;
    MoveTable m_move;
};

// Progress of a walk after segment row r of n, in whole percent from
// fromPct to toPct: fromPct + (toPct - fromPct) * r / n, the sum rounded to
// the nearest whole number, halves to the even one.
int32_t WalkPercent(int32_t fromPct, int32_t toPct, int32_t r, int32_t n);

// The post walk: applies rule to the TileOffset of every post of the
// mapWidth × mapWidth map once, one band of 16 map rows (a segment row) at a
// time, and after each band calls rowDone (when given) with the progress in
// fromPct..toPct (SetPB5 and one turn of the event loop). Returns whether
// any post counted as changed. A map that does not hold mapWidth² posts, or
// a mapWidth that is not a positive multiple of 16, is walked as far as it
// holds whole bands of mapWidth-long rows (nothing is read outside it).
bool WalkPosts(LxArray &posts, int32_t mapWidth, const RenumberRule &rule, int32_t fromPct, int32_t toPct,
               const std::function<void(int32_t percent)> &rowDone);

// The edit history follows: both tile numbers (Before and After) of every
// L2 step are renumbered by the rule, so an undo or redo after the walk
// writes numbers of the new order.
void RenumberUndoHistory(L2UndoHistory &history, const RenumberRule &rule);

} // namespace kv
