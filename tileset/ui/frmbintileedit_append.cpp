// The commands of the tile-set editor that bring new textures in (Append
// Set, Append/Replace Tile) and the opener of the tile details window.
#include "core/numtext.h"
#include "core/programstate.h"
#include "core/texturebin.h"
#include "core/tileindex.h"
#include "platform/dialogs.h"
#include "tileset/renumber.h"
#include "tileset/tiletextures.h"
#include "tileset/ui/frmbintiledet.h"
#include "tileset/ui/frmbintileedit.h"

#include <FreeImage.h>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

namespace {

const QString kTexturesTip = QStringLiteral(
    "*PCX files will be added in Texture.zip (including M, L and T tiles), BUT NO DDS FILES WILL BE PRODUCED (if "
    "you provide one, it will be copied to DDS Folder, otherwise a BMP file will created.. You'll have to convert "
    "it)!!!");
const QString kDdsFilter = QStringLiteral("DDS File (*.dds)|*.dds");

// The window's one file dialog: Append/Replace Tile shows the title that
// Append Set left.
kv::FileDialogOptions &CommonDialog1()
{
    static kv::FileDialogOptions options;
    return options;
}

// Lets queued paint and timer events run, so the new width of PB5 shows during a loop. User input
// and socket notifications stay queued, so a click cannot reach the window in the middle of a
// command.
void letPaintsRun()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
}

// An OK box with an optional details part. Every stop message of the two append commands goes
// through it.
void message(const QString &text, const QString &title, const QString &details = QString())
{
    kv::dialogs().messageBoxWithDetails(text, details, kv::MsgButtons::OK, kv::MsgIcon::None, title);
}

// The picture library's own test of a DDS file name: the text after the
// last "." must be one of its DDS extensions, letter case counting.
bool hasDdsExtension(const QString &path)
{
    // A name without any dot is refused before the library is asked.
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    // A comma ends both the library's comma-separated list and the tested extension, so the
    // extension must end where a list entry ends.
    const QString list = QString::fromLatin1(FreeImage_GetFIFExtensionList(FIF_DDS)) + QLatin1Char(',');
    return list.contains(path.mid(dot + 1) + QLatin1Char(','));
}

// The hourglass while the textures are made.
struct BusyCursor {
    // setOverrideCursor stacks, and the destructor pops it on every return path, including the
    // catch branches of Append Set.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

// Every check that can refuse the pictures, before anything is copied.
void checkPictures(const std::vector<kv::ChosenPicture> &pictures)
{
    // The compressor is checked first, then each picture in the order chosen. The first failure
    // throws and ends the checks.
    kv::TileTextureBatch::checkCompressor();
    for (const kv::ChosenPicture &picture : pictures)
        kv::TileTextureBatch::checkPicture(picture);
}

kv::TileTextureBatch newBatch()
{
    const kv::ProgramState &s = kv::state();
    // Each batch reads the DDS and work folders and the M and L tile settings from the shared
    // program state at the moment it is built.
    return kv::TileTextureBatch(s.DDSFolder, s.WorkFolder, s.Settings.M_Tile, s.Settings.L_Tile);
}

} // namespace

void FrmBINTileEdit::cmdAppendSet_MouseMove()
{
    // ToolTips is one object for both append buttons, so each move over a button sets the colours
    // and the text again.
    ToolTips.setBackColor(0x00A1F7FF);
    ToolTips.setForeColor(0);
    ToolTips.setToolText(cmdAppendSet, kTexturesTip);
}

void FrmBINTileEdit::cmdAppendTile_MouseMove()
{
    ToolTips.setBackColor(0x00A1F7FF);
    ToolTips.setForeColor(0);
    ToolTips.setToolText(cmdAppendTile, kTexturesTip);
}

void FrmBINTileEdit::cmdAppendSet_Click()
{
    kv::ProgramState &s = kv::state();
    // Returns before the guard while another command is still running, for example one waiting in
    // a message box.
    if (CommandRunning())
        return;
    CommandGuard guard(this);
    // Nonzero: the new set goes after the selected one. Zero: it takes the selected set's place,
    // and that set and all after it move down by one.
    const bool after = s.Settings.Def_Insert_After != 0;
    // Every early end goes through stopped: an optional message, then the lists rebuilt on the
    // unchanged selection. The guard still re-enables the window on return.
    const auto stopped = [&](const QString &text, const QString &title, const QString &details = QString()) {
        if (!text.isEmpty())
            message(text, title, details);
        RefreshLists(SelSet, SelTile);
    };
    // The question is skipped when appending after the last set, because no set changes number.
    // With 5 sets, SelSet 5 and after on, place is 6 and sets 1 to 5 keep their numbers.
    if (s.Settings.Auto_L2 == 0 && !(SelSet == s.BinData.NumSets() && after) && !AskAutoCorrect(1))
        return stopped({}, {});
    // PB5 runs from 0 to 25 while the textures are made, jumps to 50 after the insert, goes from
    // 50 to 75 for the index and from 75 to 100 for the post walk.
    PBRange = 100;
    PBMin = 0;
    SetPB5(0);
    PB5->show();
    // The set type is taken from the combo before the file dialog opens.
    const uint8_t type = uint8_t(kv::TerrainTypeFromIndex(ComboSetType->currentIndex()));

    kv::FileDialogOptions &dialog = CommonDialog1();
    dialog.filter = kDdsFilter;
    dialog.title = QStringLiteral("Select ONLY normal tiles. Night tiles (if any) will be copied automatically.");
    dialog.fileMustExist = true;
    const std::optional<kv::FileChoices> chosen = kv::dialogs().openFiles(dialog);
    // Cancel and an empty choice both end the command without a message.
    if (!chosen || chosen->paths.isEmpty())
        return stopped({}, {});
    const qsizetype n = chosen->paths.size();
    if (n > kv::kTilesPerSet)
        return stopped(QStringLiteral("The maximum munber of tiles in a new set is 16. You selected %1 pictures to be imported.").arg(n),
                       QStringLiteral("Error"));
    std::vector<kv::ChosenPicture> pictures;
    for (const QString &path : chosen->paths) {
        // The picture is pushed first so the message can use its FileName. One non-DDS name stops
        // the whole command before any texture is made.
        pictures.push_back(kv::chosenPicture(path));
        if (!hasDdsExtension(path))
            return stopped(QStringLiteral("The image %1 you tried to load doesn't seem to be a valid image").arg(pictures.back().FileName),
                           QStringLiteral("Error"));
    }

    BusyCursor busy;
    kv::TileSet newSet;
    newSet.SetType = type;
    // A TileTextureError or FileError stops the command before the set is inserted, so BinData is
    // left unchanged and finish is never called.
    try {
        checkPictures(pictures);
        kv::TileTextureBatch batch = newBatch();
        batch.begin();
        // t counts from 1, so the bar after tile t reads t*25/n, rounded half to even. With n = 3
        // it reads 8, 17, 25.
        for (qsizetype t = 1; t <= n; ++t) {
            const QString name = batch.MakeTileTextures(pictures[size_t(t - 1)]);
            kv::TileRecord tile;
            tile.Name = kv::FixedTileName(kv::PcxFileName(name).toUpper());
            newSet.Tiles.push_back(tile);
            SetPB5(int32_t(kv::roundHalfEven(double(t) * 25 / double(n))));
            letPaintsRun();
        }
        batch.finish();
    } catch (const kv::TileTextureError &e) {
        return stopped(e.message(), e.title());
    } catch (const kv::FileError &e) {
        return stopped(e.message(), QStringLiteral("Kelvane"), e.details());
    }

    // Without a set left the new one is the first.
    const int32_t place = SelSet < 1 ? 1 : after ? SelSet + 1 : SelSet;
    s.BinData.NumTiles += int32_t(n);
    // Sets are numbered from 1 but stored from index 0, hence place - 1. NumTiles on the line
    // above is kept in step by hand.
    s.BinData.TileSets.insert(s.BinData.TileSets.begin() + (place - 1), std::move(newSet));
    SelTile = 0;
    SelSet = place;
    SetPB5(50);
    letPaintsRun();
    // The index is built anew because every set at or after place now has a number one higher.
    RebuildTileIndex(50, 75);
    // With Auto_L2 off no post is walked, and changed stays false.
    const bool changed = s.Settings.Auto_L2 != 0 && WalkPosts(kv::RenumberRule::append(place), 75, 100);
    FinishRenumbering(changed, SelSet, SelTile);
}

void FrmBINTileEdit::cmdAppendTile_Click()
{
    kv::ProgramState &s = kv::state();
    if (CommandRunning() || SelTile == -1 || SelSet < 1 || SelSet > s.BinData.NumSets())
        return;
    CommandGuard guard(this);
    const auto stopped = [&](const QString &text, const QString &title, const QString &details = QString()) {
        if (!text.isEmpty())
            message(text, title, details);
        RefreshLists(SelSet, SelTile);
    };
    // Recomputed at each call because appendTileSlot can change SelTile. Set 2, tile 5 gives 16 +
    // 5 = 21.
    const auto slot = [&] { return int64_t(SelSet - 1) * kv::kTilesPerSet + SelTile; };
    const kv::TileIndexEntry *selected = kv::findEntry(s.TileIndex, slot());
    // Replace when the selected slot already holds a non-empty entry. Otherwise a new tile is
    // added to the set.
    const bool replace = selected && !selected->isEmpty();

    kv::FileDialogOptions &dialog = CommonDialog1();
    dialog.filter = kDdsFilter;
    dialog.fileMustExist = true;
    const std::optional<kv::FileChoice> chosen = kv::dialogs().openFile(dialog);
    if (!chosen)
        return stopped({}, {});
    // SelTile moves to the returned slot before the file checks, so even a refused file leaves the
    // lists refreshed on that slot.
    SelTile = kv::appendTileSlot(s.TileIndex, SelSet, SelTile);
    const kv::ChosenPicture picture = kv::chosenPicture(chosen->path);
    // Any letter case of "dds" passes this test. The library test after it matches the extension
    // against its list with letter case counting.
    if (chosen->path.right(3).toUpper() != QLatin1String("DDS"))
        return stopped(QStringLiteral("Invalid extension for pcx or dds image"), QStringLiteral("Kelvane"));
    if (!hasDdsExtension(chosen->path))
        return stopped(QStringLiteral("The image %1 you tried to load doesn't seem to be a valid image").arg(picture.FileName),
                       QStringLiteral("Error"));

    QString name;
    try {
        checkPictures({picture});
        kv::TileTextureBatch batch = newBatch();
        batch.begin();
        name = batch.MakeTileTextures(picture);
        batch.finish();
    } catch (const kv::TileTextureError &e) {
        return stopped(e.message(), e.title());
    } catch (const kv::FileError &e) {
        return stopped(e.message(), QStringLiteral("Kelvane"), e.details());
    }

    const QString upper = name.toUpper();
    kv::TileSet &set = s.BinData.set(SelSet);
    // The slot's index entry is filled in place rather than rebuilt. at throws if the slot lies
    // beyond the index.
    kv::TileIndexEntry &entry = s.TileIndex.at(size_t(slot()));
    entry.Name = kv::PcxFileName(upper);
    entry.DayDds = upper;
    entry.NightDds = kv::tileTextureNames(picture.FileName).FullNight;
    entry.SetType = set.SetType;
    entry.UseCount = 0;
    entry.DdsFound = 1;
    // A replace keeps NumTiles and the tile count. A new tile adds one record, and the at below
    // needs SelTile inside the grown list.
    if (!replace) {
        s.BinData.NumTiles += 1;
        set.Tiles.emplace_back();
    }
    set.Tiles.at(size_t(SelTile)).Name = kv::FixedTileName(upper);
    // No number moved: the use is counted again, the lists rebuilt and
    // texture.bin marked changed.
    FinishRenumbering(false, SelSet, SelTile);
}

void FrmBINTileEdit::cmdEditTile_Click()
{
    const kv::ProgramState &s = kv::state();
    // Editing runs without CommandGuard. It needs a set in range and a tile that exists in it.
    if (CommandRunning() || SelSet < 1 || SelSet > s.BinData.NumSets() || SelTile < 0
        || SelTile >= s.BinData.set(SelSet).TileCount())
        return;
    FrmBINTileDet *details = FrmBINTileDet::open(SelSet, SelTile, this);
    // The lambda uses the set and tile the details window reports, not SelSet and SelTile, which
    // may have changed by the time it runs. Only a reported change marks texture.bin unsaved.
    connect(details, &FrmBINTileDet::tileStored, this, [this](int32_t set, int16_t tile, bool changed) {
        const kv::TileRecord &record = kv::state().BinData.set(set).Tiles.at(size_t(tile));
        lblAreasPaths->setText(QStringLiteral("%1 Areas and %2 Paths").arg(record.NumAreas()).arg(record.NumPaths()));
        RefreshLists(set, tile);
        if (changed)
            NeedSave();
    });
}
