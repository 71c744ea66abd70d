/*
 * Renumbers the tile numbers held in map posts and undo steps when tile sets are appended, deleted
 * or reordered, with 16 tile numbers per set. A RenumberRule holds a kind plus offsets worked out
 * once when it is built. WalkPosts turns the rule into a per-tile lambda, runs it over the posts
 * band by band, and reports progress scaled between two percentages. RenumberUndoHistory runs the
 * same rule over every undo step, so recorded tiles follow the new numbering.
 */
#include "tileset/renumber.h"
#include "core/numtext.h"
#include "editor/undohistory.h"

#include <algorithm>

namespace kv {

// Shift[i] is added to every tile number of the set at 1-based position i+1. For newIndex {2,1}
// the shifts are 16 and -16, so the two sets trade numbers.
MoveTable MakeMoveTable(const std::vector<int32_t> &newIndex)
{
    MoveTable table;
    table.Shift.resize(newIndex.size());
    for (std::size_t i = 0; i < newIndex.size(); ++i) {
        const int64_t q = int64_t(i) + 1;
        table.Shift[i] = int32_t((int64_t(newIndex[i]) - q) * 16);
    }
    return table;
}

RenumberRule RenumberRule::append(int32_t place)
{
    RenumberRule r;
    r.m_kind = Kind::Append;
    // a is the first tile number of the set at 1-based position `place`; place 3 gives 32.
    r.m_a = (place - 1) * 16;
    return r;
}

RenumberRule RenumberRule::deleteSet(int32_t set)
{
    RenumberRule r;
    r.m_kind = Kind::DeleteSet;
    r.m_a = (set - 1) * 16;
    return r;
}

RenumberRule RenumberRule::deleteTile(int32_t set, int32_t place)
{
    RenumberRule r;
    r.m_kind = Kind::DeleteTile;
    // a is the tile's number and b is the last number of its set: set 3, place 4 gives a=36 and
    // b=47.
    r.m_a = (set - 1) * 16 + place;
    r.m_b = (set - 1) * 16 + 15;
    return r;
}

RenumberRule RenumberRule::move(const std::vector<int32_t> &newIndex)
{
    RenumberRule r;
    r.m_kind = Kind::Move;
    r.m_move = MakeMoveTable(newIndex);
    return r;
}

int32_t WalkPercent(int32_t fromPct, int32_t toPct, int32_t r, int32_t n)
{
    // With no steps the walk counts as finished, and the division below never sees a zero.
    if (n <= 0)
        return toPct;
    // The product is whole (64-bit); the division and the sum are rounded once.
    const double p = double(fromPct) + double((int64_t(toPct) - fromPct) * r) / double(n);
    // Rounding is half-to-even: going from 10 to 20 at step 1 of 4 gives 12.5, which becomes 12.
    return int32_t(roundHalfEven(p));
}

namespace {

// One band of posts under one rule; the rule is inlined into the loop.
template <typename Fn>
bool renumberRange(LxPost *p, LxPost *end, Fn rule)
{
    bool changed = false;
    for (; p != end; ++p) {
        const Renumbered r = rule(p->TileOffset);
        p->TileOffset = r.Number;
        changed |= r.Changed;
    }
    return changed;
}

template <typename Fn>
bool walkBands(LxArray &posts, int32_t mapWidth, int32_t fromPct, int32_t toPct,
               const std::function<void(int32_t)> &rowDone, Fn rule)
{
    if (mapWidth <= 0)
        return false;
    const std::size_t width = std::size_t(mapWidth);
    // Rows are capped at the width, and posts past rows*width are left alone; width 100 with 250
    // posts gives 2 rows.
    const std::size_t rows = std::min<std::size_t>(width, posts.size() / width);
    const std::size_t bandPosts = width * kSegmentSide;
    const int32_t bands = int32_t((rows + kSegmentSide - 1) / kSegmentSide);
    bool changed = false;
    LxPost *base = posts.data();
    for (int32_t band = 0; band < bands; ++band) {
        const std::size_t first = std::size_t(band) * bandPosts;
        // The last band may hold fewer rows, so its end is clipped to the last row.
        const std::size_t last = std::min(first + bandPosts, rows * width);
        changed |= renumberRange(base + first, base + last, rule);
        // Progress is reported once per band and reaches toPct after the final band.
        if (rowDone)
            rowDone(WalkPercent(fromPct, toPct, band + 1, bands));
    }
    return changed;
}

} // namespace

bool WalkPosts(LxArray &posts, int32_t mapWidth, const RenumberRule &rule, int32_t fromPct, int32_t toPct,
               const std::function<void(int32_t percent)> &rowDone)
{
    const int32_t a = rule.a();
    const int32_t b = rule.b();
    switch (rule.kind()) {
    case RenumberRule::Kind::Append:
        return walkBands(posts, mapWidth, fromPct, toPct, rowDone, [a](int32_t t) { return AppendRule(t, a); });
    case RenumberRule::Kind::DeleteSet:
        return walkBands(posts, mapWidth, fromPct, toPct, rowDone, [a](int32_t t) { return DeleteSetRule(t, a); });
    case RenumberRule::Kind::DeleteTile:
        return walkBands(posts, mapWidth, fromPct, toPct, rowDone,
                         [a, b](int32_t t) { return DeleteTileRule(t, a, b); });
    case RenumberRule::Kind::Move: {
        const int32_t *shift = rule.moveTable().Shift.data();
        const uint32_t sets = uint32_t(rule.moveTable().Shift.size());
        return walkBands(posts, mapWidth, fromPct, toPct, rowDone, [shift, sets](int32_t t) {
            const uint32_t q = uint32_t(t) / 16u; // negative numbers land far beyond any set
            // Tiles past the table keep their number and are not counted as changed.
            if (q >= sets)
                return Renumbered{t, false};
            // A set whose shift is zero leaves its tiles unchanged, so it does not set the changed
            // flag.
            return Renumbered{t + shift[q], shift[q] != 0};
        });
    }
    }
    return false;
}

void RenumberUndoHistory(L2UndoHistory &history, const RenumberRule &rule)
{
    // Each step's Before and After are rewritten, and the rule's changed flag is ignored.
    history.forEachStep([&rule](L2UndoStep &step) {
        step.Before.TileOffset = rule(step.Before.TileOffset).Number;
        step.After.TileOffset = rule(step.After.TileOffset).Number;
    });
}

} // namespace kv
