/*
 * Builds a MEA, TC or TM side file from the L2 map in memory and writes it to the name the user
 * picks. makeSideFile asks for the name, starts the bar over the chosen file's range, builds the
 * bytes with a step function that moves the bar, and saves them in one atomic write. The bar is
 * ended after success and after each caught error.
 */
#include "editor/ui/sidefilecommands.h"

#include "core/programstate.h"
#include "core/ui/errorbox.h"
#include "editor/sidefiles.h"
#include "editor/ui/progressbar.h"
#include "platform/dialogs.h"
#include "platform/fileerror.h"
#include "platform/savefile.h"

namespace kv {

namespace {

QString filterOf(SideFile file)
{
    switch (file) {
    case SideFile::Mea: return QStringLiteral("MEA Files | *.mea");
    case SideFile::Tc: return QStringLiteral("tc Files | *.tc");
    // Tm leaves the switch for the final return, which also serves any value outside the three.
    case SideFile::Tm: break;
    }
    return QStringLiteral("tm Files | *.tm");
}

int32_t rangeOf(SideFile file, const ProgramState &s)
{
    switch (file) {
    case SideFile::Mea: return meaProgressRange();
    case SideFile::Tc: return tcProgressRange(s.LxArr);
    case SideFile::Tm: break;
    }
    return tmProgressRange(s.MapWidth);
}

QByteArray build(SideFile file, const ProgramState &s)
{
    const SideFileStep step = [](int32_t value) { stepBar(value); };
    switch (file) {
    case SideFile::Mea: return MeaFileBytes(s.LxArr, s.MapWidth, step);
    case SideFile::Tc: return TcFileBytes(s.LxArr, s.MapWidth, s.TileIndex, step);
    case SideFile::Tm: break;
    }
    return TmFileBytes(s.LxArr, s.MapWidth, step);
}

} // namespace

void makeSideFile(SideFile file)
{
    FileDialogOptions options;
    options.filter = filterOf(file);
    options.overwritePrompt = true;
    // The file is made here: a new name is as good as an old one.
    options.fileMustExist = false;
    const std::optional<FileChoice> choice = dialogs().saveFile(options);
    if (!choice || choice->path.isEmpty())
        return;

    const ProgramState &s = state();
    startBar(0, rangeOf(file, s));
    try {
        // The build runs inside the try, so a refusal thrown while building is caught as well as a
        // failed write.
        saveFileAtomically(choice->path, build(file, s));
    } catch (const SideFileRefusal &refused) {
        endBar();
        showErrorBox(refused.message(choice->path));
        return;
    } catch (const FileError &error) {
        endBar();
        showFileAccessError(error.message());
        return;
    }
    endBar();
}

} // namespace kv
