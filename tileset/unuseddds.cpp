/*
 * Finds and deletes texture files that no tile names. The names used by the tile set in memory,
 * and by the saved file when one is given, are gathered, upper-cased into a set and checked
 * against the folder's listing. Every error that can stop the search is thrown while the list is
 * built, before anything is deleted.
 */
#include "tileset/unuseddds.h"
#include "core/sorting.h"
#include "core/tileindex.h"
#include "platform/fileerror.h"
#include "platform/paths.h"
#include "platform/readfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace kv {

namespace {

const QString kDds = QStringLiteral(".dds");

void addTileNames(QStringList &names, const BinData &bin, const QString &source)
{
    for (int32_t s = 1; s <= bin.NumSets(); ++s) {
        const TileSet &set = bin.set(s);
        for (int32_t t = 1; t <= set.TileCount(); ++t) {
            const QString nm = TrimTileName(set.tile(t).Name);
            // A short name stops the whole search, and the message counts tiles and sets from 0.
            if (nm.size() < 4)
                throw FileError(QStringLiteral("Tile %1 of Set# %2 in %3 is named \"%4\", too short to name its "
                                               "texture files, so no file can be judged unused. Nothing was deleted.")
                                    .arg(t - 1)
                                    .arg(s - 1)
                                    .arg(source, nm));
            const QString day = DdsFileName(nm, false);
            const QString night = DdsFileName(nm, true);
            names << day << night << QLatin1Char('L') + day.mid(1) << QLatin1Char('M') + day.mid(1)
                  << QLatin1Char('L') + night.mid(1) << QLatin1Char('M') + night.mid(1);
        }
    }
}

} // namespace

QStringList UsedDdsNames(const BinData &bin)
{
    QStringList names;
    addTileNames(names, bin, QStringLiteral("the tile set"));
    return names;
}

QStringList ListDdsFiles(const QString &ddsFolder)
{
    const QString folder = resolvePath(ddsFolder);
    const QString shown = QDir::toNativeSeparators(ddsFolder);
    namespace fs = std::filesystem;
    std::error_code ec;
    // Errors come back through ec instead of as exceptions, so they can be reported as a FileError
    // that names the folder.
    fs::directory_iterator it(fs::path(QFile::encodeName(folder).toStdString()), ec);
    // An empty folder setting is refused even when the iterator opened.
    if (ec || ddsFolder.isEmpty())
        throw FileError(QStringLiteral("The folder \"%1\" cannot be listed: %2. No file was deleted.")
                            .arg(shown, ddsFolder.isEmpty() ? QStringLiteral("no folder is set")
                                                            : QString::fromLocal8Bit(ec.message())));
    QStringList names;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code typeError;
        // A separate error code lets an entry whose type cannot be read be skipped without ending
        // the listing.
        if (!it->is_regular_file(typeError))
            continue;
        const QString name = QFile::decodeName(QByteArray::fromStdString(it->path().filename().native()));
        if (name.endsWith(kDds, Qt::CaseInsensitive))
            names << name;
    }
    // An increment error ends the loop with ec set, and this throw discards the partial list.
    if (ec)
        throw FileError(QStringLiteral("The folder \"%1\" cannot be listed: %2. No file was deleted.")
                            .arg(shown, QString::fromLocal8Bit(ec.message())));
    return names;
}

QStringList UnusedDdsNames(const QString &ddsFolder, const BinData &inMemory, const QString &savedBinPath)
{
    QStringList usedNames = UsedDdsNames(inMemory);
    if (!savedBinPath.isEmpty()) {
        // texture.bin has unsaved changes: an exit without saving brings the
        // saved tiles back, so their textures must stay too.
        const QString path = resolvePath(savedBinPath);
        const BinData saved = ParseBinFile(readWholeFile(path), QDir::toNativeSeparators(path));
        addTileNames(usedNames, saved, QDir::toNativeSeparators(path));
    }
    QSet<QString> used;
    used.reserve(usedNames.size());
    for (const QString &n : usedNames)
        used.insert(n.toUpper());

    QStringList unused;
    for (const QString &name : ListDdsFiles(ddsFolder))
        if (!used.contains(name.toUpper()))
            unused << name;
    QuickSort(unused, 0, 0);
    return unused;
}

std::vector<DdsDeleteFailure> DeleteDdsFiles(const QString &ddsFolder, const QStringList &names)
{
    const QString folder = resolvePath(ddsFolder);
    std::vector<DdsDeleteFailure> failures;
    for (const QString &name : names) {
        const QString path = joinPath(folder, name);
        const QFileInfo info(path);
        // Not forced: a file its owner may not write is read-only and stays
        // (Linux itself would delete it, asking only about the folder).
        if (info.exists() && !info.isSymLink() && !(info.permissions() & QFileDevice::WriteOwner)) {
            // The reason reuses the system's permission-denied text.
            failures.push_back({name, QString::fromLocal8Bit(std::strerror(EACCES))});
            continue;
        }
        QFile file(path);
        // A failure is recorded and the loop goes on to the next name.
        if (!file.remove())
            failures.push_back({name, file.errorString()});
    }
    // Called once after the loop, with a file path inside the folder.
    forgetFolderListing(joinPath(folder, QStringLiteral("x.dds")));
    return failures;
}

QString DdsDeleteFailureMessage(const DdsDeleteFailure &failure)
{
    // The reason follows the file name on a new line.
    return QStringLiteral("File '") + failure.Name + QStringLiteral("' could not be deleted.\r\n") + failure.Reason;
}

} // namespace kv
