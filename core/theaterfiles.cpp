/*
 * Finds a level file's O file by rewriting the last letter of each case-insensitive "theater.l" in
 * the file name and resolving the new path.
 */
#include "core/theaterfiles.h"
#include "platform/paths.h"

#include <QFileInfo>

namespace kv {

std::optional<QString> OFileNameFor(const QString &lFile)
{
    static const QString marker = QStringLiteral("theater.l");
    const QFileInfo l(resolvePath(lFile));
    QString name = l.fileName();
    qsizetype at = name.indexOf(marker, 0, Qt::CaseInsensitive);
    if (at < 0)
        return std::nullopt;
    while (at >= 0) {
        // The index of the final "l" of the match.
        const qsizetype letter = at + marker.size() - 1;
        name[letter] = name[letter].isUpper() ? QLatin1Char('O') : QLatin1Char('o');
        at = name.indexOf(marker, at + marker.size(), Qt::CaseInsensitive);
    }
    return resolvePath(l.path() + QLatin1Char('/') + name);
}

} // namespace kv
