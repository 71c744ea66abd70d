#pragma once
#include "core/lxpost.h"

#include <cstdint>
#include <vector>

namespace kv {

// One edit of one L2 post.
struct L2UndoStep {
    int32_t Serial = 0;  // x + MapWidth × (y − 1), from 1
    LxPost Before;       // the whole post before the edit
    LxPost After;        // the whole post after the edit
    bool operator==(const L2UndoStep &) const = default;
};

// One edit of one level-0 elevation.
struct L0UndoStep {
    int32_t X = 0;  // column, from 1
    int32_t Y = 0;  // row, from 1 (the bottom row)
    int16_t NewHeight = 0;
    int16_t OldHeight = 0;
    bool operator==(const L0UndoStep &) const = default;
};

// Whether cmdUndo and cmdRedo are enabled.
struct UndoButtons {
    bool Undo = false;
    bool Redo = false;
    bool operator==(const UndoButtons &) const = default;
};

// The level-0 grid as the history writes it: side × side heights, the
// height of post (x, y) (both from 1) at element (x − 1) + side × (y − 1).
struct L0GridRef {
    std::vector<int16_t> &Heights;
    int32_t Side = 0;
};

// An edit history: at most 100 steps, newest first. position() steps are
// undone at present (steps 1 … position() hold their old values in the map,
// the others are in effect). Only single-post edits are recorded; moving
// through the history changes the map and nothing else (no changed flag).
template <typename Step>
class UndoList {
public:
    static constexpr int kMaxSteps = 100;

    int count() const { return int(m_steps.size()); }
    int position() const { return m_pos; }
    // Step i, 1 = newest … count() = oldest.
    const Step &step(int i) const { return m_steps.at(std::size_t(i - 1)); }

    // Records an edit already made in the map. Steps undone at present are
    // discarded (a new edit cuts off what could have been redone); with 100
    // steps kept the oldest is dropped. The new step comes first and every
    // step is in effect afterwards.
    void record(const Step &step)
    {
        m_steps.erase(m_steps.begin(), m_steps.begin() + m_pos);
        m_steps.insert(m_steps.begin(), step);
        if (m_steps.size() > std::size_t(kMaxSteps))
            m_steps.resize(kMaxSteps);
        m_pos = 0;
    }

    // The button states for the current position.
    UndoButtons buttons() const { return buttonsAt(m_pos); }

    // What cmdUndo and cmdRedo show at position pos: nothing to walk with an
    // empty history; no undo once every step is undone, no redo while none is.
    UndoButtons buttonsAt(int pos) const
    {
        if (m_steps.empty())
            return {false, false};
        if (pos == 0)
            return {true, false};
        if (pos == count())
            return {false, true};
        return {true, true};
    }

    void clear()
    {
        m_steps.clear();
        m_pos = 0;
    }

    // Every step, newest first, for a change that all of them must follow
    // (tile numbers renumbered by the tile-set editor); the position stays.
    template <typename Fn> void forEachStep(Fn fn)
    {
        for (Step &s : m_steps)
            fn(s);
    }

protected:
    // Moves to newPos (0 … count()); with apply, every step passed is undone
    // (moving up) or redone (moving down) through undoStep / redoStep.
    // False, nothing changed, when newPos lies outside the history.
    template <typename UndoFn, typename RedoFn>
    bool moveTo(int newPos, bool apply, UndoFn undoStep, RedoFn redoStep)
    {
        if (newPos < 0 || newPos > count())
            return false;
        if (apply) {
            for (int i = m_pos + 1; i <= newPos; ++i)
                undoStep(step(i));
            for (int i = m_pos; i > newPos; --i)
                redoStep(step(i));
        }
        m_pos = newPos;
        return true;
    }

private:
    std::vector<Step> m_steps;  // newest first
    int m_pos = 0;
};

// The L2 map's history; its position is the number of L2 steps undone (L2UndoPos).
class L2UndoHistory : public UndoList<L2UndoStep> {
public:
    // GoToL2UndoStep: moves to newPos; unless noApply, the steps passed are
    // applied to posts (undo writes Before, redo writes After, the whole post).
    // A step whose serial lies outside posts is not written. False, nothing
    // changed, when newPos lies outside 0 … count().
    bool goTo(int newPos, bool noApply, LxArray &posts);
    bool undo(LxArray &posts) { return goTo(position() + 1, false, posts); }
    bool redo(LxArray &posts) { return goTo(position() - 1, false, posts); }
};

// The level-0 grid's history; its position is L0UndoPos.
class L0UndoHistory : public UndoList<L0UndoStep> {
public:
    // GoToL0UndoStep: as L2UndoHistory::goTo on the level-0 grid (undo writes
    // OldHeight, redo NewHeight). A step outside the grid, or a grid that
    // does not hold side² heights, is not written.
    bool goTo(int newPos, bool noApply, L0GridRef grid);
    bool undo(L0GridRef grid) { return goTo(position() + 1, false, grid); }
    bool redo(L0GridRef grid) { return goTo(position() - 1, false, grid); }
};

// The map editor's two histories, apart from each other: undo and redo walk
// the one of the active mode. Emptied when the main control window loads,
// kept until the program ends.
struct EditHistory {
    L2UndoHistory L2UndoList;
    L0UndoHistory L0UndoList;
    void clear()
    {
        L2UndoList.clear();
        L0UndoList.clear();
    }
};

} // namespace kv
