#pragma once
#include <QString>
#include <cstdint>

namespace kv {

// The texts and colours the main control window shows for its state.

// "Kelvane v1.0.0", with " - L0/ELV MODE" in level-0 mode and a leading "*"
// when marked as changed.
QString mainControlTitle(bool l0Mode, bool marked);

// The map window's title: the L2 file's path, with a leading "*" when marked.
QString mapWindowTitle(const QString &lFilename, bool marked);

// A title with one leading "*" (never a second one) and a title with the
// leading "*" taken off (unchanged when it has none).
QString withChangeMark(const QString &title);
QString withoutChangeMark(const QString &title);

// The save button follows the Shift key (save under another name), the mode
// and the changed flag of the mode's file.
struct SaveButtonState {
    QString caption;
    bool enabled = false;
    bool operator==(const SaveButtonState &) const = default;
};
SaveButtonState saveButtonState(bool saveAsMode, bool l0Mode, bool l0Changed, bool l2Changed);

// "Export TDFs" while Shift is held, else "Export".
QString exportButtonCaption(bool saveAsMode);

// The window's back colour (0x00BBGGRR): pale grey for the L2 map, pale
// yellow for the level-0 grid.
inline constexpr int32_t kL2ModeColor = 0xE8EAEA;
inline constexpr int32_t kL0ModeColor = 0xD2FCFF;
int32_t modeBackColor(bool l0Mode);

// Frames, check boxes and labels (names beginning "FRA", "CHK" or "LAB",
// any letter case) take the mode colour; buttons and the rest keep theirs.
bool takesModeColor(const QString &objectName);

} // namespace kv
