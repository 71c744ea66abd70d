/*
 * Wraps the platform folder dialog, returning the chosen path cut at any NUL and stripped of
 * trailing separators.
 */
#include "core/stddialog.h"

#include "platform/dialogs.h"

namespace kv {

QString BrowseForFolder(QWidget *owner, const QString &title)
{
    Q_UNUSED(owner); // the platform dialog is application-modal
    QString folder = dialogs().browseForFolder(title, QString());
    const qsizetype nul = folder.indexOf(QChar(u'\0'));
    if (nul >= 0)
        folder.truncate(nul);
    // Stopping at one character leaves a bare root such as "/" intact.
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\')))
        folder.chop(1);
    return folder;
}

} // namespace kv
