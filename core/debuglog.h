#pragma once
#include <QString>

namespace kv {

// The optional debug log "Debug.txt" in the program folder: text in the
// file name encoding (encodeNameText), one line per call, each ended by
// CR LF.
//
// DebugStart opens the log when debugOn is true (a log left from an earlier
// run is replaced) and writes the "Debug Started at " line; with debugOn
// false it does nothing and later lines are dropped. Started again while the
// log is already open (a theater load retried in the same run), it keeps the
// open file and marks the restart with a new start line. Throws FileError
// when the file cannot be created or its first line written; a log left
// from an earlier run then stays as it was.
void DebugStart(const QString &appPath, bool debugOn);

// Appends one line while the log is on and open; otherwise nothing. Throws
// FileError when the line cannot be written, and closes the log.
void DebugWrite(const QString &line);

// Writes the "Debug Terminated at " line and closes the log; nothing when the
// log was never opened. It runs as the program ends, so a failure to write
// that last line does not stop it.
void DebugStop();

bool DebugIsOpen();

// The text of a framing line: prefix, the long date, " - ", HH:mm:ss.
QString DebugStampLine(const QString &prefix);

} // namespace kv
