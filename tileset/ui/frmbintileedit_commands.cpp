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
#include "editor/ui/undocommands.h"
#include "platform/fileerror.h"
#include "tileset/renumber.h"
#include "tileset/restorefollow.h"
#include "tileset/tilesetedit.h"
#include "tileset/unuseddds.h"
#include "core/filemanip.h"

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

// Text 2 and text 3 put a clause about L2 use between head and tail and add the advice after it.
// Text 1, and any other number, gets head and tail alone.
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

// Read anew at each call, so a Yes given to AskAutoCorrect during a command counts for the later
// checks in that same command.
bool autoL2() { return kv::state().Settings.Auto_L2 != 0; }

void recountTileUse()
{
    kv::ProgramState &s = kv::state();
    try {
        // CompareL2Tiles throwing invalid_argument is swallowed, so the commands go on without a
        // map.
        kv::CompareL2Tiles(s.TileIndex, s.LxArr, s.MapWidth, false, s.AppPath);
    } catch (const std::invalid_argument &) {
        // No map loaded: nothing to count.
    }
}

void showError(const QString &text)
{
    kv::dialogs().messageBox(text, kv::MsgButtons::OK, kv::MsgIcon::None, QStringLiteral("Kelvane"));
}

// BinData and TileIndex are replaced together, so the index always matches the sets it was built
// from.
void replaceTileSet(kv::TileSetModel &&model)
{
    kv::ProgramState &s = kv::state();
    s.BinData = std::move(model.BinData);
    s.TileIndex = std::move(model.TileIndex);
}

} // namespace

bool FrmBINTileEdit::AskAutoCorrect(int text)
{
    const kv::MsgAnswer answer = kv::dialogs().messageBox(questionText(text), kv::MsgButtons::YesNoCancel,
                                                          kv::MsgIcon::None, QStringLiteral("Attention"));
    if (answer == kv::MsgAnswer::Cancel)
        return false;
    // Yes stores -1 and No stores 0. Both return true, so the command goes on, with No meaning
    // without correction.
    kv::state().Settings.Auto_L2 = answer == kv::MsgAnswer::Yes ? -1 : 0;
    return true;
}

void FrmBINTileEdit::FinishRenumbering(bool postsChanged, int32_t set, int16_t tile)
{
    // The map editor is told only when posts moved and when its window exists.
    if (postsChanged)
        if (FrmKVMain *main = kv::forms().FrmKVMain)
            main->L2NeedSave();
    recountTileUse();
    const int32_t sets = kv::state().BinData.NumSets();
    // After a delete the old set number can exceed the new count. With set 5 of 5 deleted, 5
    // becomes 4.
    RefreshLists(set > sets ? sets : set, tile);
    NeedSave();
}

void FrmBINTileEdit::RebuildTileIndex(int32_t fromPct, int32_t toPct)
{
    kv::ProgramState &s = kv::state();
    // The callback moves PB5 and repaints while user input stays queued, so no second command
    // starts mid-rebuild.
    s.TileIndex = kv::RebuildTileIndex(s.BinData, s.DDSFolder, fromPct, toPct, [this](int32_t percent) {
        SetPB5(percent);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
}

bool FrmBINTileEdit::WalkPosts(const kv::RenumberRule &rule, int32_t fromPct, int32_t toPct)
{
    kv::ProgramState &s = kv::state();
    const bool changed = kv::WalkPosts(s.LxArr, s.MapWidth, rule, fromPct, toPct, [this](int32_t percent) {
        SetPB5(percent);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // Undo, redo and "RESTORE" must bring back numbers of the new order.
    if (const std::optional<QString> problem =
            kv::FollowRenumbering(rule, EditHistoryOfMapEditor().L2UndoList, s.MapWidth))
        showError(*problem);
    return changed;
}

void FrmBINTileEdit::showBarAtZero()
{
    // Resets the scale of PB5 to 0..100 and shows the bar empty.
    PBRange = 100;
    PBMin = 0;
    SetPB5(0);
    PB5->show();
}

bool FrmBINTileEdit::walkFromZero(const kv::RenumberRule &rule)
{
    // The whole bar, 0 to 100, goes to the post walk.
    showBarAtZero();
    return WalkPosts(rule, 0, 100);
}

// --- Delete set, delete tile, change set type ------------------------------------------

void FrmBINTileEdit::cmdDeleteSet_Click()
{
    kv::ProgramState &s = kv::state();
    if (CommandRunning() || SelSet < 1 || SelSet > s.BinData.NumSets())
        return;
    CommandGuard guard(this);
    const int32_t S = SelSet;
    // Computed on the data before the delete, since that is where the tiles in use can still be
    // seen.
    const bool needs = kv::DeleteSetNeedsRenumbering(s.BinData, s.TileIndex, S);
    if (!autoL2() && needs && !AskAutoCorrect(2))
        return;
    // No model means nothing was deleted. The state stays as it was and the lists are not
    // refreshed.
    std::optional<kv::TileSetModel> model = kv::DeletedSet(s.BinData, s.TileIndex, S);
    if (!model)
        return;
    replaceTileSet(std::move(*model));
    // autoL2 is read after the question, so a Yes given just now turns the walk on. The selection
    // falls back to tile 0 of the same set number.
    const bool changed = needs && autoL2() && walkFromZero(kv::RenumberRule::deleteSet(S));
    FinishRenumbering(changed, SelSet, 0);
}

void FrmBINTileEdit::cmdDeleteTile_Click()
{
    kv::ProgramState &s = kv::state();
    if (CommandRunning() || SelSet < 1 || SelSet > s.BinData.NumSets())
        return;
    const int32_t S = SelSet;
    const int16_t k = SelTile;
    // Checked before the guard is taken, so a refused delete does not disable the window.
    if (!kv::CanDeleteTile(s.BinData, S, k))
        return; // only a held tile of a set that keeps another one
    CommandGuard guard(this);
    const bool needs = kv::DeleteTileNeedsRenumbering(s.BinData, s.TileIndex, S, k);
    if (!autoL2() && needs && !AskAutoCorrect(3))
        return;
    std::optional<kv::TileSetModel> model = kv::DeletedTile(s.BinData, s.TileIndex, S, k);
    if (!model)
        return;
    replaceTileSet(std::move(*model));
    const bool changed = needs && autoL2() && walkFromZero(kv::RenumberRule::deleteTile(S, k));
    FinishRenumbering(changed, SelSet, SelTile);
}

void FrmBINTileEdit::cmdChangeSet_Click()
{
    kv::ProgramState &s = kv::state();
    // When RetypeSet refuses, nothing is refreshed and texture.bin is not marked changed. No
    // renumbering follows a change of type.
    if (CommandRunning()
        || !kv::RetypeSet(s.BinData, s.TileIndex, SelSet,
                          uint8_t(kv::TerrainTypeFromIndex(ComboSetType->currentIndex()))))
        return;
    RefreshLists(SelSet, SelTile);
    NeedSave();
}

// --- Move set ----------------------------------------------------------------------------

void FrmBINTileEdit::ShowMoveSetFrame(bool on)
{
    // While a move target is chosen, the action buttons make way for the move frame, the pictures
    // and details are locked, and the tab strip is held on its first tab.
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
    // Sets are numbered from 1 inside but shown from 0 here, so set 1 appears as 0.
    Label1->setText(QStringLiteral("Selected Set to be Moved: ") + QString::number(MoveFromSet - 1));
    Label1->adjustSize(); // the number follows the text whatever the font
    Label2->setText(QStringLiteral("Click on a set in the list above to define the move position.\r\n"
                                   "Current move position: NONE SELECTED"));
    // OK starts disabled when the move frame opens.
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
    // Option1 index 1 is "After". The order is worked out from the set count, the set being moved
    // and the clicked set.
    const std::optional<kv::MoveOrder> order =
        kv::MoveSetOrder(s.BinData.NumSets(), MoveFromSet, SelSet, Option1.at(1)->isChecked());
    // Moving a set onto itself or from or to a place that does not exist has
    // nothing to move.
    if (CommandRunning() || !order)
        return;
    CommandGuard guard(this);
    // Cancel leaves the move frame open and refreshes the lists on the current selection.
    if (!autoL2() && !AskAutoCorrect(1)) {
        RefreshLists(SelSet, SelTile);
        return;
    }
    ShowMoveSetFrame(false);
    showBarAtZero();
    try {
        // The moved sets come back as a new model that replaces BinData and TileIndex in one step.
        // PB5 shows its progress.
        replaceTileSet(kv::MovedSets(s.BinData, *order, s.DDSFolder, [this](int32_t percent) {
            SetPB5(percent);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }));
    } catch (const std::exception &e) {
        // A tile name that names no textures: nothing was moved.
        showError(QString::fromStdString(e.what()));
        return;
    }
    bool changed = false;
    // The post walk takes the bar from 66 to 100.
    if (autoL2())
        changed = WalkPosts(kv::RenumberRule::move(order->NewIndex), 66, 100);
    // The same steps as FinishRenumbering, but with NeedSave first and the lists refreshed on
    // SelSet without limiting it to the set count.
    NeedSave();
    if (changed)
        if (FrmKVMain *main = kv::forms().FrmKVMain)
            main->L2NeedSave();
    recountTileUse();
    RefreshLists(SelSet, SelTile);
}

// Append Set, Append/Replace Tile and Edit Tile: frmbintileedit_append.cpp.

// --- Unused DDS files ------------------------------------------------------------------------

void FrmBINTileEdit::cmdDeleteUnusedDDS_Click()
{
    if (CommandRunning())
        return;
    const kv::ProgramState &s = kv::state();
    // An empty DDS folder setting is refused the same way as a missing folder.
    if (s.DDSFolder.isEmpty() || !kv::FolderExists(s.DDSFolder)) {
        kv::dialogs().messageBox(QStringLiteral("The folder '") + s.DDSFolder
                                     + QStringLiteral("' does not exist so no dds files are loaded."),
                                 kv::MsgButtons::OK, kv::MsgIcon::None, QStringLiteral("Attention"));
        return;
    }
    // The first of two confirmations, before the folder is even scanned.
    if (kv::dialogs().messageBox(QStringLiteral("This will delete all *.dds files from '") + s.DDSFolder
                                     + QStringLiteral("' that are not used in your BIN file. Are you sure you want "
                                                      "to do this (no undo available)?"),
                                 kv::MsgButtons::YesNo, kv::MsgIcon::Exclamation, QStringLiteral("Confirm"))
        != kv::MsgAnswer::Yes)
        return;
    QStringList unused;
    try {
        // While texture.bin has unsaved changes the saved file's tiles count
        // as used too: leaving without saving brings them back.
        unused = kv::UnusedDdsNames(s.DDSFolder, s.BinData, BinChanged ? s.BinPath : QString());
    } catch (const kv::FileError &e) {
        showError(e.message());
        return;
    }
    if (unused.isEmpty()) {
        kv::dialogs().messageBox(QStringLiteral("All dds files are used by BIN. No file needs to be deleted."),
                                 kv::MsgButtons::OK, kv::MsgIcon::None, QStringLiteral("Info"));
        return;
    }
    // The second confirmation gives the number of files to be deleted.
    if (kv::dialogs().messageBox(QString::number(unused.size()) + QStringLiteral(" files from '") + s.DDSFolder
                                     + QStringLiteral("' are going to be deleted. Are you really sure?"),
                                 kv::MsgButtons::YesNo, kv::MsgIcon::Critical, QStringLiteral("Confirm Again..."))
        != kv::MsgAnswer::Yes)
        return;
    // One error box is shown for each file that could not be deleted. Files deleted without error
    // are not reported.
    for (const kv::DdsDeleteFailure &failure : kv::DeleteDdsFiles(s.DDSFolder, unused))
        kv::dialogs().messageBox(kv::DdsDeleteFailureMessage(failure), kv::MsgButtons::OK, kv::MsgIcon::Critical,
                                 QStringLiteral("Error."));
}
