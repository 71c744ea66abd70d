#include "editor/restorepoint.h"
#include "core/binaryreader.h"
#include "core/programstate.h"
#include "mapview/postmapwriter.h"
#include "platform/fileerror.h"
#include "platform/savefile.h"
#include "platform/shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace kv {

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

QString restorePointPath()
{
    ProgramState &s = state();
    if (!s.RunFolder) {
        // mkdtemp: a folder that did not exist, mode 0700, so nothing in it
        // can be a link or a file that another user or run left there.
        const QString base = s.TempPath.isEmpty() ? TempPath() : s.TempPath;
        auto folder = std::make_unique<QTemporaryDir>(QDir(base).filePath(QStringLiteral("Kelvane-XXXXXX")));
        if (!folder->isValid())
            throw FileError(QStringLiteral("Cannot make a folder for the restore point in \"%1\": %2")
                                .arg(shown(base), folder->errorString()));
        s.RunFolder = std::move(folder);
    }
    return s.RunFolder->filePath(QLatin1String(kRestorePointFileName));
}

void writeRestorePoint(const LxArray &posts, const QString &path)
{
    saveFileAtomically(path, encodePosts(posts));
}

void writeRestorePoint(const LxArray &posts)
{
    writeRestorePoint(posts, restorePointPath());
}

bool readRestorePoint(int32_t mapWidth, LxArray &posts)
{
    if (!state().RunFolder)
        return false;
    return readRestorePoint(mapWidth, posts, restorePointPath());
}

bool readRestorePoint(int32_t mapWidth, LxArray &posts, const QString &path)
{
    if (!QFileInfo(path).isFile())
        return false;
    const qint64 count = qint64(mapWidth) * mapWidth;
    if (mapWidth <= 0 || qint64(posts.size()) != count)
        throw FileError(QStringLiteral("Cannot restore \"%1\": the map in memory does not hold %2 × %2 posts")
                            .arg(shown(path))
                            .arg(mapWidth));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Cannot open \"%1\": %2").arg(shown(path), file.errorString()));
    const qint64 expected = count * kPostBytes;
    auto wrongLength = [&](qint64 length) {
        return FileError(QStringLiteral("\"%1\" is %2 bytes long, but a restore point of this map (%3 × %3 posts "
                                        "of 9 bytes) is %4 bytes: it was not made for this map")
                             .arg(shown(path))
                             .arg(length)
                             .arg(mapWidth)
                             .arg(expected));
    };
    if (file.size() != expected)
        throw wrongLength(file.size());
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(QStringLiteral("Cannot read \"%1\": %2").arg(shown(path), file.errorString()));
    if (data.size() != expected)
        throw wrongLength(data.size());

    // Read into a copy so a failure leaves the map as it was.
    BinaryReader reader(data, shown(path));
    LxArray restored(posts.size());
    for (LxPost &p : restored) {
        p.TileOffset = reader.i32();
        p.Elevation = reader.i16();
        p.Palette = reader.u8();
        p.X1 = reader.u8();
        p.X2 = reader.u8();
    }
    posts = std::move(restored);
    return true;
}

} // namespace kv
