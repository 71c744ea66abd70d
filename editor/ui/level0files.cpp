/*
 * Loads and saves the map editor's level-0 elevation grid, of side four times MapWidth, in one of
 * two formats chosen by the dialog filter's index: type 1 is an L0 file with its O0 companion,
 * type 2 an ELV grid. loadLevel0File returns the grid, or nothing after a message box that says
 * why, turning pair-size and file errors into messages. SaveL0File writes state().L0ElvArr inside
 * a Level0Work, which disables the main window and marks the map busy while it lives, and it
 * clears L0SaveOk on a refusal. savePair rewrites the heights of an existing pair and writes a new
 * pair when a file is missing or, after a Yes, when the old pair does not fit.
 */
#include "editor/ui/level0files.h"

#include "core/debuglog.h"
#include "core/programstate.h"
#include "core/ui/errorbox.h"
#include "core/ui/forms.h"
#include "editor/ui/frmkvmain.h"
#include "editor/ui/progressbar.h"
#include "mapview/ui/frmkvmap.h"
#include "platform/dialogs.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>

namespace kv {

// Entries come as description|pattern pairs, so L0 is entry 1 and ELV entry 2, matching the type
// codes used below.
const char *const kLevel0Filter = "L0 Files (*.l0)|*.l0|ELV files (*.elv)|*.elv";

namespace {

// Four heights per post along each axis, e.g. MapWidth 64 gives a 256 by 256 grid.
int32_t level0Side()
{
    return 4 * state().MapWidth;
}

// Under the L0 filter a name must end in ".l0": the O0 file takes its place.
bool namesAnL0File(const QString &path)
{
    // The test ignores case, so "MAP.L0" qualifies as well.
    return path.endsWith(QLatin1String(".l0"), Qt::CaseInsensitive);
}

} // namespace

std::optional<QString> o0PathOf(const QString &l0Path)
{
    // Only a name that passes the test gets a derived O0 path; for any other name the caller gets
    // nothing and must refuse.
    if (!namesAnL0File(l0Path))
        return std::nullopt;
    return resolvePath(oPathOfLevelFile(l0Path));
}

namespace {

ElevationGrid readPair(const QString &l0, const QString &o0, const Progress &progress)
{
    const int32_t side = level0Side();
    // The read comes before the debug lines, so a read that throws writes none of them.
    ElevationGrid grid = readPairElevations(l0, o0, side, progress);
    DebugWrite(QStringLiteral("Opened L&O Files..."));
    DebugWrite(QStringLiteral("EMapWidth is %1").arg(side));
    DebugWrite(QStringLiteral("Redimed L0ElvArr, 1 to %1 (x2)").arg(side));
    DebugWrite(QStringLiteral("Loaded L&O Files..."));
    DebugWrite(QStringLiteral("Closed L&O Files..."));
    return grid;
}

} // namespace

std::optional<ElevationGrid> loadLevel0File(int16_t type, const QString &path, const Progress &progress)
{
    try {
        // Type 2 needs no companion file and is read directly at the theater's side.
        if (type == 2)
            return readElvGrid(path, level0Side(), progress);
        if (type == 1) {
            const std::optional<QString> o0 = o0PathOf(path);
            // An empty path is checked when the name has no ".l0"; *o0 is used only when the check
            // returns no problem.
            const QString problem = theaterFileProblem(o0.value_or(QString()), QStringLiteral(".O0 File not found"));
            if (problem.isEmpty())
                return readPair(path, *o0, progress);
            dialogs().messageBox(problem, MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Error..."));
            return std::nullopt;
        }
        // Any type other than 1 or 2 falls through to this message.
        dialogs().messageBox(QStringLiteral("Not a valid extension."), MsgButtons::OK, MsgIcon::None,
                             QStringLiteral("Error!"));
    } catch (const PairSizeError &) {
        // A pair whose size does not fit the theater gets its own message rather than the generic
        // file-access one.
        dialogs().messageBox(QStringLiteral("The size of L0 file doesn't appear to be valid for this theater"),
                             MsgButtons::OK, MsgIcon::None, QStringLiteral("Error!"));
    } catch (const FileError &error) {
        showFileAccessError(error.message());
    }
    // Every way that did not return a grid, including each caught error, ends here with nothing.
    return std::nullopt;
}

Level0Work::Level0Work()
{
    const Forms &f = forms();
    // The null checks let the work run without either window.
    if (f.FrmKVMain)
        f.FrmKVMain->setEnabled(false);
    if (f.FrmKVMap)
        f.FrmKVMap->Busy = -1;
    // barProgress also shows PB3 at 0 of 100, so the bar is visible from here on.
    m_progress = barProgress();
}

Level0Work::~Level0Work()
{
    const Forms &f = forms();
    // The bar is hidden before the windows come back, on every way out, including a throw.
    endBar();
    if (f.FrmKVMain)
        f.FrmKVMain->setEnabled(true);
    if (f.FrmKVMap)
        f.FrmKVMap->Busy = 0;
}

} // namespace kv

namespace modFileManip {

namespace {

// A new pair after the size question's Yes, or the rewrite of the pair.
void savePair(const QString &l0, const QString &o0, const kv::Progress &progress)
{
    kv::ProgramState &s = kv::state();
    const int32_t side = 4 * s.MapWidth;
    // If either file of the pair is missing, a fresh pair is built from the grid instead of
    // rewriting heights.
    if (!QFileInfo(l0).isFile() || !QFileInfo(o0).isFile()) {
        kv::writeNewPairFromGrid(l0, o0, s.L0ElvArr, side, progress);
        return;
    }
    try {
        kv::rewritePairElevations(l0, o0, s.L0ElvArr, side, progress);
    } catch (const kv::PairSizeError &) {
        const kv::MsgAnswer answer = kv::dialogs().messageBox(
            QStringLiteral("The size of L0 file doesn't appear to be valid for this theater. Do you want to "
                           "overwite this file (all other terrain values will be overwritten)? "),
            kv::MsgButtons::YesNo, kv::MsgIcon::None, QStringLiteral("Error!"));
        // Any answer but Yes leaves both files as they were and marks the save as not done.
        if (answer != kv::MsgAnswer::Yes) {
            s.L0SaveOk = 0;
            return;
        }
        kv::writeNewPairFromGrid(l0, o0, s.L0ElvArr, side, progress);
    }
}

} // namespace

void SaveL0File(int16_t type, const QString &path)
{
    kv::ProgramState &s = kv::state();
    // Held until the function ends, so the windows are restored even when a writer throws.
    const kv::Level0Work work;
    const QString file = path.isEmpty() ? s.L0FilePath : path;
    // An empty path also takes the loaded file's type; an explicit path keeps the caller's type.
    if (path.isEmpty())
        type = s.L0FileType;

    if (type == 2) {
        kv::writeElvGrid(file, s.L0ElvArr, 4 * s.MapWidth);
    } else if (type == 1) {
        if (const std::optional<QString> o0 = kv::o0PathOf(file)) {
            savePair(file, *o0, work.progress());
        } else {
            // A name without ".l0" is refused before anything is written.
            s.L0SaveOk = 0;
            kv::showErrorBox(QStringLiteral("\"%1\" does not end in \".l0\".\r\nChoose a name ending in \".l0\": the "
                                            "offset file is saved beside it with \".o0\" in its place.")
                                 .arg(QDir::toNativeSeparators(file)));
        }
    } else {
        s.L0SaveOk = 0;
    }

    // Save-as mode is left and the save button redrawn after a save or a refusal alike.
    if (FrmKVMain *main = kv::forms().FrmKVMain) {
        main->SaveAsMode = 0;
        main->RedrawSaveButton();
    }
}

} // namespace modFileManip
