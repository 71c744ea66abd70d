#pragma once
#include <QString>

namespace kv::modUpdate {

// The update folder (under the program folder) is the program's own: it is
// emptied whatever the modes of what an update left in it.

// Empties and creates the update folder for a download: an old update.lst
// in it would be applied. Returns the folder. Throws FileError when it
// cannot be emptied or created, and while it holds the record of an update
// that could not be undone (its backups would go with it).
QString FreshUpdateFolder(const QString &updateFolder);

// At the start, before anything else uses the update folder: when an update
// did not finish (the program ended in the middle of it), puts back what it
// changed, writes that to "Update.log" and tells the user; then removes the
// folder. When something could not be put back the folder stays, with the
// backups and the record, and the next start tries again.
void CleanUpdateFolderAtStart(const QString &programFolder, const QString &updateFolder);

} // namespace kv::modUpdate
