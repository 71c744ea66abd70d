#pragma once
#include <QString>
#include <optional>

namespace kv {

// On Linux the simulator runs under Wine: its registry is a set of text files
// in the Wine prefix, and its paths name drives of that prefix.

// The prefix in use: $WINEPREFIX, else ~/.wine.
QString winePrefix();

// The registry file of a hive in a prefix: "system.reg" for
// HKEY_LOCAL_MACHINE, "user.reg" for HKEY_CURRENT_USER; empty for others.
QString wineRegistryFile(const QString &prefix, const QString &hive);

// One value of a key read from a Wine registry file. Key and value names are
// matched without regard to case; a key under "Software" is looked for in the
// 32-bit view ("Software\Wow6432Node\...") first, then as given. Text values
// come back unescaped, 32-bit numbers as decimal text; a missing file, key or
// value, or a value of another type, gives nothing. An empty name reads the
// key's default value.
std::optional<QString> readWineRegistryValue(const QString &regFile, const QString &keyPath,
                                             const QString &name);

// Maps a Windows path of the prefix ("C:\Falcon4\") to the native path:
// the drive through "<prefix>/dosdevices/c:" when that exists, else
// "<prefix>/drive_c" for drive C; the rest resolved without regard to case.
// An absolute native path is only resolved. Nothing when there is no prefix,
// the drive is not mapped, or the path is neither (relative, UNC). A trailing
// separator is kept.
std::optional<QString> wineToNativePath(const QString &prefix, const QString &windowsPath);

} // namespace kv
