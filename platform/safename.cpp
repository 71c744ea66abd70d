/*
 * Checks names taken from outside against the rule that they stay below a folder, and turns a name
 * that passes into a path beneath that folder.
 */
#include "platform/safename.h"
#include "platform/paths.h"

#include <QStringList>

namespace kv {

bool isSafeRelativeName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control)
            return false;
    // "C:" names a drive (and on Windows "C:x" a path relative to it).
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':') && name.at(0).isLetter())
        return false;
    QString slashed = name;
    slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // After backslashes become slashes, "\a" and "/a" are both refused here as absolute.
    if (slashed.startsWith(QLatin1Char('/')))
        return false;
    // Splitting on every separator refuses "a//b", "a/" and "a\..\b" through their empty or ".."
    // parts.
    const QStringList parts = slashed.split(QLatin1Char('/'));
    for (const QString &part : parts)
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    return true;
}

std::optional<QString> resolveBelow(const QString &folder, const QString &name)
{
    if (!isSafeRelativeName(name))
        return std::nullopt;
    QString slashed = name;
    slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return resolvePath(joinPath(folder, slashed));
}

} // namespace kv
