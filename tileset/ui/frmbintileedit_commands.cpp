// The commands of the tile-set editor that change the tile set: delete set,
// delete tile, change set type, move set, and the removal of unused DDS
// files. Each one runs under the window's command guard.
#include "core/numtext.h"
#include "core/programstate.h"
#include "core/texturebin.h"
#include "core/tileindex.h"
#include "core/ui/forms.h"
#include "editor/ui/frmkvmain.h"
#include "platform/dialogs.h"
#include "tileset/ui/frmbintileedit.h"
#include "tileset/ui/tilesetcommands.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

namespace {

const QString kQuestionHead =
    QStringLiteral("This action is going to change the tile number order, ");
const QString kQuestionTail =
    QStringLiteral("but the option to automaticaly correct the L2 file is not enabled. Do you want to enable it "
                   "now? (Press Cancel to abort the operation).");
const QString kQuestionAdvice =
    QStringLiteral("\r\nIt is recommented to enable the automatic correction of L2 file, otherwise there might be "
                   "errors when using the program (in case the selected tile is used in L2 it will be replaced by "
                   "tile #0)");

QString questionText(int text)
{
    switch (text) {
    case 2:
        return kQuestionHead + QStringLiteral("or the tiles affected are used by L2 ") + kQuestionTail + kQuestionAdvice;
    case 3:
        return kQuestionHead + QStringLiteral("or the tile is used by L2 ") + kQuestionTail + kQuestionAdvice;
    default:
        return kQuestionHead + kQuestionTail;
    }
}

bool autoL2() { return kv::state().Settings.Auto_L2 != 0; }

int32_t percent(int32_t from, int32_t to, int64_t step, int64_t steps)
{
    return int32_t(kv::roundHalfEven(from + double(int64_t(to - from) * step) / double(steps)));
}

} // namespace

bool FrmBINTileEdit::AskAutoCorrect(int text)
{
    const kv::MsgAnswer answer = kv::dialogs().messageBox(questionText(text), kv::MsgButtons::YesNoCancel,
                                                          kv::MsgIcon::None, QStringLiteral("Attention"));
    if (answer == kv::MsgAnswer::Cancel)
        return false;
    kv::state().Settings.Auto_L2 = answer == kv::MsgAnswer::Yes ? -1 : 0;
    return true;
}

void FrmBINTileEdit::FinishRenumbering(bool postsChanged, int32_t set, int16_t tile)
{
    if (postsChanged)
        if (FrmKVMain *main = kv::forms().FrmKVMain)
            main->L2NeedSave();
    kv::recountTileUse();
    const int32_t sets = kv::state().BinData.NumSets();
    RefreshLists(set > sets ? sets : set, tile);
    NeedSave();
}

void FrmBINTileEdit::RebuildTileIndex(int32_t fromPct, int32_t toPct)
{
    kv::ProgramState &s = kv::state();
    SetPB5(fromPct);
    const int32_t sets = s.BinData.NumSets();
    kv::TileIndex index = kv::EmptyTileIndex(sets);
    for (int32_t set = 1; set <= sets; ++set) {
        kv::FillSetEntries(index, s.BinData, set, s.DDSFolder, false);
        SetPB5(percent(fromPct, toPct, set, sets));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    s.TileIndex = std::move(index);
}

bool FrmBINTileEdit::WalkPosts(const std::function<int32_t(int32_t, bool &)> &rule, int32_t fromPct, int32_t toPct)
{
    kv::ProgramState &s = kv::state();
    const bool changed = kv::walkPosts(s.LxArr, s.MapWidth, rule, [&](int32_t row, int32_t rows) {
        SetPB5(percent(fromPct, toPct, row, rows));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    kv::renumberMapHistory(rule);
    return changed;
}

// --- Delete set, delete tile, change set type ------------------------------------------

void FrmBINTileEdit::cmdDeleteSet_Click()
{
    kv::ProgramState &s = kv::state();
    if (CommandRunning() || SelSet < 1 || SelSet > s.BinData.NumSets())
        return;
    CommandGuard guard(this);
    const int32_t S = SelSet;
    bool needs = S < s.BinData.NumSets();
    for (int k = 0; k < 16 && !needs; ++k) {
        const kv::TileIndexEntry *e = kv::findEntry(s.TileIndex, int64_t(S - 1) * 16 + k);
        needs = e && e->UseCount != 0;
    }
    if (!autoL2() && needs && !AskAutoCorrect(2))
        return;
    kv::deleteSet(s.BinData, s.TileIndex, S);
    bool changed = false;
    if (needs && autoL2()) {
        PBRange = 100;
        PBMin = 0;
        SetPB5(0);
        PB5->show();
        changed = WalkPosts(kv::deleteSetRule(S), 0, 100);
    }
    FinishRenumbering(changed, SelSet, 0);
}

void FrmBINTileEdit::cmdDeleteTile_Click()
{
    kv::ProgramState &s = kv::state();
    if (CommandRunning() || SelSet < 1 || SelSet > s.BinData.NumSets())
        return;
    const int32_t S = SelSet;
    const int16_t k = SelTile;
    const int32_t count = s.BinData.set(S).TileCount();
    // Only a held tile of a set that keeps another one.
    if (k < 0 || k >= count || count < 2)
        return;
    CommandGuard guard(this);
    const int64_t d = int64_t(S - 1) * 16 + k;
    const kv::TileIndexEntry *e = kv::findEntry(s.TileIndex, d);
    const bool needs = k < count - 1 || (e && e->UseCount != 0);
    if (!autoL2() && needs && !AskAutoCorrect(3))
        return;
    kv::deleteTile(s.BinData, s.TileIndex, S, k);
    bool changed = false;
    if (needs && autoL2()) {
        PBRange = 100;
        PBMin = 0;
        SetPB5(0);
        PB5->show();
        changed = WalkPosts(kv::deleteTileRule(S, k), 0, 100);
    }
    FinishRenumbering(changed, SelSet, SelTile);
}

void FrmBINTileEdit::cmdChangeSet_Click()
{
    kv::ProgramState &s = kv::state();
    if (CommandRunning() || SelSet < 1 || SelSet > s.BinData.NumSets())
        return;
    kv::retypeSet(s.BinData, s.TileIndex, SelSet, uint8_t(kv::TerrainTypeFromIndex(ComboSetType->currentIndex())));
    RefreshLists(SelSet, SelTile);
    NeedSave();
}

// --- Move set ----------------------------------------------------------------------------

void FrmBINTileEdit::ShowMoveSetFrame(bool on)
{
    FraActions->setVisible(!on);
    FraMoveSet->setVisible(on);
    FraTileDetails->setEnabled(!on);
    FraTiles->setEnabled(!on);
    if (on)
        TabStrip1->setCurrentIndex(0);
    TabStrip1->setEnabled(!on);
}

void FrmBINTileEdit::cmdMoveSet_Click()
{
    if (CommandRunning() || SelSet < 1 || SelSet > kv::state().BinData.NumSets())
        return;
    ShowMoveSetFrame(true);
    MoveFromSet = SelSet;
    Label1->setText(QStringLiteral("Selected Set to be Moved: ") + QString::number(MoveFromSet - 1));
    Label2->setText(QStringLiteral("Click on a set in the list above to define the move position.\r\n"
                                   "Current move position: NONE SELECTED"));
    cmdMoveOK->setEnabled(false);
}

void FrmBINTileEdit::cmdMoveCancel_Click()
{
    ShowMoveSetFrame(false);
}

void FrmBINTileEdit::cmdMoveOK_Click()
{
    MoveSetExecute();
}

void FrmBINTileEdit::Option1_Click(int)
{
    updateMovePosition();
}

void FrmBINTileEdit::MoveSetExecute()
{
    kv::ProgramState &s = kv::state();
    const int32_t S = MoveFromSet;
    const int32_t T = SelSet;
    const int32_t sets = s.BinData.NumSets();
    // Moving a set onto itself or from or to a place that does not exist has
    // nothing to move.
    if (CommandRunning() || S == T || S < 1 || S > sets || T < 1 || T > sets)
        return;
    CommandGuard guard(this);
    if (!autoL2() && !AskAutoCorrect(1)) {
        RefreshLists(SelSet, SelTile);
        return;
    }
    ShowMoveSetFrame(false);
    PBRange = 100;
    PBMin = 0;
    SetPB5(0);
    PB5->show();
    const bool after = Option1.at(1)->isChecked();
    const std::vector<int32_t> newIndex = kv::moveSet(s.BinData, S, T, after, [this, sets](int32_t i) {
        SetPB5(percent(0, 33, i, sets));
    });
    RebuildTileIndex(33, 66);
    bool changed = false;
    if (autoL2())
        changed = WalkPosts(kv::moveSetRule(newIndex), 66, 100);
    NeedSave();
    if (changed)
        if (FrmKVMain *main = kv::forms().FrmKVMain)
            main->L2NeedSave();
    kv::recountTileUse();
    RefreshLists(SelSet, SelTile);
}

// --- Append and edit: filled by the conversion and tile-details windows -------------

void FrmBINTileEdit::cmdAppendSet_Click() {}
void FrmBINTileEdit::cmdAppendSet_MouseMove() {}
void FrmBINTileEdit::cmdAppendTile_Click() {}
void FrmBINTileEdit::cmdAppendTile_MouseMove() {}
void FrmBINTileEdit::cmdEditTile_Click() {}
