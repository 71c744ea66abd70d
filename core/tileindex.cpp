/*
 * Builds and queries the tile index, a flat table from tile numbers to texture names, set type,
 * use count and whether the day texture exists. LoadedTileEntry makes one entry from a tile name.
 * FillSetEntries writes one set's block of entries, and BuildTileIndex runs it over every set into
 * an index from EmptyTileIndex. CompareL2Tiles recounts each entry's uses from a post map and can
 * append a report, made by TileUseReport, of posts whose tile is absent. Name and list-position
 * lookups translate between type codes and what the user sees.
 */
#include "core/tileindex.h"
#include "core/coords.h"
#include "core/texturebin.h"
#include "platform/dialogs.h"
#include "platform/nametext.h"
#include "platform/paths.h"
#include "platform/readfile.h"
#include "platform/savefile.h"

#include <QFileInfo>
#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace kv {

namespace {

const QString kProgramTitle = QStringLiteral("Kelvane");

// Strips a four-character extension such as ".pcx"; a shorter name throws instead of giving a
// negative length.
QString dropExtension(const QString &name)
{
    if (name.size() < 4)
        throw std::invalid_argument(
            QStringLiteral("the tile name \"%1\" is shorter than four characters").arg(name).toStdString());
    return name.left(name.size() - 4);
}

bool textureExists(const QString &ddsFolder, const QString &file)
{
    // With no folder the texture name is looked up as given; otherwise it is joined to the folder
    // first.
    return theaterFileExists(ddsFolder.isEmpty() ? file : joinPath(ddsFolder, file));
}

} // namespace

const TileIndexEntry *findEntry(const TileIndex &index, int64_t tileNumber)
{
    // Tile numbers are 0-based, so a number equal to the size is already outside.
    if (tileNumber < 0 || tileNumber >= int64_t(index.size()))
        return nullptr;
    return &index[std::size_t(tileNumber)];
}

QString TrimTileName(const QString &name)
{
    qsizetype first = 0;
    qsizetype last = name.size();
    // Only space and NUL count as blank, so tabs and other white space at the ends are kept.
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QChar(0); };
    while (first < last && blank(name[first]))
        ++first;
    while (last > first && blank(name[last - 1]))
        --last;
    QString trimmed = name.mid(first, last - first);
    // NUL characters left between other characters become spaces.
    trimmed.replace(QChar(0), QLatin1Char(' '));
    return trimmed;
}

QString DdsFileName(const QString &name, bool night)
{
    // Example: "grass01.pcx" gives "grass01.dds" by day and "grass01N.dds" by night.
    return dropExtension(name) + (night ? QStringLiteral("N.dds") : QStringLiteral(".dds"));
}

QString PcxFileName(const QString &name)
{
    return dropExtension(name) + QStringLiteral(".pcx");
}

TileIndexEntry LoadedTileEntry(const QString &name, uint8_t setType, const QString &ddsFolder)
{
    TileIndexEntry entry;
    entry.Name = TrimTileName(name);
    entry.DayDds = DdsFileName(entry.Name, false);
    entry.NightDds = DdsFileName(entry.Name, true);
    entry.SetType = setType;
    entry.UseCount = 0;
    // DdsFound records the look-up made now; a texture added later is not seen until the entry is
    // filled again.
    entry.DdsFound = textureExists(ddsFolder, entry.DayDds) ? 1 : 0;
    return entry;
}

TileIndex EmptyTileIndex(int32_t numSets)
{
    // Example: 3 sets give 48 empty entries (SetType -1). A negative set count gives an empty
    // index, and the product is taken in 64 bits so that it cannot overflow.
    return TileIndex(std::size_t(std::max<int64_t>(0, int64_t(numSets) * kTilesPerSet)));
}

void FillSetEntries(TileIndex &index, const BinData &bin, int set, const QString &ddsFolder,
                    bool askMissing)
{
    const FolderListingScope listings; // the DDS folder is listed once, not per tile
    const TileSet &tileSet = bin.set(set);
    // A set has numbers for 16 tiles only; more would land in the next set's block.
    const int count = std::min(tileSet.TileCount(), kTilesPerSet);
    for (int t = 1; t <= count; ++t) {
        // Example: tile 3 of set 2 goes to slot 16 + 2 = 18; at() throws if the index holds fewer
        // sets than bin.
        TileIndexEntry &slot = index.at(std::size_t(TileNumber(set, t)));
        slot = LoadedTileEntry(tileSet.tile(t).Name, tileSet.SetType, ddsFolder);
        if (askMissing && slot.DdsFound == 0)
            dialogs().messageBox(QStringLiteral("File ") + slot.Name + QStringLiteral(" wasn't found."),
                                 MsgButtons::OK, MsgIcon::Information, kProgramTitle);
    }
}

TileIndex BuildTileIndex(const BinData &bin, const QString &ddsFolder)
{
    const FolderListingScope listings;
    TileIndex index = EmptyTileIndex(bin.NumSets());
    // Slots past a set's TileCount stay empty.
    for (int s = 1; s <= bin.NumSets(); ++s)
        FillSetEntries(index, bin, s, ddsFolder, false);
    return index;
}

QString SetTypeName(uint8_t code)
{
    return AreaTypeName(code);
}

QString AreaTypeName(int32_t code)
{
    switch (code) {
    // Codes 1 and 3 to 9 match the kType constants; 2 has no terrain name and shows as "2".
    case 1: return QStringLiteral("Water");
    case 3: return QStringLiteral("Swamp");
    case 4: return QStringLiteral("Plains");
    case 5: return QStringLiteral("Brush");
    case 6: return QStringLiteral("Thin Forest");
    case 7: return QStringLiteral("Thick Forest");
    case 8: return QStringLiteral("Rocky");
    case 9: return QStringLiteral("Urban");
    default: return QString::number(code);
    }
}

QString PathTypeName(int32_t code)
{
    switch (code) {
    case kPathRiver: return QStringLiteral("River");
    case kPathRoad: return QStringLiteral("Road");
    case kPathRailRoad: return QStringLiteral("RailRoad");
    case kPathBridge: return QStringLiteral("Bridge");
    default: return QString::number(code);
    }
}

int32_t TerrainTypeFromIndex(int32_t position)
{
    static constexpr int32_t codes[] = {kTypeWater, kTypeSwamp, kTypePlains, kTypeBrush,
                                        kTypeThinForest, kTypeThickForest, kTypeRocky, kTypeUrban};
    // Example: position 2 gives Plains (4); position 8 or -1 gives 0.
    return position >= 0 && position < int32_t(std::size(codes)) ? codes[position] : 0;
}

int32_t PathTypeFromIndex(int32_t position)
{
    static constexpr int32_t codes[] = {kPathRiver, kPathRoad, kPathRailRoad, kPathBridge};
    return position >= 0 && position < int32_t(std::size(codes)) ? codes[position] : 0;
}

int32_t AreaTypeFromWaterForestIndex(int32_t position)
{
    static constexpr int32_t codes[] = {kTypeWater, kTypeThickForest};
    return position >= 0 && position < int32_t(std::size(codes)) ? codes[position] : 0;
}

QByteArray TileUseReport(const std::vector<int32_t> &missingSerials, const LxArray &posts,
                         int32_t mapWidth, const QDateTime &when)
{
    const QString rule(35, QLatin1Char('-'));
    const QString eight(8, QLatin1Char(' '));
    QStringList lines;
    // Two rules of 35 dashes frame the title and the date, which has eight blanks on each side.
    lines << QString() << rule << rule << QStringLiteral("      Module1::CompareL2Tiles      ")
          << eight + QLocale::system().toString(when, QStringLiteral("dd MMM yyyy - HH:mm")) + eight
          << rule << rule << QStringLiteral("X,Y\tTile Offset") << rule;
    for (int32_t serial : missingSerials) {
        const FeaturePoint xy = SerialToXY(serial, mapWidth);
        lines << QStringLiteral("%1,%2\t%3")
                     .arg(qint64(xy.X))
                     .arg(qint64(xy.Y))
                     .arg(posts.at(std::size_t(serial - 1)).TileOffset);
    }
    QByteArray out;
    for (const QString &line : lines)
        out += encodeNameText(line) + "\r\n";
    return out;
}

TileUseCheck CompareL2Tiles(TileIndex &index, const LxArray &posts, int32_t mapWidth,
                            bool askReport, const QString &reportFolder)
{
    // The size is checked before anything is counted. The product is taken in 64 bits because a
    // width above 46340 would overflow int32 when squared.
    if (mapWidth < 0 || int64_t(mapWidth) * mapWidth != int64_t(posts.size()))
        throw std::invalid_argument("the post map does not hold MapWidth² posts");

    // Every count restarts at 0, including those of empty slots, so an empty slot's -1 becomes the
    // number of posts that point at it.
    for (TileIndexEntry &entry : index)
        entry.UseCount = 0;

    TileUseCheck result;
    for (std::size_t i = 0; i < posts.size(); ++i) {
        // Serials are 1-based: element 0 is serial 1.
        const int32_t serial = int32_t(i + 1);
        const int64_t t = posts[i].TileOffset;
        // Tile numbers come from the file: anything outside the index is a
        // missing tile, never an index into it.
        if (t < 0 || t >= int64_t(index.size())) {
            result.MissingSerials.push_back(serial);
            continue;
        }
        TileIndexEntry &entry = index[std::size_t(t)];
        ++entry.UseCount;
        // The post still counts in the empty entry, so UseCount shows how many posts ask for the
        // missing tile.
        if (entry.isEmpty())
            result.MissingSerials.push_back(serial);
    }

    // With no missing posts, no question is asked and nothing is written.
    if (!askReport || result.MissingSerials.empty())
        return result;

    const MsgAnswer answer = dialogs().messageBox(
        QStringLiteral("Some tiles in L2 file don't exist in bin file. Do you want to save a text file with the errors?"),
        MsgButtons::YesNo, MsgIcon::Exclamation, kProgramTitle);
    if (answer != MsgAnswer::Yes)
        return result;

    const QString path = joinPath(reportFolder, QString::fromLatin1(kTileUseReportName));
    // Reports accumulate: the new one goes after the earlier ones.
    const QByteArray report = TileUseReport(result.MissingSerials, posts, mapWidth,
                                            QDateTime::currentDateTime());
    // The earlier reports are read in full and saved again, in the same save, ahead of the new
    // one.
    const QByteArray earlier = QFileInfo::exists(path) ? readWholeFile(path) : QByteArray();
    saveFileAtomically(path, earlier + report);
    // This is set only after the save returns without throwing.
    result.ReportWritten = true;
    return result;
}

} // namespace kv
