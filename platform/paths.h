#pragma once
#include <QString>

namespace kv {

// The program folder with a trailing separator: the executable's folder, or
// the folder named by KV_APP_PATH (tests point it at a temporary folder).
QString AppPath();

// Joins two parts with exactly one native separator between them.
QString joinPath(const QString &a, const QString &b);

// Theater files come from Windows with any letter case. Returns the existing
// file's or folder's real path when one matches without regard to case (each
// path component resolved in turn; separators '\\' and '/' both accepted),
// else the path as given.
QString resolvePath(const QString &path);

// True when a file (not a folder) exists at the case-insensitively resolved path.
bool theaterFileExists(const QString &path);

} // namespace kv
