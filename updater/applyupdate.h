#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kv::modUpdate {

// What ApplyUpdate needs of the windows; the download window's side fills
// it. Message boxes and the folder dialog go through kv::dialogs() (plain
// text); these two are windows of their own.
class UpdateWindows {
public:
    virtual ~UpdateWindows() = default;
    // Hides the download window before the first question.
    virtual void HideDownloadWindow() = 0;
    // Shows the text file in the text viewer, modally (README).
    virtual void ShowTextFile(const QString &path) = 0;
};

// How the program is to end after an update: the caller ends it with
// Module1::ExitProgram(Program, Arguments) once it is out of the socket's
// handler.
struct UpdateExit {
    QString Program;
    QStringList Arguments;
};

// Applies the downloaded archive archiveName (a file name in
// state().UpdateFolder) to the program folder state().AppPath, by the kind
// and version in updateChoice(). Unpacks with 7z, reads "update.lst",
// refuses unsafe names, links and wrong digests before touching anything,
// then:
//   major update (UpdateKind 1): offers the backup of "KV.ini" and
//     "Update.log" and returns the installer (entry 1, owner-execute set);
//   minor update (UpdateKind 2): carries out COPY, MSG, MSGYN, README and
//     DELETE, writes the registry value Version and "Loader.lst", and
//     returns the loader ("Loader" with our process id).
// All or nothing: every old file is kept in "UpdateTemp/Backup/" first, and
// any failure puts everything back and says so ("The update could not be
// applied and was undone: <reason>"); should the program end in the middle,
// the record in the update folder lets the next start put everything back
// (CleanUpdateFolderAtStart). Returns nothing when the update was
// cancelled, failed or not chosen: the program runs on. Every step goes to
// "Update.log".
std::optional<UpdateExit> ApplyUpdate(const QString &archiveName, UpdateWindows &windows);

// Test seam: called before every change of a file in the program folder
// (each backup, new file, rename, deletion and the Loader.lst write) with
// its count from 1 in this update; throwing kv::FileError from it fails that
// step. An empty function removes it.
using FileStepHook = std::function<void(int step)>;
void setFileStepHook(FileStepHook hook);

} // namespace kv::modUpdate
