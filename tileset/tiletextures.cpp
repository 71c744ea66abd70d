/*
 * Turns chosen pictures into the six textures of a tile and puts them into the DDS folder
 * together. A batch is used in order: begin cuts the compressor's job list to a single entry,
 * MakeTileTextures stages each picture's files in the work folder (copies of the full-size day and
 * night DDS, and TGA sources with a compressor job for each scaled or made picture), and finish
 * runs the compressor, checks each made texture's size and commits every staged file. The
 * destructor removes every work file the batch recorded, whether or not it finished.
 */
#include "tileset/tiletextures.h"
#include "core/mdl7zip.h"
#include "core/programstate.h"
#include "mapview/texturecache.h"
#include "platform/paths.h"
#include "platform/readfile.h"
#include "platform/savefile.h"

#include <FreeImage.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <optional>

namespace kv {

namespace {

using Bitmap = std::unique_ptr<FIBITMAP, decltype(&FreeImage_Unload)>;
using Memory = std::unique_ptr<FIMEMORY, decltype(&FreeImage_CloseMemory)>;

Bitmap bitmap(FIBITMAP *dib)
{
    // A null pointer gives an empty holder, for which FreeImage_Unload is never called.
    return Bitmap(dib, &FreeImage_Unload);
}

// A DDS picture decoded, or null when it cannot be.
Bitmap decodeDds(const QByteArray &bytes)
{
    // Bytes that fail the holding check are not handed to FreeImage at all.
    if (!ddsHoldsItsPicture(bytes))
        return bitmap(nullptr);
    // FreeImage only reads from the buffer; it wants it writable in type.
    Memory memory(FreeImage_OpenMemory(reinterpret_cast<BYTE *>(const_cast<char *>(bytes.constData())),
                                       DWORD(bytes.size())),
                  &FreeImage_CloseMemory);
    if (!memory)
        return bitmap(nullptr);
    return bitmap(FreeImage_LoadFromMemory(FIF_DDS, memory.get(), 0));
}

QSize sizeOf(FIBITMAP *dib)
{
    return QSize(int(FreeImage_GetWidth(dib)), int(FreeImage_GetHeight(dib)));
}

QString invalidImage(const QString &fileName)
{
    return QStringLiteral("The image %1 you tried to load doesn't seem to be a valid image").arg(fileName);
}

// The whole DDS picture decoded, or a refusal naming fileName.
Bitmap decodePicture(const QByteArray &bytes, const QString &fileName)
{
    Bitmap dib = decodeDds(bytes);
    // A picture with no pixels is refused like one that does not decode.
    if (!dib || FreeImage_GetWidth(dib.get()) == 0 || FreeImage_GetHeight(dib.get()) == 0)
        throw TileTextureError(invalidImage(fileName), QStringLiteral("Error"));
    return dib;
}

QByteArray encodeTga(FIBITMAP *dib, const QString &name)
{
    Bitmap converted = bitmap(nullptr);
    const unsigned bpp = FreeImage_GetBPP(dib);
    // Only plain bitmaps of 8, 24 or 32 bits go in as they are; any other type or depth is
    // converted to 24 bits first, and converted owns that copy until the end.
    if (FreeImage_GetImageType(dib) != FIT_BITMAP || (bpp != 24 && bpp != 32 && bpp != 8)) {
        converted = bitmap(FreeImage_ConvertTo24Bits(dib));
        dib = converted.get();
    }
    Memory memory(FreeImage_OpenMemory(), &FreeImage_CloseMemory);
    // A failed conversion leaves dib null, which is refused here as well.
    if (!dib || !memory || !FreeImage_SaveToMemory(FIF_TARGA, dib, memory.get(), 0))
        throw FileError(QStringLiteral("Cannot make the work file \"%1\": the picture cannot be stored as TGA").arg(name));
    BYTE *data = nullptr;
    DWORD size = 0;
    FreeImage_AcquireMemory(memory.get(), &data, &size);
    // The bytes are copied out of the memory stream before it is closed when memory goes out of
    // scope.
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// A picture is left at its size when its width or height already is the
// side (or the side is 0 or less); otherwise it is scaled to side × side.
Bitmap scaledCopy(FIBITMAP *dib, int side)
{
    const QSize size = sizeOf(dib);
    if (side <= 0 || size.width() == side || size.height() == side)
        return bitmap(FreeImage_Clone(dib));
    return bitmap(FreeImage_Rescale(dib, side, side, FILTER_BICUBIC));
}

// The night partner of a picture, found without regard to letter case.
std::optional<QString> nightPartner(const ChosenPicture &picture)
{
    // The last four characters, the extension, are dropped: "grass.dds" looks for "grassN.dds" in
    // the same folder.
    const QString base = picture.FileName.left(picture.FileName.size() - 4);
    const QString path = resolvePath(picture.Folder + base + QStringLiteral("N.dds"));
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    return path;
}

bool isLatin1(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

} // namespace

TileTextureNames tileTextureNames(const QString &fileName)
{
    const QString base = fileName.left(fileName.size() - 4);
    const QString extension = fileName.right(4);
    TileTextureNames names;
    // The stem always starts with "H", and a name that already does keeps it: "grass.dds" gives
    // Hgrass.dds, HgrassN.dds, Mgrass.dds, LgrassN.dds and so on, while "Hill.dds" gives the stem
    // Hill and Mill.dds. Only FullDay keeps the picture's own extension.
    names.Stem = fileName.startsWith(QLatin1Char('H')) ? base : QStringLiteral("H") + base;
    const QString s = names.Stem.mid(1);
    names.FullDay = names.Stem + extension;
    names.FullNight = names.Stem + QStringLiteral("N.dds");
    names.MediumDay = QStringLiteral("M") + s + QStringLiteral(".dds");
    names.LowDay = QStringLiteral("L") + s + QStringLiteral(".dds");
    names.MediumNight = QStringLiteral("M") + s + QStringLiteral("N.dds");
    names.LowNight = QStringLiteral("L") + s + QStringLiteral("N.dds");
    return names;
}

ChosenPicture chosenPicture(const QString &path)
{
    const QFileInfo info(path);
    // The folder ends in a separator, so Folder + FileName is the full path.
    return {withTrailingSeparator(info.absolutePath()), info.fileName()};
}

int16_t appendTileSlot(const TileIndex &index, int32_t set, int16_t selTile)
{
    const auto empty = [&](int tile) {
        const TileIndexEntry *entry = findEntry(index, int64_t(set - 1) * kTilesPerSet + tile);
        return !entry || entry->isEmpty();
    };
    int16_t slot = selTile;
    // A held selected slot is returned as it is.
    if (!empty(slot))
        return slot;
    // Otherwise the slot goes down to the first of the empty run below it: with slots 0 and 1 held
    // and selTile 5 empty, the result is 2.
    while (slot > 0 && empty(slot - 1))
        --slot;
    return slot;
}

TileTextureBatch::TileTextureBatch(const QString &ddsFolder, const QString &workFolder, int mediumSide, int lowSide)
    : m_ddsFolder(ddsFolder), m_workFolder(workFolder), m_mediumSide(mediumSide), m_lowSide(lowSide)
{
}

TileTextureBatch::~TileTextureBatch()
{
    // Every recorded work file is removed, TGA sources and compressor outputs alike, also after a
    // failure.
    for (const QString &path : std::as_const(m_workFiles))
        QFile::remove(path);
}

void TileTextureBatch::checkCompressor()
{
    const QString missing = mdl7Zip::NvCompressMissing();
    if (!missing.isEmpty())
        throw TileTextureError(missing, QStringLiteral("Kelvane"));
}

void TileTextureBatch::checkPicture(const ChosenPicture &picture)
{
    const QString stem = tileTextureNames(picture.FileName).Stem;
    // The stem with its "H" is measured, and every character must be Latin-1. Both pictures are
    // decoded here only so that a bad one is refused before anything is staged.
    if (stem.size() > kMaxTileStem || !isLatin1(stem))
        throw TileTextureError(QStringLiteral("The name %1 cannot be used for a tile: at most 16 characters "
                                              "before the extension, \"H\" included.")
                                   .arg(picture.FileName),
                               QStringLiteral("Error"));
    decodePicture(readWholeFile(picture.Folder + picture.FileName), picture.FileName);
    if (const auto night = nightPartner(picture))
        decodePicture(readWholeFile(*night), QFileInfo(*night).fileName());
}

void TileTextureBatch::begin()
{
    // Only the first entry of the job list stays; this batch's jobs follow it.
    state().DdsJobList.resize(1);
}

QString TileTextureBatch::workPath(const QString &name)
{
    const QString path = joinPath(m_workFolder, name);
    // Each path is recorded once, so the destructor removes it once however often it is staged.
    if (!m_workFiles.contains(path))
        m_workFiles.append(path);
    return path;
}

void TileTextureBatch::stageCopy(const QString &source, const QString &name)
{
    const QString path = workPath(name);
    saveFileAtomically(path, readWholeFile(source));
    // A copy has an empty size, so finish does not decode it.
    m_staged.push_back({path, name, {}});
}

void TileTextureBatch::stageJob(const QString &tgaName, const QByteArray &tga, QSize size, const QString &ddsName)
{
    const QString source = workPath(tgaName);
    saveFileAtomically(source, tga);
    const QString target = workPath(ddsName);
    // The job turns the TGA source into the DDS target; the recorded size is what finish expects
    // that DDS to have.
    state().DdsJobList.push_back({source, target});
    m_staged.push_back({target, ddsName, size});
}

QString TileTextureBatch::MakeTileTextures(const ChosenPicture &picture)
{
    QDir().mkpath(m_workFolder);
    const TileTextureNames names = tileTextureNames(picture.FileName);
    const QString s = names.Stem.mid(1);
    const auto tgaName = [](const QString &dds) { return dds.left(dds.size() - 4) + QStringLiteral(".tga"); };
    const auto queueScaled = [&](FIBITMAP *dib, int side, const QString &ddsName) {
        const Bitmap scaled = scaledCopy(dib, side);
        if (!scaled)
            throw FileError(QStringLiteral("Cannot scale \"%1\" to %2 pixels").arg(picture.FileName).arg(side));
        stageJob(tgaName(ddsName), encodeTga(scaled.get(), ddsName), sizeOf(scaled.get()), ddsName);
    };

    const QByteArray day = readWholeFile(picture.Folder + picture.FileName);
    // The day file is copied as it is; the decoded picture only feeds the medium and low versions.
    stageCopy(picture.Folder + picture.FileName, names.FullDay);
    const Bitmap dayPicture = decodePicture(day, picture.FileName);
    const int w = int(FreeImage_GetWidth(dayPicture.get()));
    queueScaled(dayPicture.get(), m_mediumSide, names.MediumDay);
    queueScaled(dayPicture.get(), m_lowSide, names.LowDay);

    Bitmap nightPicture = bitmap(nullptr);
    if (const auto night = nightPartner(picture)) {
        stageCopy(*night, names.FullNight);
        nightPicture = decodePicture(readWholeFile(*night), QFileInfo(*night).fileName());
    } else {
        // A square of the day picture's width, whatever its height.
        RGBQUAD black{0, 0, 0, 0};
        // Without a partner the night picture is a black 24-bit square of w × w, written as TGA
        // and compressed like the scaled ones.
        nightPicture = bitmap(FreeImage_AllocateEx(w, w, 24, &black, 0, nullptr, 0, 0, 0));
        if (!nightPicture)
            throw FileError(QStringLiteral("Cannot make the night picture of \"%1\"").arg(picture.FileName));
        stageJob(tgaName(names.FullNight), encodeTga(nightPicture.get(), names.FullNight), QSize(w, w),
                 names.FullNight);
    }
    queueScaled(nightPicture.get(), m_mediumSide, names.MediumNight);
    queueScaled(nightPicture.get(), m_lowSide, names.LowNight);
    // The name under which the full-size day texture goes in.
    return names.FullDay;
}

void TileTextureBatch::finish()
{
    RunnerReport report;
    mdl7Zip::RunNvCompress(&report);
    // No file is checked or moved when the compressor run fails.
    if (!report.ok())
        throw FileError(report.ErrorText, report.ErrorDetails);
    for (const Staged &file : m_staged) {
        // Copies were never compressed, so only job outputs are decoded and compared with their
        // expected size.
        if (file.Size.isEmpty())
            continue;
        const Bitmap made = decodeDds(readWholeFile(file.WorkPath));
        if (!made || sizeOf(made.get()) != file.Size)
            throw FileError(QStringLiteral("The texture compressor made \"%1\" %2, not %3 × %4 pixels")
                                .arg(file.Name,
                                     made ? QStringLiteral("%1 × %2 pixels")
                                                .arg(FreeImage_GetWidth(made.get()))
                                                .arg(FreeImage_GetHeight(made.get()))
                                          : QStringLiteral("unreadable"))
                                .arg(file.Size.width())
                                .arg(file.Size.height()));
    }
    // commit runs only after every output has passed, so one bad output moves no file into the DDS
    // folder.
    commit();
}

// Every file goes in over its case-insensitive namesake, all of them
// together: when one cannot, those moved in before it go back. A name made
// twice in one command holds the later file, as it did when each was
// written in turn.
void TileTextureBatch::commit()
{
    QStringList targets;
    std::vector<QString> workPaths;
    for (const Staged &file : m_staged) {
        const QString target = resolvePath(joinPath(m_ddsFolder, file.Name));
        const qsizetype i = targets.indexOf(target);
        if (i >= 0) {
            // A repeated target keeps its first place but takes the later work file.
            workPaths[std::size_t(i)] = file.WorkPath;
        } else {
            targets.append(target);
            workPaths.push_back(file.WorkPath);
        }
    }
    StagedFileSet set;
    for (qsizetype i = 0; i < targets.size(); ++i)
        set.write(set.stage(targets.at(i)), readWholeFile(workPaths[std::size_t(i)]));
    set.commit();
}

} // namespace kv
