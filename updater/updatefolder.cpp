/*
 * Prepares and cleans the update folder. FreshUpdateFolder empties and recreates it before a
 * download, but refuses while the record of an unfinished update is there.
 * CleanUpdateFolderAtStart first undoes such an update through undoUnfinishedUpdate, then logs and
 * reports the result. It removes the folder only when nothing is left to put back.
 */
#include "updater/updatefolder.h"
#include "core/filemanip.h"
#include "loader/updatelog.h"
#include "platform/dialogs.h"
#include "platform/fileerror.h"
#include "platform/paths.h"
#include "updater/updatetransaction.h"

#include <QDir>
#include <QFileInfo>

namespace kv::modUpdate {

namespace {

const QString kDidNotFinish =
    QStringLiteral("The last update did not finish: the program ended while the update was being applied.");

QString shown(const QString &folder)
{
    return QDir::toNativeSeparators(folder);
}

} // namespace

QString FreshUpdateFolder(const QString &updateFolder)
{
    // withTrailingSeparator lets the folder be given with or without its final separator before
    // the record's name is added.
    if (QFileInfo::exists(withTrailingSeparator(updateFolder) + QLatin1String(kUnfinishedUpdateName)))
        throw FileError(QStringLiteral("The folder \"%1\" holds the backups of an update that did not finish and "
                                       "could not be undone. Start the program again to undo it.")
                            .arg(shown(updateFolder)));
    if (FolderExists(updateFolder) && !DeleteFolderForced(updateFolder))
        throw FileError(QStringLiteral("The folder \"%1\" could not be emptied.").arg(shown(updateFolder)));
    if (!QDir().mkpath(updateFolder))
        throw FileError(QStringLiteral("The folder \"%1\" could not be created.").arg(shown(updateFolder)));
    return updateFolder;
}

void CleanUpdateFolderAtStart(const QString &programFolder, const QString &updateFolder)
{
    // nullopt means no record was found. An empty list means everything was put back. Otherwise
    // each entry is one failure, including a record that could not be read.
    if (const std::optional<QStringList> failures = undoUnfinishedUpdate(programFolder, updateFolder)) {
        UpdateLog log(programFolder);
        for (const QString &failure : *failures)
            log.write(failure);
        if (!failures->isEmpty()) {
            log.write(QStringLiteral("An update that did not finish was found at the start and could not be "
                                     "undone completely; its backups are kept in %1")
                          .arg(updateFolder));
            log.close();
            dialogs().messageBox(QStringLiteral("%1 It could not be undone completely:\r\n%2\r\n"
                                                "Its backups are kept in \"%3\"; the next start tries again.")
                                     .arg(kDidNotFinish, failures->join(QStringLiteral("\r\n")), shown(updateFolder)),
                                 MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Error"));
            // On this path the deletion below is skipped.
            return;
        }
        log.write(QStringLiteral("An update that did not finish was found at the start and undone."));
        log.close();
        const QString undone = QStringLiteral(" It has been undone: the program's files are as they were before it.");
        dialogs().messageBox(kDidNotFinish + undone, MsgButtons::OK, MsgIcon::Information,
                             QStringLiteral("Update undone"));
    }
    // Reached when there was no record or the undo succeeded. A failed deletion is not reported
    // here; FreshUpdateFolder reports it at the next download.
    if (FolderExists(updateFolder))
        DeleteFolderForced(updateFolder);
}

} // namespace kv::modUpdate
