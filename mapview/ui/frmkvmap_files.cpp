// The map window's file commands: saving the L2/O2 pair, exporting and
// importing tile blocks, exporting features.
#include "mapview/ui/frmkvmap.h"
#include "mapview/ui/frmkvmap_p.h"

#include "core/stddialog.h"
#include "core/ui/errorbox.h"
#include "core/ui/forms.h"
#include "editor/ui/frmkvmain.h"
#include "editor/ui/progressbar.h"
#include "mapview/featureexport.h"
#include "mapview/postmapwriter.h"
#include "mapview/tileblockfile.h"
#include "mapview/ui/frmkvtheaterpreview.h"
#include "platform/dialogs.h"
#include "platform/fileerror.h"
#include "platform/paths.h"

#include <QCoreApplication>
#include <functional>
#include <new>
#include <optional>

using namespace kv::mapwindow;

namespace {

// The import dialog uses this filter too, so both commands offer the same .exp files.
const QString kExportFilter = QStringLiteral("Export Files | *.exp");

// Runs a tile block transfer and hides the bar; a failure is reported.
// True when the transfer went through.
bool runBlockTransfer(const std::function<void()> &transfer)
{
    std::optional<QString> failure;
    try {
        transfer();
    } catch (const kv::FileError &e) {
        failure = e.message();
    } catch (const std::exception &) {
        // Any other standard exception from the transfer is taken to mean that LxArr does not
        // match MapWidth.
        failure = QStringLiteral("The map does not hold MapWidth × MapWidth posts.");
    }
    // The bar is hidden before any error box, on success and failure alike.
    showProgressBar(false);
    if (!failure)
        return true;
    kv::showFileAccessError(*failure);
    return false;
}

} // namespace

// Returns true when the pair was written; on failure the message is shown and false returned. An
// empty name means writing over the loaded pair; any other name is the L2 path chosen for save-as.
bool FrmKVMap::SaveTheater(const QString &name)
{
    kv::ProgramState &s = kv::state();
    FrmKVMain *m = mainWindow();
    startProgress();
    // While Busy is nonzero the map's mouse handlers do nothing, and the main window is disabled,
    // so no edit or command can change LxArr during the write.
    Busy = -1;
    if (m)
        m->setEnabled(false);

    QString failure;
    try {
        // No target means there is nothing to save to: either no pair is loaded (empty name) or
        // the chosen name cannot give a separate O2 name.
        const std::optional<kv::PostMapPaths> target = kv::saveTheaterTarget(name, s.LFilename, s.OFilename);
        if (!target) {
            if (name.isEmpty())
                throw kv::FileError(QStringLiteral("No L2 and O2 file pair is loaded to save to."));
            throw kv::FileError(QStringLiteral("\"%1\": the L2 file must be saved under a name ending in \".L2\", "
                                               "so that its O2 file gets a name of its own.")
                                    .arg(name));
        }
        // The load found the files without regard to letter case; the save
        // writes over those very files, never beside them. A name chosen in
        // the save dialog is taken as it is: a file whose name differs only
        // in case is another file, which the dialog did not ask to replace.
        const bool loadedPair = name.isEmpty();
        kv::savePostMap(loadedPair ? kv::resolvePath(target->L) : target->L,
                        loadedPair ? kv::resolvePath(target->O) : target->O, s.MapWidth, s.LxArr, kv::barProgress());
    } catch (const kv::FileError &e) {
        failure = e.message();
    } catch (const std::bad_alloc &) {
        failure = QStringLiteral("Not enough memory to build the L2 and O2 files.");
    }

    // The bar, the busy flag and the main window are restored on every path, before any error box
    // appears.
    showProgressBar(false);
    Busy = 0;
    if (m) {
        m->setEnabled(true);
        // Save-as mode ends and the save button is redrawn whether or not the save succeeded.
        m->SaveAsMode = 0;
        m->RedrawSaveButton();
    }
    if (!failure.isEmpty()) {
        kv::showFileAccessError(failure);
        return false;
    }
    return true;
}

// The corners come from two mouse picks and may be in any order.
void FrmKVMap::ExportTiles(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    kv::FileDialogOptions options;
    options.title = QStringLiteral("Save Export file as...");
    options.filter = kExportFilter;
    options.overwritePrompt = true;
    const std::optional<kv::FileChoice> choice = kv::dialogs().saveFile(options);
    // A cancelled dialog hides the bar and writes nothing.
    if (!choice || choice->path.isEmpty()) {
        showProgressBar(false);
        return;
    }

    kv::ProgramState &s = kv::state();
    // The corners are first ordered, then clipped to the map; no region comes back when the
    // rectangle does not overlap the map at all.
    const std::optional<kv::TileRegion> region = kv::clipRegionToMap(kv::normalisedRegion(x1, y1, x2, y2), s.MapWidth);
    if (!region) {
        kv::dialogs().messageBox(QStringLiteral("The selected region lies outside the map: nothing was exported."),
                                 kv::MsgButtons::OK, kv::MsgIcon::Information, QStringLiteral("Info..."));
        return;
    }
    // The bar starts only after the dialog and the region check have passed, so neither early
    // return leaves it showing.
    startProgress();
    // The result is not needed: runBlockTransfer has already reported any failure and hidden the
    // bar.
    runBlockTransfer([&] {
        const kv::TileBlock block = kv::ExportTileBlock(s.LxArr, s.MapWidth, *region, kv::barProgress());
        // The chosen name as it is: the dialog asked only about that file.
        kv::saveTileBlockFile(choice->path, block);
    });
}

// The block's placement corner is the post (x, y) picked on the map.
void FrmKVMap::ImportTiles(int32_t x, int32_t y)
{
    kv::FileDialogOptions options;
    options.title = QStringLiteral("Open file to import...");
    options.filter = kExportFilter;
    options.fileMustExist = true;
    const std::optional<kv::FileChoice> choice = kv::dialogs().openFile(options);
    if (!choice || choice->path.isEmpty()) {
        showProgressBar(false);
        return;
    }

    kv::ProgramState &s = kv::state();
    int64_t placed = 0;
    // Any file or size error thrown while reading or placing ends the import here, with the bar
    // hidden and the message shown.
    const bool imported = runBlockTransfer([&] {
        // The whole file is checked before any post changes.
        const kv::TileBlock block = kv::readTileBlockFile(kv::resolvePath(choice->path));
        startProgress();
        // ImportTileBlock returns how many posts it wrote, so zero means the block fell wholly off
        // the map.
        placed = kv::ImportTileBlock(s.LxArr, s.MapWidth, block, x, y, kv::barProgress());
    });
    if (!imported)
        return;
    // A block placed wholly beyond the map's edge changes nothing: the map
    // is not marked changed for it.
    if (placed == 0) {
        kv::dialogs().messageBox(QStringLiteral("The block placed there lies outside the map: nothing was imported."),
                                 kv::MsgButtons::OK, kv::MsgIcon::Information, QStringLiteral("Info..."));
        return;
    }
    // The map picture and the theater preview are redrawn from the changed posts, and the L2 file
    // is marked as needing a save.
    RefreshPicArray(Zoom);
    MdlFalcon::ShowLfile(true);
    if (FrmKVMain *m = mainWindow())
        m->L2NeedSave();
}

void FrmKVMap::SubExportTDFs(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // Yes writes one .tdf file for all features; No asks for a folder that gets one file per
    // feature type.
    const kv::MsgAnswer single = kv::dialogs().messageBox(
        QStringLiteral("The tdfs of the selected region will be exported. Do you want a single file for all tdfs "
                       "(otherwise a file for each tdf type will be saved)?"),
        kv::MsgButtons::YesNo, kv::MsgIcon::None, QStringLiteral("TDF Export"));
    QString target;
    if (single == kv::MsgAnswer::Yes) {
        kv::FileDialogOptions options;
        options.title = QStringLiteral("Save Feature File as...");
        options.filter = QStringLiteral("Feature Files|*.tdf");
        options.overwritePrompt = true;
        const std::optional<kv::FileChoice> choice = kv::dialogs().saveFile(options);
        if (!choice || choice->path.isEmpty())
            return;
        target = choice->path;
    } else {
        target = kv::BrowseForFolder(this, QStringLiteral("Save TDF Files..."));
        if (target.isEmpty())
            return;
    }

    FrmKVMain *m = mainWindow();
    startProgress();
    const kv::SettingsRecord &set = kv::state().Settings;
    // The region is searched in all six feature layers of the settings.
    const kv::FeatureLayerSet layers{&set.AirportFeatures, &set.CityFeatures,  &set.CoastFeatures,
                                     &set.LabelFeatures,   &set.RiverFeatures, &set.RoadFeatures};
    const kv::FeatureSelection selection = kv::SelectFeaturesInRegion(layers, x1, y1, x2, y2);
    // The bar goes to half once the selection is made; the write takes the rest.
    if (m)
        m->SetPB3(50);
    if (selection.empty()) {
        kv::dialogs().messageBox(QStringLiteral("No features where found in the area or none where loaded..."),
                                 kv::MsgButtons::OK, kv::MsgIcon::Information, QStringLiteral("Info..."));
        showProgressBar(false);
        return;
    }
    // Only file errors are caught here; on success and on failure alike the bar is hidden.
    try {
        if (single == kv::MsgAnswer::Yes)
            kv::SaveTDFSingleFile(target, selection);
        else
            kv::SaveTDFKindFiles(target, selection);
    } catch (const kv::FileError &e) {
        showProgressBar(false);
        kv::showFileAccessError(e.message());
        return;
    }
    showProgressBar(false);
}
