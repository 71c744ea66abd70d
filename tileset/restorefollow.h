#pragma once
#include "tileset/renumber.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace kv {

// The restore point ("KVUndo.tmp") follows a renumbering: it is read,
// renumbered by the rule and written back atomically (the old file stays
// until the new one is complete). When that fails the file is deleted, so
// that "RESTORE" can never bring back numbers of the old order, and the
// returned text says so, naming the file and the reason, for a message box.
// Nothing to do (no restore point yet) and success give no text.
std::optional<QString> RenumberRestorePoint(const RenumberRule &rule, int32_t mapWidth, const QString &path);
// The same for this run's restore point (nothing when this run made none).
std::optional<QString> RenumberRestorePoint(const RenumberRule &rule, int32_t mapWidth);

// What a command calls right after its walk: the L2 edit history
// (EditHistoryOfMapEditor().L2UndoList) and this run's restore point follow
// the rule. The text, when given, is for a message box.
std::optional<QString> FollowRenumbering(const RenumberRule &rule, L2UndoHistory &history, int32_t mapWidth);

} // namespace kv
