#pragma once
#include <QString>
#include <optional>

namespace kv {

// The rule for file names that come from outside (an update's lists): a
// name must stay below the folder it is taken in. Refused: an empty name,
// an absolute path, a drive letter ("C:"), a "." or ".." component, an
// empty component ("a//b", a trailing separator) and any control character.
// "\" and "/" both separate components.
bool isSafeRelativeName(const QString &name);

// folder joined with a safe name, each existing component resolved without
// regard to letter case (as resolvePath does); nothing when the name breaks
// the rule above. The result uses "/" and lies inside folder.
std::optional<QString> resolveBelow(const QString &folder, const QString &name);

} // namespace kv
