#pragma once
#include <QString>

namespace kv {

struct ProgramVersion {
    int Major = KV_VERSION_MAJOR;
    int Minor = KV_VERSION_MINOR;
    int Revision = KV_VERSION_REVISION;
};

inline ProgramVersion programVersion() { return {}; }

// "1.0.0": major, minor and revision in decimal joined by ".".
inline QString versionText(const ProgramVersion &v = programVersion())
{
    return QStringLiteral("%1.%2.%3").arg(v.Major).arg(v.Minor).arg(v.Revision);
}

} // namespace kv
