#pragma once
#include <QString>

namespace kv {

// The program's error box: the text, a critical icon, captioned "Error...".
void showErrorBox(const QString &text);

// A failed file command as the windows report it: "ERROR number 75" (the
// classic run-time error of a failed file access), a line break and what
// went wrong, in the error box.
void showFileAccessError(const QString &what);

} // namespace kv
