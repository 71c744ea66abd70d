#pragma once
#include <QString>
#include <optional>

namespace kv {

// The O file of a level file: within the file name (never the folder), every
// "theater.l" found without regard to letter case becomes "theater.o", each
// letter keeping its case ("THEATER.L2" gives "THEATER.O2"), and the result
// is resolved without regard to case in the level file's folder. Nothing
// when the name holds no "theater.l": one file must never serve as both.
std::optional<QString> OFileNameFor(const QString &lFile);

} // namespace kv
