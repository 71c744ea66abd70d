#pragma once
#include <QString>

namespace kv {

class IniFile;

// One key of an INI file, read and written the way the whole program does
// it: reads give at most 749 characters (the profile read's buffer of 750
// less its terminating NUL) and stop at a NUL byte in the value; writes put
// the key in upper case. Neither reports a failure: a file, section or key
// that is missing or unreadable reads as an empty text.
QString ReadIniValue(const QString &section, const QString &key, const QString &filePath);
// Creates the file and the section when they are missing; the whole file is
// rewritten safely. Returns false when the file could not be read or
// written (the old file is then left as it was); callers may ignore it.
bool WriteIniValue(const QString &section, const QString &key, const QString &value,
                   const QString &filePath);

// The same rules on a document held in memory, for callers that read or
// write many keys of one file at once.
QString ReadIniValue(const IniFile &doc, const QString &section, const QString &key);
void WriteIniValue(IniFile &doc, const QString &section, const QString &key,
                   const QString &value);

} // namespace kv
