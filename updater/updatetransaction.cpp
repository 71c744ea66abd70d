/*
 * Makes an update's file and registry changes undoable, even when the program ends partway
 * through. UpdateTransaction records a PutBack for each change before making it, and rewrites the
 * whole list as JSON to the record file in the update folder each time. replaceFile, removeFile,
 * saveFile and setOwnValue each record the step, keep the old state, then change. commit removes
 * the record, and rollback undoes the steps newest first. undoUnfinishedUpdate reads a record left
 * behind and undoes it the same way. Files are written under a random .part name, synced, then
 * renamed over their target.
 */
#include "updater/updatetransaction.h"
#include "platform/paths.h"
#include "platform/readfile.h"
#include "platform/registry.h"
#include "platform/safename.h"
#include "platform/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

namespace {

QByteArray nativeName(const QString &path)
{
    return QFile::encodeName(path);
}

QString systemError(int number)
{
    return QString::fromLocal8Bit(std::strerror(number));
}

// On Linux a file in use can be renamed over and removed; only these say
// the system will not let go of it now.
bool isBusy(int number)
{
    return number == EBUSY || number == ETXTBSY;
}

enum class Kind { Missing, File, Folder };

// What the path itself is; a link counts as a file (it is replaced, never
// followed).
Kind kindOf(const QString &path)
{
    struct stat st {};
    // lstat does not follow a final link, so a link to a folder counts as a file. Any failure, not
    // only absence, reads as Missing.
    if (::lstat(nativeName(path).constData(), &st) != 0)
        return Kind::Missing;
    return S_ISDIR(st.st_mode) ? Kind::Folder : Kind::File;
}

QString partName(const QString &target)
{
    QString name;
    do {
        // A random 32-bit number is written as 8 hex digits, for example "app.bin.0a1b2c3d.part".
        // It is retried until no entry of that name exists, links included.
        name = QStringLiteral("%1.%2.part").arg(target).arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    } while (kindOf(name) != Kind::Missing);
    return name;
}

[[noreturn]] void failWrite(QFile &out, const QString &target, const QString &why, int number = 0)
{
    // number stays 0 when the failure has no system error number.
    out.close();
    out.remove();
    throw UpdateError(QStringLiteral("Cannot write \"%1\": %2").arg(target, why), number);
}

// The permission bits of the file itself. QFileInfo would give a read-only
// file write permission for root, who may write it anyway.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    if (::stat(nativeName(path).constData(), &st) != 0)
        throw UpdateError(QStringLiteral("Cannot read \"%1\": %2").arg(path, systemError(errno)), errno);
    // The 07777 mask keeps the set-user, set-group and sticky bits along with the permissions, and
    // drops the file type.
    return st.st_mode & 07777;
}

// Copies source into the new file part beside target, with the given mode;
// the file is whole and on the disk. Nothing is left behind on failure.
void writePart(const QString &source, const QString &part, const QString &target, mode_t mode)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw UpdateError(QStringLiteral("Cannot read \"%1\": %2").arg(source, in.errorString()));
    QFile out(part);
    // NewOnly makes the open fail if the part name was taken since partName checked it, so another
    // file is never written into.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw UpdateError(QStringLiteral("Cannot write \"%1\": %2").arg(target, out.errorString()));
    QByteArray block(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(block.data(), block.size());
        if (got < 0)
            failWrite(out, target, QStringLiteral("cannot read \"%1\": %2").arg(source, in.errorString()));
        if (got == 0)
            break;
        // Past Qt's buffer, so that a disk filling part-way keeps its reason.
        if (const QString why = writeThrough(out, block.constData(), got); !why.isEmpty())
            failWrite(out, target, why);
    }
    if (!out.flush())
        failWrite(out, target, out.errorString());
    // flush only hands the bytes to the system; fsync has them on the disk before the rename makes
    // them the target.
    if (::fsync(out.handle()) != 0)
        failWrite(out, target, systemError(errno), errno);
    // The permissions are set on the open handle, before the part is renamed into place.
    if (::fchmod(out.handle(), mode) != 0) {
        const int number = errno;
        failWrite(out, target, QStringLiteral("cannot set its permissions: %1").arg(systemError(number)), number);
    }
    out.close();
    // Closing can still report a write error that arrived late.
    if (out.error() != QFileDevice::NoError)
        failWrite(out, target, out.errorString());
}

// 0 or the system's error number.
int renameOver(const QString &from, const QString &to)
{
    return std::rename(nativeName(from).constData(), nativeName(to).constData()) == 0 ? 0 : errno;
}

// A backup that is not there was never taken: its file was not changed.
QString restore(const QString &backup, const QString &target)
{
    if (kindOf(backup) == Kind::Missing)
        return {};
    int number = renameOver(backup, target);
    // EXDEV means the backup is on another file system, where rename cannot work. The backup is
    // then copied over the target through a part file, and the backup itself is left in place.
    if (number == EXDEV) {
        try {
            copyFileStaged(backup, target);
            number = 0;
        } catch (const UpdateError &e) {
            return e.message();
        }
    }
    if (number != 0)
        return QStringLiteral("Cannot put \"%1\" back: %2").arg(target, systemError(number));
    return {};
}

QString removeCreated(const QString &target)
{
    // A target that is already gone counts as removed, so undoing a change that was recorded but
    // never made succeeds.
    if (::unlink(nativeName(target).constData()) == 0 || errno == ENOENT)
        return {};
    return QStringLiteral("Cannot remove \"%1\": %2").arg(target, systemError(errno));
}

using PutBack = UpdateTransaction::PutBack;

// One change undone: the same for a rollback and for the start after an
// update that never finished.
QString putBack(const PutBack &p)
{
    switch (p.kind) {
    case PutBack::Restore:
        return restore(p.backup, p.target);
    case PutBack::Remove:
        return removeCreated(p.target);
    case PutBack::Value:
        // A value that did not exist before is put back as an empty string.
        return SetKeyValue(QLatin1String(kLocalMachine), QLatin1String(kOwnKey), p.target, p.was.value_or(QString()))
                   ? QString()
                   : QStringLiteral("Cannot put the registry value %1 back.").arg(p.target);
    }
    return {};
}

QStringList putBackAll(const std::vector<PutBack> &putBacks)
{
    QStringList failures;
    // Steps are undone in reverse order of recording, and every step is tried even after one
    // fails, so one stuck file does not stop the rest.
    for (auto p = putBacks.rbegin(); p != putBacks.rend(); ++p)
        if (const QString failure = putBack(*p); !failure.isEmpty())
            failures.append(failure);
    return failures;
}

// The record names files relative to the program and update folders, so
// that it never points anywhere else.
const QString kRecordKind = QStringLiteral("Kelvane update in progress");
const QString kBackupFolder = QStringLiteral("Backup/");

QString recordPath(const QString &updateFolder)
{
    return withTrailingSeparator(updateFolder) + QLatin1String(kUnfinishedUpdateName);
}

QString relativeName(const QString &folder, const QString &path)
{
    const QString name = QDir(folder).relativeFilePath(path);
    // readRecord applies the same check on reading, so a record written here can be read back.
    if (!isSafeRelativeName(name))
        throw UpdateError(QStringLiteral("\"%1\" is not below \"%2\".").arg(path, folder));
    return name;
}

QByteArray recordBytes(const std::vector<PutBack> &putBacks, const QString &programFolder, const QString &updateFolder)
{
    QJsonArray steps;
    for (const PutBack &p : putBacks) {
        QJsonObject step;
        switch (p.kind) {
        case PutBack::Restore:
            step[QLatin1String("restore")] = relativeName(programFolder, p.target);
            step[QLatin1String("from")] = relativeName(updateFolder, p.backup);
            break;
        case PutBack::Remove:
            step[QLatin1String("remove")] = relativeName(programFolder, p.target);
            break;
        case PutBack::Value:
            step[QLatin1String("value")] = p.target;
            // was becomes JSON null when the value did not exist; readRecord reads anything but a
            // string as no former value.
            step[QLatin1String("was")] = p.was ? QJsonValue(*p.was) : QJsonValue();
            break;
        }
        steps.append(step);
    }
    const QJsonObject record{{QLatin1String("record"), kRecordKind}, {QLatin1String("steps"), steps}};
    return QJsonDocument(record).toJson();
}

std::vector<PutBack> readRecord(const QString &path, const QString &programFolder, const QString &updateFolder)
{
    const auto refuse = [&path](const QString &why) {
        return FileError(
            QStringLiteral("The record of the unfinished update \"%1\" cannot be used: %2").arg(path, why));
    };
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(readWholeFile(path), &error);
    if (error.error != QJsonParseError::NoError)
        throw refuse(error.errorString());
    // object() of a document that is not an object is empty, so such a document fails this test
    // too.
    if (document.object().value(QLatin1String("record")).toString() != kRecordKind)
        throw refuse(QStringLiteral("it is not a record of an update."));
    const auto below = [&refuse](const QString &folder, const QJsonValue &name) {
        if (!name.isString() || !isSafeRelativeName(name.toString()))
            throw refuse(QStringLiteral("it names a file outside \"%1\".").arg(folder));
        return withTrailingSeparator(folder) + name.toString();
    };
    std::vector<PutBack> putBacks;
    for (const QJsonValue &value : document.object().value(QLatin1String("steps")).toArray()) {
        const QJsonObject step = value.toObject();
        PutBack p;
        if (step.contains(QLatin1String("restore"))) {
            p.kind = PutBack::Restore;
            p.target = below(programFolder, step.value(QLatin1String("restore")));
            // A backup must lie under "Backup/" in the update folder, so a restore never moves any
            // other file of the update folder over a program file.
            if (!step.value(QLatin1String("from")).toString().startsWith(kBackupFolder))
                throw refuse(QStringLiteral("it names a backup outside \"%1\".").arg(kBackupFolder));
            p.backup = below(updateFolder, step.value(QLatin1String("from")));
        } else if (step.contains(QLatin1String("remove"))) {
            p.target = below(programFolder, step.value(QLatin1String("remove")));
        } else if (step.value(QLatin1String("value")).isString()) {
            p.kind = PutBack::Value;
            p.target = step.value(QLatin1String("value")).toString();
            if (step.value(QLatin1String("was")).isString())
                p.was = step.value(QLatin1String("was")).toString();
        } else {
            throw refuse(QStringLiteral("a step of it is not understood."));
        }
        putBacks.push_back(std::move(p));
    }
    return putBacks;
}

// Empty when the record is gone.
QString removeRecord(const QString &path)
{
    if (::unlink(nativeName(path).constData()) == 0 || errno == ENOENT)
        return {};
    return QStringLiteral("Cannot remove \"%1\": %2").arg(path, systemError(errno));
}

} // namespace

void copyFileStaged(const QString &source, const QString &target)
{
    // The mode is read before anything is written, so an unreadable source throws with nothing
    // created.
    const mode_t mode = modeOf(source);
    const QString part = partName(target);
    writePart(source, part, target, mode);
    // On a failed rename the part is removed and the target is left untouched.
    if (const int number = renameOver(part, target)) {
        QFile::remove(part);
        throw UpdateError(QStringLiteral("Cannot replace \"%1\": %2").arg(target, systemError(number)), number);
    }
}

UpdateTransaction::UpdateTransaction(const QString &programFolder, const QString &updateFolder,
                                     std::function<void()> step)
    : m_programFolder(withTrailingSeparator(programFolder))
    , m_updateFolder(withTrailingSeparator(updateFolder))
    , m_backupFolder(m_updateFolder + kBackupFolder)
    , m_step(std::move(step))
{
}

// Neither committed nor rolled back: the record stays for the next start.
UpdateTransaction::~UpdateTransaction() = default;

// Each step is on the disk before its change is made: after an end at any
// point the record covers every change (and perhaps one not yet made, whose
// put-back then finds nothing to do).
void UpdateTransaction::record(PutBack putBack)
{
    m_putBacks.push_back(std::move(putBack));
    writeRecord();
}

void UpdateTransaction::forgetLast()
{
    // Drops the step of a change that did not happen, so a rollback does not act on it; the record
    // on disk is rewritten to match.
    m_putBacks.pop_back();
    writeRecord();
}

void UpdateTransaction::writeRecord()
{
    saveFileAtomically(recordPath(m_updateFolder), recordBytes(m_putBacks, m_programFolder, m_updateFolder));
    // From here on, commit and rollback know there is a record file to remove.
    m_recorded = true;
}

QString UpdateTransaction::backupName(const QString &target)
{
    if (!QDir().mkpath(m_backupFolder))
        throw UpdateError(QStringLiteral("Cannot make the backup folder \"%1\".").arg(m_backupFolder));
    QString name;
    do {
        // The counter prefix keeps apart backups of files with the same name, for example
        // "3-app.bin"; the loop skips names already taken.
        name = QDir(m_backupFolder).filePath(QStringLiteral("%1-%2").arg(++m_backups).arg(QFileInfo(target).fileName()));
    } while (kindOf(name) != Kind::Missing);
    return name;
}

void UpdateTransaction::copyToBackup(const QString &target, const QString &backup)
{
    try {
        copyFileStaged(target, backup);
    } catch (const UpdateError &) {
        throw UpdateError(QStringLiteral("Cannot keep a copy of \"%1\" in \"%2\".").arg(target, m_backupFolder));
    }
}

// A hard link costs nothing and keeps the old file exactly; a copy where
// the folder cannot hold one, appearing only once it is whole. A target that
// is not there yet is recorded to be removed.
void UpdateTransaction::keepOldFile(const QString &target, bool exists)
{
    if (!exists) {
        // With nothing to back up, undoing the change means removing whatever the change puts
        // there.
        record({PutBack::Remove, target, {}, {}});
        return;
    }
    const QString backup = backupName(target);
    // The step is recorded before the backup exists. If the program ends in between, restore finds
    // no backup and leaves the target, which has not changed yet.
    record({PutBack::Restore, target, backup, {}});
    // m_step is the caller's callback, invoked between the stages of each change.
    m_step();
    // If the hard link fails, a staged copy is made instead.
    if (::link(nativeName(target).constData(), nativeName(backup).constData()) != 0)
        copyToBackup(target, backup);
}

UpdateTransaction::Outcome UpdateTransaction::replaceFile(const QString &source, const QString &target)
{
    const Kind old = kindOf(target);
    if (old == Kind::Folder)
        throw UpdateError(QStringLiteral("\"%1\" is a folder.").arg(target));
    // A replaced file keeps its own permissions; a new file takes the source's.
    const mode_t mode = modeOf(old == Kind::File ? target : source);
    m_step();
    const QString part = partName(target);
    // The part is recorded first, so if the program ends during the write the part is removed at
    // the next start.
    record({PutBack::Remove, part, {}, {}});
    writePart(source, part, target, mode);
    try {
        keepOldFile(target, old == Kind::File);
        m_step();
        if (const int number = renameOver(part, target)) {
            QFile::remove(part);
            // Only EBUSY and ETXTBSY count as busy; any other error throws. forgetLast then drops
            // only the step keepOldFile recorded. The part's Remove stays, and on a rollback it
            // finds nothing to do.
            if (!isBusy(number))
                throw UpdateError(QStringLiteral("Cannot replace \"%1\": %2").arg(target, systemError(number)), number);
            forgetLast();
            return Outcome::Busy;
        }
    } catch (...) {
        // Any failure after the part was written removes the part before passing the error on.
        QFile::remove(part);
        throw;
    }
    return Outcome::Done;
}

UpdateTransaction::Outcome UpdateTransaction::removeFile(const QString &target)
{
    const Kind old = kindOf(target);
    if (old == Kind::Missing)
        return Outcome::Missing;
    if (old == Kind::Folder)
        throw UpdateError(QStringLiteral("\"%1\" is a folder.").arg(target));
    m_step();
    const QString backup = backupName(target);
    record({PutBack::Restore, target, backup, {}});
    // Moving the file into the backup folder is its deletion.
    int number = renameOver(target, backup);
    // Across file systems the file is copied into the backup and then unlinked; if the unlink
    // fails, the copy is removed again.
    if (number == EXDEV) {
        copyToBackup(target, backup);
        m_step();
        number = ::unlink(nativeName(target).constData()) == 0 ? 0 : errno;
        if (number != 0)
            QFile::remove(backup);
    }
    // A busy file is left where it is and its step is forgotten.
    if (isBusy(number)) {
        forgetLast();
        return Outcome::Busy;
    }
    if (number != 0)
        throw UpdateError(QStringLiteral("Cannot delete \"%1\": %2").arg(target, systemError(number)), number);
    return Outcome::Done;
}

void UpdateTransaction::saveFile(const QString &target, const QByteArray &bytes)
{
    const Kind old = kindOf(target);
    if (old == Kind::Folder)
        throw UpdateError(QStringLiteral("\"%1\" is a folder.").arg(target));
    keepOldFile(target, old == Kind::File);
    m_step();
    // The old file has already been kept, so the atomic save only has to replace it whole.
    saveFileAtomically(target, bytes);
}

bool UpdateTransaction::setOwnValue(const QString &name, const QString &value)
{
    const QString hive = QLatin1String(kLocalMachine);
    const QString key = QLatin1String(kOwnKey);
    // The former value, as QueryValue gives it, is stored with the step before the change is made.
    record({PutBack::Value, name, {}, QueryValue(hive, key, name)});
    if (SetKeyValue(hive, key, name, value))
        return true;
    forgetLast();
    return false;
}

void UpdateTransaction::commit()
{
    if (m_recorded) {
        // The record is removed before the steps are forgotten. If removing it fails, the error
        // goes up and the steps stay, so a rollback is still possible.
        if (const QString failure = removeRecord(recordPath(m_updateFolder)); !failure.isEmpty())
            throw UpdateError(failure);
        m_recorded = false;
    }
    m_putBacks.clear();
}

QStringList UpdateTransaction::rollback()
{
    // m_putBacks is cleared even when some steps fail; the record file, not memory, carries what
    // is left.
    QStringList failures = putBackAll(m_putBacks);
    m_putBacks.clear();
    // Anything not put back is left to the next start, which tries again.
    if (failures.isEmpty() && m_recorded) {
        if (const QString failure = removeRecord(recordPath(m_updateFolder)); !failure.isEmpty())
            failures.append(failure);
        else
            m_recorded = false;
    }
    return failures;
}

std::optional<QStringList> undoUnfinishedUpdate(const QString &programFolder, const QString &updateFolder)
{
    const QString path = recordPath(updateFolder);
    // No record means no unfinished update, which is returned as nullopt, distinct from an empty
    // list of failures.
    if (kindOf(path) == Kind::Missing)
        return std::nullopt;
    std::vector<PutBack> putBacks;
    try {
        putBacks = readRecord(path, programFolder, updateFolder);
    } catch (const FileError &e) {
        // An unreadable record undoes nothing and comes back as a single failure, so the folder
        // and its backups are kept.
        return QStringList{e.message()};
    }
    QStringList failures = putBackAll(putBacks);
    // The record is removed only when every step was put back.
    if (failures.isEmpty())
        if (const QString failure = removeRecord(path); !failure.isEmpty())
            failures.append(failure);
    return failures;
}

} // namespace kv
