#include "platform/readfile.h"
#include "platform/fileerror.h"
#include "platform/memoryhint.h"
#include "platform/paths.h"

#include <QDir>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

[[noreturn]] void cannotOpen(const QString &path, int error)
{
    if (error == ENOENT || error == ENOTDIR)
        throw FileError(QStringLiteral("\"%1\": the file does not exist").arg(shown(path)));
    throw FileError(QStringLiteral("Cannot open \"%1\": %2").arg(shown(path), qt_error_string(error)));
}

// The rest of an open file, from where it stands.
QByteArray readOpened(QFile &file, const QString &path)
{
    const qint64 size = file.size();
    QByteArray data;
    try {
        data.resize(size);
    } catch (const std::bad_alloc &) {
        throw FileError(QStringLiteral("Cannot read \"%1\": not enough memory for %2 bytes")
                            .arg(shown(path), QString::number(size)));
    }
    preferHugePages(data.data(), data.size());
    if (file.read(data.data(), size) != size || file.error() != QFileDevice::NoError)
        throw FileError(QStringLiteral("Cannot read \"%1\": %2").arg(shown(path), file.errorString()));
    return data;
}

} // namespace

void openRegularFile(QFile &file, const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    // Looked at before it is opened: opening a device can do something.
    if (::stat(name.constData(), &info) != 0)
        cannotOpen(path, errno);
    if (!S_ISREG(info.st_mode))
        throw FileError(notARegularFile(path));
    // The name may stand for a FIFO by the time it is opened: never wait on one.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        cannotOpen(path, errno);
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = errno;
        ::close(fd);
        if (S_ISREG(info.st_mode))
            cannotOpen(path, error);
        throw FileError(notARegularFile(path));
    }
    // Reads of the regular file block as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw FileError(QStringLiteral("Cannot open \"%1\": %2").arg(shown(path), file.errorString()));
    }
}

QByteArray readWholeFile(const QString &path)
{
    QFile file;
    openRegularFile(file, path);
    return readOpened(file, path);
}

FileBytes::FileBytes(const QString &path)
{
    openRegularFile(m_file, path);
    const qint64 size = m_file.size();
    if (size > 0) {
        if (uchar *at = m_file.map(0, size)) {
            m_data = QByteArray::fromRawData(reinterpret_cast<const char *>(at), qsizetype(size));
            return;
        }
    }
    m_data = readOpened(m_file, path);
}

} // namespace kv
