#include "editor/ui/undocommands.h"

// Interim bodies until the control window is built.
kv::EditHistory &EditHistoryOfMapEditor()
{
    static kv::EditHistory history;
    return history;
}
void AddL2UndoStep(const kv::LxPost &, const kv::LxPost &, int32_t) {}
void AddL0UndoStep(int16_t, int16_t, int32_t, int32_t) {}
void GoToL2UndoStep(int16_t, bool) {}
void GoToL0UndoStep(int16_t, bool) {}
