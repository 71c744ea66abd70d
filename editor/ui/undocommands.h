#pragma once
#include "core/lxpost.h"
#include "editor/undohistory.h"

#include <cstdint>

// The edit history of the map editor and the procedures that record and walk
// it; each brings the undo and redo buttons up to date and redraws the map. A
// step undone or redone marks the map changed: the screen no longer shows the
// saved file.
kv::EditHistory &EditHistoryOfMapEditor();
void AddL2UndoStep(const kv::LxPost &before, const kv::LxPost &after, int32_t serial);
void AddL0UndoStep(int16_t oldHeight, int16_t newHeight, int32_t x, int32_t y);
void GoToL2UndoStep(int16_t newPos, bool noApply);
void GoToL0UndoStep(int16_t newPos, bool noApply);
