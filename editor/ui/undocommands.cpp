#include "editor/ui/undocommands.h"

#include "core/programstate.h"
#include "core/ui/forms.h"
#include "editor/ui/frmkvmain.h"
#include "mapview/ui/frmkvmap.h"

#include <QPushButton>

namespace {

// The undo and redo buttons show the state of the history just moved.
void showButtons(const kv::UndoButtons &buttons)
{
    if (FrmKVMain *main = kv::forms().FrmKVMain) {
        main->cmdUndo->setEnabled(buttons.Undo);
        main->cmdRedo->setEnabled(buttons.Redo);
    }
}

void redrawMap()
{
    const kv::Forms &f = kv::forms();
    if (f.FrmKVMain)
        f.FrmKVMain->RedrawMap();
    else if (f.FrmKVMap)
        f.FrmKVMap->RefreshPicArray(f.FrmKVMap->Zoom);
}

// The level-0 grid holds four by four heights for every post of the map.
kv::L0GridRef levelZeroGrid()
{
    kv::ProgramState &s = kv::state();
    return {s.L0ElvArr, 4 * s.MapWidth};
}

} // namespace

kv::EditHistory &EditHistoryOfMapEditor()
{
    static kv::EditHistory history;
    return history;
}

void AddL2UndoStep(const kv::LxPost &before, const kv::LxPost &after, int32_t serial)
{
    EditHistoryOfMapEditor().L2UndoList.record(kv::L2UndoStep{serial, before, after});
    GoToL2UndoStep(0, true);
}

void AddL0UndoStep(int16_t oldHeight, int16_t newHeight, int32_t x, int32_t y)
{
    EditHistoryOfMapEditor().L0UndoList.record(kv::L0UndoStep{x, y, newHeight, oldHeight});
    GoToL0UndoStep(0, true);
}

void GoToL2UndoStep(int16_t newPos, bool noApply)
{
    kv::L2UndoHistory &history = EditHistoryOfMapEditor().L2UndoList;
    if (!history.goTo(newPos, noApply, kv::state().LxArr))
        return;
    // The map on screen is no longer the one on disk.
    if (FrmKVMain *main = kv::forms().FrmKVMain; main && !noApply)
        main->L2NeedSave();
    showButtons(history.buttons());
    redrawMap();
}

void GoToL0UndoStep(int16_t newPos, bool noApply)
{
    kv::L0UndoHistory &history = EditHistoryOfMapEditor().L0UndoList;
    if (!history.goTo(newPos, noApply, levelZeroGrid()))
        return;
    if (FrmKVMain *main = kv::forms().FrmKVMain; main && !noApply)
        main->L0NeedSave();
    showButtons(history.buttons());
    redrawMap();
}
