#include "core/filemanip.h"

#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace kv {

namespace {

bool isSeparator(QChar c)
{
    return c == u'\\' || c == u'/';
}

QString withoutOneTrailingSeparator(const QString &path)
{
    if (path.size() > 1 && isSeparator(path.back()))
        return path.left(path.size() - 1);
    return path;
}

// The existing entry the path names (found without regard to case), or the
// path as far as it could be resolved.
QString located(const QString &path)
{
    return resolvePath(withoutOneTrailingSeparator(path));
}

QFileInfoList entriesOf(const QString &folder)
{
    return QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::NoSort);
}

bool isReadOnly(const QFileInfo &info)
{
    return !(info.permissions() & QFileDevice::WriteOwner);
}

// Whether the tree below folder holds an item that would have to be forced.
bool holdsReadOnlyItem(const QString &folder)
{
    for (const QFileInfo &entry : entriesOf(folder)) {
        if (entry.isSymLink())
            continue;
        if (isReadOnly(entry))
            return true;
        if (entry.isDir() && holdsReadOnlyItem(entry.filePath()))
            return true;
    }
    return false;
}

// Lets the owner list, empty and remove the folder. The path is looked at
// itself: a link is never followed.
bool openUp(const QString &folder)
{
    const QByteArray name = QFile::encodeName(folder);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    const mode_t mode = st.st_mode & 07777;
    return (mode & S_IRWXU) == S_IRWXU || ::chmod(name.constData(), mode | S_IRWXU) == 0;
}

bool removeTree(const QString &folder, bool force)
{
    if (force && !openUp(folder))
        return false;
    for (const QFileInfo &entry : entriesOf(folder)) {
        // Links first: isDir() follows them, and their targets are not ours.
        if (entry.isSymLink()) {
            if (!QFile::remove(entry.filePath()))
                return false;
        } else if (entry.isDir()) {
            if (!removeTree(entry.filePath(), force))
                return false;
        } else if (!QFile::remove(entry.filePath())) {
            return false;
        }
    }
    return QDir().rmdir(folder);
}

} // namespace

bool FileExists(const QString &path)
{
    return theaterFileExists(withoutOneTrailingSeparator(path));
}

bool FolderExists(const QString &path)
{
    return theaterFolderExists(withoutOneTrailingSeparator(path));
}

namespace {

bool deleteFolder(const QString &path, bool force)
{
    if (path.isEmpty())
        return false;
    const QString folder = located(path);
    const QFileInfo info(folder);
    if (info.isSymLink() || !info.isDir())
        return false;
    if (!force && (isReadOnly(info) || holdsReadOnlyItem(folder)))
        return false;
    return removeTree(folder, force);
}

} // namespace

bool DeleteFolder(const QString &path)
{
    return deleteFolder(path, false);
}

bool DeleteFolderForced(const QString &path)
{
    return deleteFolder(path, true);
}

bool CreateFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString folder = located(path);
    const QFileInfo info(folder);
    if (info.exists() || info.isSymLink())
        return false;
    return QDir().mkdir(folder);
}

} // namespace kv
