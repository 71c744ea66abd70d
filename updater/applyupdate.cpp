/*
 * Applies a downloaded update archive to the program folder. ApplyUpdate unpacks the archive into
 * the update folder and reads the entry list. It then refuses entry names that would leave their
 * folder, COPY files that are not plain, and digests that differ, all before it changes anything,
 * and only then branches on the chosen update kind. Update holds the paths, the log, the parsed
 * list and each COPY entry's verified source; checkFiles fills the sources, and major and
 * copyEntry read them, so it must run first. A minor update runs inside an UpdateTransaction that
 * is committed at the end or rolled back on any FileError.
 */
#include "updater/applyupdate.h"
#include "core/filemanip.h"
#include "core/mdl7zip.h"
#include "core/programstate.h"
#include "core/version.h"
#include "loader/listtext.h"
#include "loader/loaderrun.h"
#include "loader/updatelog.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/readfile.h"
#include "platform/registry.h"
#include "platform/safename.h"
#include "updater/md5hash.h"
#include "updater/updatelist.h"
#include "updater/updatetransaction.h"
#include "updater/versionpage.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <sys/stat.h>

namespace kv::modUpdate {

namespace {

const QString kProgramName = QStringLiteral("Kelvane");
const QString kPatchFailed = QStringLiteral("The patch failed to apply, propaby due to a bad download. Try again...");
const QString kCorrupted = QStringLiteral("Download Files Corrupted... Update is cancelled...");
const QString kVersionValue = QStringLiteral("Version");

// A function-local static, so the hook exists on first use. setFileStepHook replaces it, and the
// step counter in minor reads it again on every step.
FileStepHook &fileStepHook()
{
    static FileStepHook hook;
    return hook;
}

void showError(const QString &text, const QString &title)
{
    dialogs().messageBox(text, MsgButtons::OK, MsgIcon::Critical, title);
}

// An exact, case-sensitive comparison with an ASCII literal, so "copy" is not "COPY".
bool isCommand(const UpdateEntry &entry, const char *command)
{
    return entry.Command == QLatin1String(command);
}

// A link or anything but a plain file, as the path itself is.
bool isPlainFileOrMissing(const QString &path)
{
    // lstat does not follow links, so a symlink reports S_IFLNK and gives false. A path that lstat
    // cannot read gives true, which leaves the caller's own check to report it: a missing COPY
    // file fails hashing and ends as Corrupted.
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return true;
    return S_ISREG(st.st_mode);
}

// The state of one ApplyUpdate call. windows is borrowed from the caller. Index i of sources
// matches entry i of list.
struct Update {
    UpdateWindows &windows;
    QString appPath;     // with a trailing separator
    QString updatePath;  // with a trailing separator
    UpdateLog log;
    UpdateFileList list;
    std::vector<QString> sources; // COPY entries: the file in the update folder, by entry

    // Both paths get a trailing separator so that later code can append names directly, as in
    // appPath + name.
    Update(UpdateWindows &w, const QString &app, const QString &update)
        : windows(w), appPath(withTrailingSeparator(app)), updatePath(withTrailingSeparator(update)), log(appPath)
    {
    }

    // Stops the update with a message; nothing in the program folder has
    // been touched.
    std::nullopt_t cancel(const QString &text, const QString &title)
    {
        // Returns nullopt so that a caller returning std::optional<UpdateExit> can write "return
        // cancel(...)". The log is closed before the modal box appears.
        log.close();
        showError(text, title);
        return std::nullopt;
    }

    bool unpack(const QString &archiveName)
    {
        RunnerReport report;
        const QString archive = joinPath(updatePath, archiveName);
        // Extracts into the update folder itself, so the unpacked files sit beside the archive and
        // update.lst.
        const int code = mdl7Zip::Extract7ZipArchive(archive, updatePath, &report);
        log.write(QStringLiteral("Extracted %1.").arg(archive));
        if (code != 0) {
            log.write(QStringLiteral("The archive could not be extracted: %1").arg(report.ErrorText));
            return false;
        }
        // The record of an update in progress is ours alone: one that came
        // with the archive would be taken for it at the next start.
        const QString stray = updatePath + QLatin1String(kUnfinishedUpdateName);
        // QFileInfo::exists follows links, so a dangling link reports false; isSymLink catches
        // that case.
        const QFileInfo strayInfo(stray);
        if (!strayInfo.exists() && !strayInfo.isSymLink())
            return true;
        log.write(QStringLiteral("The archive's %1 was dropped: the name is the program's own.")
                      .arg(strayInfo.fileName()));
        // The name is removed as a file or, failing that, as a folder. If neither works, unpack
        // returns false and the update is cancelled like a failed extraction.
        return QFile::remove(stray) || DeleteFolderForced(stray);
    }

    // Reads update.lst; false (logged) when it is missing or broken.
    bool readList(bool &missing)
    {
        // No resolved path, something that is not a regular file, or a symlink all count as
        // missing. The caller maps missing to the patch-failed message and a parse error to the
        // corrupted message.
        const std::optional<QString> path = resolveBelow(updatePath, QLatin1String(kUpdateListName));
        missing = !path || !QFileInfo(*path).isFile() || !isPlainFileOrMissing(*path);
        if (missing) {
            log.write(QStringLiteral("Could not find update.lst. Aborting..."));
            return false;
        }
        try {
            // A FileError from reading or from parsing is logged and reported as a broken list,
            // with missing left false.
            list = ReadUpdateList(readWholeFile(*path), *path);
        } catch (const FileError &e) {
            log.write(e.message());
            return false;
        }
        log.write(QStringLiteral("Read %1 entries from file list.").arg(list.size()));
        return true;
    }

    // The first entry whose name would leave its folder, from 1; 0 for none.
    size_t firstUnsafeName() const
    {
        // Only COPY, README and DELETE entries name files; MSG and MSGYN parameters are text shown
        // to the user. The result counts from 1 so that 0 can mean none: an unsafe third entry
        // returns 3.
        for (size_t i = 0; i < list.size(); ++i) {
            const UpdateEntry &e = list[i];
            const bool named = isCommand(e, "COPY") || isCommand(e, "README") || isCommand(e, "DELETE");
            if (named && !isSafeRelativeName(EntryFileName(e)))
                return i + 1;
        }
        return 0;
    }

    // NotPlain and Corrupted lead ApplyUpdate to different messages.
    enum class Check { Valid, NotPlain, Corrupted };

    // Every COPY file: a plain file of the update folder with its digest.
    Check checkFiles()
    {
        MD5Hash md5;
        // Resized to the list and cleared, so that slots of entries other than COPY stay empty.
        sources.assign(list.size(), QString());
        for (size_t i = 0; i < list.size(); ++i) {
            if (!isCommand(list[i], "COPY"))
                continue;
            // Precondition: firstUnsafeName has accepted this name, which ApplyUpdate ensures by
            // calling it first.
            const QString source = *resolveBelow(updatePath, list[i].File);
            if (!isPlainFileOrMissing(source)) {
                log.write(QStringLiteral("The update's file %1 is not a plain file.").arg(list[i].File));
                return Check::NotPlain;
            }
            QString digest;
            try {
                // A hash failure is only logged here. The comparison below then judges the
                // still-empty digest against the listed one.
                digest = md5.HashFile(source);
            } catch (const FileError &e) {
                log.write(e.message());
            }
            if (digest != list[i].MD5) {
                // Counts from 1, like firstUnsafeName.
                log.write(QStringLiteral("Error MD5 hash at filenumber %1.").arg(i + 1));
                return Check::Corrupted;
            }
            // Set only after the digest matched, so major and copyEntry use only verified files.
            sources[i] = source;
        }
        log.write(QStringLiteral("All files validated."));
        return Check::Valid;
    }

    std::optional<UpdateExit> major();
    std::optional<UpdateExit> minor();
    void runCommands(UpdateTransaction &tx, QStringList &loaderList);
    void copyEntry(UpdateTransaction &tx, size_t i, QStringList &loaderList);
    void deleteEntry(UpdateTransaction &tx, const UpdateEntry &e, QStringList &loaderList);
    void finish(UpdateTransaction &tx, const QStringList &loaderList);
};

// The installer is the first COPY entry's source, so the first entry must be a COPY. The log is
// closed before the dialogs so that a backup copies a finished Update.log. A dismissed folder
// dialog (an empty path) goes on without a backup, files that are absent are skipped, and a failed
// copy cancels the update.
std::optional<UpdateExit> Update::major()
{
    if (list.empty() || !isCommand(list.front(), "COPY")) {
        log.write(QStringLiteral("The update holds no installer."));
        return cancel(QStringLiteral("The update holds no installer. Update is cancelled..."), QStringLiteral("Error"));
    }
    log.write(QStringLiteral("Major Update detected, Closing"));
    log.close();
    windows.HideDownloadWindow();
    const MsgAnswer backup = dialogs().messageBox(
        QStringLiteral("This is a major update: all files in the program folder are going to be deleted. "
                       "Do you want to back up your settings file (KV.ini) and the update log (Update.log) first?"),
        MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Attention"));
    if (backup == MsgAnswer::Yes) {
        const QString folder = dialogs().browseForFolder(QStringLiteral("Select folder to save files."), QString());
        if (!folder.isEmpty()) {
            for (const QString &name : QStringList{QStringLiteral("KV.ini"), QLatin1String(UpdateLog::kFileName)}) {
                const QString from = appPath + name;
                if (!QFileInfo(from).isFile())
                    continue;
                try {
                    copyFileStaged(from, joinPath(folder, name));
                } catch (const FileError &e) {
                    showError(QStringLiteral("The backup failed: %1\r\nThe update is cancelled.").arg(e.message()),
                              QStringLiteral("Error"));
                    return std::nullopt;
                }
            }
        }
    }
    const QString installer = sources.front();
    // Adds owner-execute to the existing permissions. If that fails, the update stops and the
    // installer is not returned.
    if (!QFile::setPermissions(installer, QFileInfo(installer).permissions() | QFileDevice::ExeOwner)) {
        showError(QStringLiteral("The installer \"%1\" cannot be made executable.").arg(installer), QStringLiteral("Error"));
        return std::nullopt;
    }
    return UpdateExit{installer, {}};
}

// First replaces the target in place through the transaction. If that is not Done, the file goes
// to the name with a "$" prefix (x.dll becomes $x.dll) and is listed for the loader to rename at
// its next start.
void Update::copyEntry(UpdateTransaction &tx, size_t i, QStringList &loaderList)
{
    const UpdateEntry &e = list[i];
    const QString target = *resolveBelow(appPath, e.File);
    if (tx.replaceFile(sources[i], target) == UpdateTransaction::Outcome::Done) {
        log.write(QStringLiteral("Copied file %1%2").arg(appPath, e.File));
        return;
    }
    // The loader has nobody to replace it.
    if (target == appPath + QLatin1String(kLoaderProgramName))
        throw UpdateError(QStringLiteral("\"%1\" is busy.").arg(target));
    const QString deferred = QLatin1Char('$') + e.File;
    if (tx.replaceFile(sources[i], *resolveBelow(appPath, deferred)) != UpdateTransaction::Outcome::Done)
        throw UpdateError(QStringLiteral("\"%1\" is busy.").arg(appPath + deferred));
    loaderList.append(deferred);
    log.write(QStringLiteral("%1 file was added for later rename.").arg(e.File));
}

void Update::deleteEntry(UpdateTransaction &tx, const UpdateEntry &e, QStringList &loaderList)
{
    // DELETE names its file in Param. When removal is not Done, the name is listed with a "*"
    // prefix ("*old.dll") so that the loader deletes it later; "$" marks a rename.
    if (tx.removeFile(*resolveBelow(appPath, e.Param)) == UpdateTransaction::Outcome::Done) {
        log.write(QStringLiteral("File deleted %1%2").arg(appPath, e.Param));
        return;
    }
    loaderList.append(QLatin1Char('*') + e.Param);
    log.write(QStringLiteral("%1 file was added for later delete.").arg(e.Param));
}

void Update::runCommands(UpdateTransaction &tx, QStringList &loaderList)
{
    const size_t n = list.size();
    // Entries run in list order. Commands not named here are ignored, and any exception goes up to
    // minor, which undoes everything.
    for (size_t i = 0; i < n; ++i) {
        const UpdateEntry &e = list[i];
        if (isCommand(e, "COPY")) {
            copyEntry(tx, i, loaderList);
        } else if (isCommand(e, "MSG")) {
            dialogs().messageBox(e.Param, MsgButtons::OK, MsgIcon::None, kProgramName);
            log.write(QStringLiteral("Executed command MSG with param: %1").arg(e.Param));
        } else if (isCommand(e, "MSGYN")) {
            const MsgAnswer answer = dialogs().messageBox(e.Param, MsgButtons::YesNo, MsgIcon::None, kProgramName);
            log.write(QStringLiteral("Executed command MSGYN with param: %1").arg(e.Param));
            // A No skips exactly the next entry. For MSGYN, COPY a, COPY b, a No skips COPY a and
            // still runs COPY b. A MSGYN that is the last entry has nothing to skip.
            if (answer == MsgAnswer::No && i + 1 < n) {
                ++i;
                log.write(QStringLiteral("Answer was No, index was increased. Command %1: %2 will not be executed")
                              .arg(list[i].Command, list[i].Param));
            }
        } else if (isCommand(e, "README")) {
            // Resolved below the program folder, so the file must already be there, for example
            // from an earlier COPY.
            const QString path = *resolveBelow(appPath, e.Param);
            if (!QFileInfo(path).isFile())
                throw UpdateError(QStringLiteral("The file \"%1\" to show does not exist.").arg(path));
            windows.ShowTextFile(path);
            log.write(QStringLiteral("Executed command README with param: %1").arg(e.Param));
        } else if (isCommand(e, "DELETE")) {
            deleteEntry(tx, e, loaderList);
        }
    }
}

void Update::finish(UpdateTransaction &tx, const QStringList &loaderList)
{
    // Stores NewVersion without its first character.
    const QString version = updateChoice().NewVersion.mid(1);
    const QString where = QStringLiteral("Registry key %1\\%2\\%3")
                              .arg(QLatin1String(kLocalMachine), QLatin1String(kOwnKey), kVersionValue);
    // A failure here is only logged and does not fail the update.
    if (tx.setOwnValue(kVersionValue, version))
        log.write(QStringLiteral("%1 set to %2").arg(where, version));
    else
        log.write(QStringLiteral("%1 could not be set to %2").arg(where, version));

    const QString listPath = appPath + QLatin1String(kLoaderListName);
    // With deferred work, the list is written through the transaction, so a rollback covers it
    // too.
    if (!loaderList.isEmpty()) {
        log.write(QStringLiteral("Files are marked for deletion/rename. Writing them down for the loader"));
        tx.saveFile(listPath, LoaderListBytes(loaderList));
    } else if (tx.removeFile(listPath) == UpdateTransaction::Outcome::Done) {
        // An earlier update's list would make the loader undo this one.
        log.write(QStringLiteral("Removed an old %1.").arg(QLatin1String(kLoaderListName)));
    }
}

std::optional<UpdateExit> Update::minor()
{
    windows.HideDownloadWindow();
    // step counts this transaction's file changes from 1. The hook is fetched again on each step,
    // so an empty hook is skipped.
    UpdateTransaction tx(appPath, updatePath, [step = 0]() mutable {
        ++step;
        if (const FileStepHook &hook = fileStepHook())
            hook(step);
    });
    QStringList loaderList;
    try {
        runCommands(tx, loaderList);
        finish(tx, loaderList);
        // Commits only after every command and the version and list writes have succeeded.
        tx.commit();
    } catch (const FileError &e) {
        // Only an UpdateError carries a number; any other FileError is logged with 0.
        const int number = dynamic_cast<const UpdateError *>(&e) ? static_cast<const UpdateError &>(e).number() : 0;
        log.write(QStringLiteral("An error occured. Err number%1with description: %2").arg(number).arg(e.message()));
        // rollback returns messages for what it could not put back; each one is logged.
        for (const QString &failure : tx.rollback())
            log.write(failure);
        log.write(QStringLiteral("The update was undone."));
        log.close();
        showError(QStringLiteral("The update could not be applied and was undone: %1").arg(e.message()),
                  QStringLiteral("Error"));
        return std::nullopt;
    }
    log.write(QStringLiteral("Minor Update detected, Closing and starting with the loader."));
    log.close();
    dialogs().messageBox(QStringLiteral("Minor update is finished. Program will restart."), MsgButtons::OK,
                         MsgIcon::None, QStringLiteral("Finished"));
    // The loader receives this process's id as its only argument.
    return UpdateExit{appPath + QLatin1String(kLoaderProgramName),
                      {QString::number(QCoreApplication::applicationPid())}};
}

} // namespace

void setFileStepHook(FileStepHook hook)
{
    // Moving in an empty function clears the hook, since minor calls it only when it is set.
    fileStepHook() = std::move(hook);
}

std::optional<UpdateExit> ApplyUpdate(const QString &archiveName, UpdateWindows &windows)
{
    const ProgramState &s = state();
    Update update(windows, s.AppPath, s.UpdateFolder);
    // The log starts with the running version and the chosen new one.
    update.log.start(versionText(), updateChoice().NewVersion);

    // The order matters: unpack, read the list, check names, then check files. Nothing in the
    // program folder is touched until all four pass.
    if (!update.unpack(archiveName))
        return update.cancel(kPatchFailed, QStringLiteral("Error"));
    bool missing = false;
    if (!update.readList(missing))
        return missing ? update.cancel(kPatchFailed, QStringLiteral("Error"))
                       : update.cancel(kCorrupted, QStringLiteral("Error."));
    if (const size_t bad = update.firstUnsafeName()) {
        update.log.write(QStringLiteral("Unsafe file name at filenumber %1.").arg(bad));
        return update.cancel(kCorrupted, QStringLiteral("Error."));
    }
    switch (update.checkFiles()) {
    case Update::Check::NotPlain:
        return update.cancel(kPatchFailed, QStringLiteral("Error"));
    case Update::Check::Corrupted:
        return update.cancel(kCorrupted, QStringLiteral("Error."));
    case Update::Check::Valid:
        break;
    }
    switch (updateChoice().UpdateKind) {
    case 1:
        return update.major();
    case 2:
        return update.minor();
    // A kind other than 1 or 2 closes the log and returns nothing, without any message.
    default:
        update.log.close();
        return std::nullopt;
    }
}

} // namespace kv::modUpdate
