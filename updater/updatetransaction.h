#pragma once
#include "platform/fileerror.h"

#include <QString>
#include <functional>
#include <vector>

namespace kv {

// A failed step of an update: the reason for the user and the system's
// error number (0 when none), for the log.
class UpdateError : public FileError {
public:
    explicit UpdateError(const QString &reason, int number = 0) : FileError(reason), m_number(number) {}
    int number() const { return m_number; }

private:
    int m_number;
};

// Copies source to target through a new file beside target that replaces it
// only once it is whole and on the disk, with the given permissions (the
// QFileDevice::Permissions bits). Throws UpdateError, target unchanged.
void copyFileStaged(const QString &source, const QString &target, int permissions);

// The changes of one update to the program folder, each undoable: every
// old file is first kept in the backup folder (a hard link, else a copy),
// so that rollback() can put everything back in reverse order. Before every
// change of a file the step function is called (it may throw to fail it).
class UpdateTransaction {
public:
    UpdateTransaction(const QString &backupFolder, std::function<void()> step);

    enum class Outcome { Done, Missing, Busy };

    // Places source at target: written beside it with the old file's
    // permissions (a new file takes the source's) and renamed over it.
    // Busy when the system reports the target busy (nothing changed then).
    Outcome replaceFile(const QString &source, const QString &target);
    // Removes target (kept in the backup folder). Missing when there is
    // none; Busy as above.
    Outcome removeFile(const QString &target);
    // Writes a whole small file (Loader.lst) atomically, the old one kept.
    void saveFile(const QString &target, const QByteArray &bytes);
    // Something else to undo (a registry value); returns an error text or
    // an empty one.
    void addUndo(std::function<QString()> undo);

    // Undoes every change, latest first; returns what could not be undone.
    QStringList rollback();

private:
    QString keepOldFile(const QString &target);
    QString backupName(const QString &target);

    QString m_backupFolder;
    std::function<void()> m_step;
    std::vector<std::function<QString()>> m_undo;
    int m_backups = 0;
};

} // namespace kv
