/*
 * Makes the restore point file and the L2 edit history follow a renumbering. FollowRenumbering
 * renumbers the history first, then this run's file; the file is rewritten with every post's
 * TileOffset mapped by the rule, or deleted when that cannot be done, and only in that case is a
 * text returned.
 */
#include "tileset/restorefollow.h"
#include "core/programstate.h"
#include "editor/restorepoint.h"
#include "platform/fileerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <new>

namespace kv {

std::optional<QString> RenumberRestorePoint(const RenumberRule &rule, int32_t mapWidth, const QString &path)
{
    if (!QFileInfo::exists(path))
        return std::nullopt;
    QString reason;
    try {
        // The buffer holds mapWidth² posts, computed in 64 bits; a width of 0 or less gives an
        // empty buffer, and a failed allocation lands in the bad_alloc handler below.
        LxArray posts(std::size_t(mapWidth > 0 ? int64_t(mapWidth) * mapWidth : 0));
        if (readRestorePoint(mapWidth, posts, path)) {
            // Only the new number is kept; whether a post counted as changed does not matter for
            // the file.
            for (LxPost &p : posts)
                p.TileOffset = rule(p.TileOffset).Number;
            writeRestorePoint(posts, path);
            return std::nullopt;
        }
        reason = QStringLiteral("it is not a file");
    } catch (const FileError &e) {
        reason = e.message();
    } catch (const std::bad_alloc &) {
        reason = QStringLiteral("not enough memory to read it");
    }

    // A restore point of the old order would put posts back on the wrong
    // tiles: better none at all.
    const QString shown = QDir::toNativeSeparators(path);
    QFile file(path);
    // A file that is already gone also counts as deleted, since no old numbers remain to be
    // restored.
    if (file.remove() || !QFileInfo::exists(path))
        return QStringLiteral("The restore point \"%1\" could not be changed to the new tile numbers (%2). "
                              "It was deleted: create a new restore point before you use \"RESTORE\".")
            .arg(shown, reason);
    return QStringLiteral("The restore point \"%1\" could not be changed to the new tile numbers (%2), "
                          "and it could not be deleted either (%3). Do not use \"RESTORE\" before you have "
                          "created a new restore point: it would put posts on the wrong tiles.")
        .arg(shown, reason, file.errorString());
}

std::optional<QString> RenumberRestorePoint(const RenumberRule &rule, int32_t mapWidth)
{
    if (!state().RunFolder)
        return std::nullopt;
    return RenumberRestorePoint(rule, mapWidth, restorePointPath());
}

std::optional<QString> FollowRenumbering(const RenumberRule &rule, L2UndoHistory &history, int32_t mapWidth)
{
    RenumberUndoHistory(history, rule);
    return RenumberRestorePoint(rule, mapWidth);
}

} // namespace kv
