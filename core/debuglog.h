#pragma once
#include <QString>

namespace kv {

// The optional debug log "Debug.txt" in the program folder. DebugWrite does
// nothing while the log is off.
void DebugStart(const QString &appPath);
void DebugWrite(const QString &line);
void DebugStop();
bool DebugIsOpen();

} // namespace kv
