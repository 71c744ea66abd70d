#include "core/simcatalogue.h"
#include "core/numtext.h"
#include "core/textutil.h"
#include "loader/listtext.h"
#include "platform/paths.h"
#include "platform/registry.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

namespace kv {

namespace {

// The catalogue's files are a few lines each; anything far larger is not one.
constexpr qint64 kMaxCatalogueFileSize = 4 * 1024 * 1024;

// The lines of an 8-bit text file; CR LF, a lone CR and a lone LF each end
// a line. Nothing when the file cannot be read.
std::optional<QStringList> readLines(const QString &path)
{
    // Only regular files: a pipe or device under a catalogue name would block.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxCatalogueFileSize)
        return std::nullopt;
    // In pieces: a file of a few lines takes a few lines' memory, and a file
    // that grows beyond the limit while we read it still stops there.
    QByteArray data;
    QByteArray piece(64 * 1024, Qt::Uninitialized);
    while (data.size() <= kMaxCatalogueFileSize) {
        const qint64 got = file.read(piece.data(), piece.size());
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        data.append(piece.constData(), qsizetype(got));
    }
    if (file.error() != QFileDevice::NoError || data.size() > kMaxCatalogueFileSize)
        return std::nullopt;
    return splitLines(QString::fromLatin1(data));
}

// The keys of a definition file that fill a text field; MINTACAN is the
// one number.
const std::pair<QLatin1String, QString TheaterInfo::*> kTextKeys[] = {
    {QLatin1String("NAME"), &TheaterInfo::Name},
    {QLatin1String("DESC"), &TheaterInfo::Desc},
    {QLatin1String("BITMAP"), &TheaterInfo::Bitmap},
    {QLatin1String("CAMPAIGNDIR"), &TheaterInfo::CampaignDir},
    {QLatin1String("TERRAINDIR"), &TheaterInfo::TerrainDir},
    {QLatin1String("ARTDIR"), &TheaterInfo::ArtDir},
    {QLatin1String("MOVIEDIR"), &TheaterInfo::MovieDir},
    {QLatin1String("UISOUNDDIR"), &TheaterInfo::UISoundDir},
    {QLatin1String("OBJECTDIR"), &TheaterInfo::ObjectDir},
    {QLatin1String("MISCTEXDIR"), &TheaterInfo::MiscTexDir},
    {QLatin1String("3DDATADIR"), &TheaterInfo::Data3DDir},
    {QLatin1String("SOUNDDIR"), &TheaterInfo::SoundDir},
};
const QLatin1String kMinTacanKey("MINTACAN");

bool isDefinitionKey(const QString &key)
{
    return key == kMinTacanKey
           || std::any_of(std::begin(kTextKeys), std::end(kTextKeys),
                          [&key](const auto &text) { return key == text.first; });
}

void storeField(TheaterInfo &theater, const QString &key, const QString &value)
{
    if (key == kMinTacanKey) {
        theater.MinTacan = toInt16Clamped(leadingNumber(value));
        return;
    }
    for (const auto &[name, field] : kTextKeys) {
        if (key == name) {
            theater.*field = value;
            return;
        }
    }
}

// The fields a definition file sets, each key's last line winning; nothing
// when the file cannot be read.
using DefinitionFields = QHash<QString, QString>;
std::optional<DefinitionFields> readDefinition(const QString &path)
{
    const auto lines = readLines(path);
    if (!lines)
        return std::nullopt;
    DefinitionFields fields;
    for (const QString &line : *lines) {
        if (!IsDataLine(line, QStringLiteral("#")))
            continue;
        const QString key = SplitKeyValue(line, 1).toUpper();
        if (isDefinitionKey(key))
            fields.insert(key, SplitKeyValue(line, 2));
    }
    return fields;
}

} // namespace

QString SplitKeyValue(const QString &line, int part)
{
    const QString trimmed = kv::trimSpaces(line);
    const qsizetype space = trimmed.indexOf(QLatin1Char(' '));
    if (part == 1)
        return space < 0 ? trimmed : trimmed.left(space);
    if (part == 2)
        return space < 0 ? QString() : kv::trimSpaces(trimmed.mid(space + 1));
    return {};
}

bool IsDataLine(const QString &line, const QString &prefix)
{
    const QString trimmed = kv::trimSpaces(line);
    return !trimmed.isEmpty() && !trimmed.startsWith(prefix);
}

QString SlashToBackslash(const QString &text)
{
    return QString(text).replace(QLatin1Char('/'), QLatin1Char('\\'));
}

QString simulatorPath(const FalconInfoRecord &info, const QString &relative)
{
    QString rest = relative;
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (rest.startsWith(QLatin1Char('/')))
        rest.remove(0, 1);
    QString folder = info.SimulatorFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return resolvePath(folder + rest);
}

void ReadFalconRegistry(FalconInfoRecord &info, Registry &registry)
{
    info.SimulatorFolder.clear();
    QString baseDir = registry.readValue(QString::fromLatin1(kLocalMachine),
                                         QString::fromLatin1(kFalconKey),
                                         QStringLiteral("baseDir"))
                          .value_or(QString());
    baseDir.remove(QChar(0));
    if (baseDir.isEmpty())
        return;
    // Under Wine the value names a drive of the prefix; a folder that leads
    // nowhere on this machine counts as no simulator.
    const auto native = registry.toNativePath(baseDir);
    if (!native || native->isEmpty())
        return;
    info.SimulatorFolder = *native;
    if (!info.SimulatorFolder.endsWith(QLatin1Char('/')))
        info.SimulatorFolder += QLatin1Char('/');
}

void ReadTheaterList(FalconInfoRecord &info)
{
    info.Theaters.assign(1, TheaterInfo{});
    const auto lines = readLines(simulatorPath(info, QStringLiteral("theater.lst")));
    if (!lines)
        return;
    for (const QString &line : *lines) {
        if (!IsDataLine(line, QStringLiteral("#")))
            continue;
        TheaterInfo theater;
        theater.DefFile = SlashToBackslash(kv::trimSpaces(line));
        info.Theaters.push_back(theater);
    }
}

void ReadTheaterDefinitions(FalconInfoRecord &info)
{
    std::vector<TheaterInfo> readable(1);
    // A file the list names many times is read once, so a long list of one
    // large file takes the time of the two files, not their product.
    QHash<QString, std::optional<DefinitionFields>> definitions;
    const FolderListingScope listings;
    for (size_t i = 1; i < info.Theaters.size(); ++i) {
        TheaterInfo theater = info.Theaters[i];
        if (theater.DefFile.contains(QChar(0)))
            continue; // no file has such a name
        const QString path = simulatorPath(info, theater.DefFile);
        auto definition = definitions.constFind(path);
        if (definition == definitions.cend())
            definition = definitions.insert(path, readDefinition(path));
        if (!*definition)
            continue; // an unreadable definition leaves its theater out
        for (auto field = (*definition)->cbegin(); field != (*definition)->cend(); ++field)
            storeField(theater, field.key(), field.value());
        readable.push_back(theater);
    }
    info.Theaters = std::move(readable);
}

FalconInfoRecord InitFalconInfo(Registry &registry)
{
    FalconInfoRecord info;
    ReadFalconRegistry(info, registry);
    if (info.SimulatorFolder.isEmpty()) {
        info.FalconStatus = 0;
        return info;
    }
    info.FalconStatus =
        theaterFileExists(simulatorPath(info, QStringLiteral("terrdata\\objects\\KoreaObj.Dxl")))
            ? 2
            : 1;
    ReadTheaterList(info);
    ReadTheaterDefinitions(info);
    return info;
}

FalconInfoRecord InitFalconInfo()
{
    return InitFalconInfo(registry());
}

TheaterPaths catalogueTheaterPaths(const FalconInfoRecord &info, int index)
{
    TheaterPaths paths;
    if (index < 1 || size_t(index) >= info.Theaters.size())
        return paths;
    const QString t = info.Theaters[size_t(index)].TerrainDir;
    paths.l2File = simulatorPath(info, t + QStringLiteral("\\terrain\\theater.l2"));
    paths.binFile = simulatorPath(info, t + QStringLiteral("\\texture\\texture.bin"));
    paths.mapFile = simulatorPath(info, t + QStringLiteral("\\terrain\\theater.map"));
    paths.ddsFolder = simulatorPath(info, t + QStringLiteral("\\texture\\texture"));
    if (!paths.ddsFolder.endsWith(QLatin1Char('/')))
        paths.ddsFolder += QLatin1Char('/');
    return paths;
}

} // namespace kv
