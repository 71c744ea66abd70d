#pragma once
#include "platform/fileerror.h"

#include <QString>
#include <functional>
#include <optional>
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
// only once it is whole and on the disk, with the mode of source. Throws
// UpdateError, target unchanged.
void copyFileStaged(const QString &source, const QString &target);

// The record of an update in progress, kept in the update folder from
// before its first change until it is complete or undone: what to put back
// when the program ends in the middle of it.
inline constexpr char kUnfinishedUpdateName[] = "Update.unfinished";

// The changes of one update to the program folder, each undoable: every
// old file is first kept in "Backup/" of the update folder (a hard link,
// else a copy), so that rollback() can put everything back in reverse
// order. Each change is added to the record in the update folder before it
// is made, so that undoUnfinishedUpdate() can put back the same things
// after the program ended without finishing. Before every change of a file
// the step function is called (it may throw to fail it).
class UpdateTransaction {
public:
    // Every target lies below programFolder.
    UpdateTransaction(const QString &programFolder, const QString &updateFolder, std::function<void()> step);
    ~UpdateTransaction();
    UpdateTransaction(const UpdateTransaction &) = delete;
    UpdateTransaction &operator=(const UpdateTransaction &) = delete;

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
    // Sets a text value of the program's own registry key, the old one kept
    // (a missing value comes back empty: the store keeps no "missing").
    // False when the value could not be stored.
    bool setOwnValue(const QString &name, const QString &value);

    // The update is complete: its record goes; the backups stay until the
    // update folder is cleaned.
    void commit();
    // Undoes every change, latest first; returns what could not be undone.
    // The record goes when everything was put back.
    QStringList rollback();

    // One thing to put back: a kept file, a file the update made, a value.
    struct PutBack {
        enum Kind { Restore, Remove, Value } kind = Remove;
        QString target;       // the file in the program folder, or the value's name
        QString backup;       // Restore: the kept old file
        std::optional<QString> was; // Value: the old value
    };

private:
    void keepOldFile(const QString &target, bool exists);
    void copyToBackup(const QString &target, const QString &backup);
    QString backupName(const QString &target);
    void record(PutBack putBack);
    void forgetLast();
    void writeRecord();

    QString m_programFolder;
    QString m_updateFolder;
    QString m_backupFolder;
    std::function<void()> m_step;
    std::vector<PutBack> m_putBacks;
    bool m_recorded = false; // the record file exists
    int m_backups = 0;
};

// Puts back what an update changed before the program ended in the middle
// of it, from its record in updateFolder, latest first, and removes the
// record. Nothing when there is no record; otherwise what could not be put
// back (empty when everything was). A record that cannot be read or names
// files outside the two folders is reported and left in place.
std::optional<QStringList> undoUnfinishedUpdate(const QString &programFolder, const QString &updateFolder);

} // namespace kv
