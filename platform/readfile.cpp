#include "platform/readfile.h"
#include "platform/fileerror.h"
#include "platform/memoryhint.h"
#include "platform/paths.h"

#include <QDir>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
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

OpenedFileSeam &openedFileSeam()
{
    static OpenedFileSeam seam;
    return seam;
}

void sized(const QString &path)
{
    if (const OpenedFileSeam &seam = openedFileSeam())
        seam(path);
}

} // namespace

void setOpenedFileSeam(OpenedFileSeam seam)
{
    openedFileSeam() = std::move(seam);
}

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
    const PositionedFile file(path);
    const qint64 size = file.size();
    QByteArray data;
    try {
        data.resize(size);
    } catch (const std::bad_alloc &) {
        throw FileError(QStringLiteral("Cannot read \"%1\": not enough memory for %2 bytes")
                            .arg(shown(path), QString::number(size)));
    }
    preferHugePages(data.data(), data.size());
    file.read(0, data.data(), size);
    return data;
}

PositionedFile::PositionedFile(const QString &path) : m_path(path)
{
    openRegularFile(m_file, path);
    m_size = m_file.size();
    sized(path);
}

qint64 PositionedFile::readSome(qint64 pos, char *out, qint64 needed, qint64 wanted) const
{
    const int fd = m_file.handle();
    wanted = std::max(wanted, needed);
    qint64 got = 0;
    while (got < needed) {
        const ssize_t n = ::pread(fd, out + got, std::size_t(wanted - got), off_t(pos + got));
        if (n < 0) {
            const int error = errno;
            if (error == EINTR)
                continue;
            throw FileError(QStringLiteral("Cannot read \"%1\": %2").arg(shown(m_path), qt_error_string(error)));
        }
        if (n == 0)
            throw FileError(QStringLiteral("Cannot read \"%1\": the file is shorter than when it was opened")
                                .arg(shown(m_path)));
        got += n;
    }
    return got;
}

namespace {

// How far past a window a piece may start and still continue it: stray
// bytes or segments no entry names may lie between the ones read.
constexpr qint64 kContinuingGap = 64 * 1024;

} // namespace

FileWindow::FileWindow(const PositionedFile &file)
    : m_file(file), m_buffer(std::make_unique_for_overwrite<char[]>(std::size_t(2 * kWindowBytes)))
{
    m_windows[0].data = m_buffer.get();
    m_windows[1].data = m_buffer.get() + kWindowBytes;
}

int FileWindow::continued(qint64 pos, qint64 bytes, bool forward) const
{
    int best = -1;
    qint64 bestGap = 0;
    for (const int i : {m_recent, 1 - m_recent}) {
        const Window &w = m_windows[i];
        // A piece just past one window may lie within the gap of the other too.
        const qint64 gap = forward ? pos - w.end : w.start - (pos + bytes);
        const bool continues = forward ? pos >= w.start : pos < w.start;
        if (w.start == w.end || !continues || gap > kContinuingGap || (best >= 0 && std::abs(gap) >= bestGap))
            continue;
        best = i;
        bestGap = std::abs(gap);
    }
    return best;
}

const char *FileWindow::refill(qint64 pos, qint64 bytes)
{
    Q_ASSERT(pos >= 0 && bytes >= 0 && bytes <= kWindowBytes);
    if (const int i = continued(pos, bytes, true); i >= 0) {
        m_recent = i;
        Window &w = m_windows[i];
        if (pos + bytes <= w.start + kWindowBytes) {
            // The window grows, keeping what it holds (a segment that many
            // entries share, read alone before the run began).
            const qint64 wanted = std::min(w.start + kWindowBytes, m_file.size()) - w.end;
            w.end += m_file.readSome(w.end, w.data + (w.end - w.start), pos + bytes - w.end, wanted);
            return w.data + (pos - w.start);
        }
        w.end = w.start; // holds nothing should the read fail
        w.end = pos + m_file.readSome(pos, w.data, bytes, std::min(kWindowBytes, m_file.size() - pos));
        w.start = pos;
        return w.data;
    }
    if (const int i = continued(pos, bytes, false); i >= 0) {
        // The window moves back to end with the piece.
        m_recent = i;
        Window &w = m_windows[i];
        const qint64 start = std::max<qint64>(0, pos + bytes - kWindowBytes);
        w.end = w.start;
        m_file.read(start, w.data, pos + bytes - start);
        w.start = start;
        w.end = pos + bytes;
        return w.data + (pos - start);
    }
    // Elsewhere: just the piece, in place of the window used least recently.
    m_recent = 1 - m_recent;
    Window &w = m_windows[m_recent];
    w.end = w.start;
    m_file.read(pos, w.data, bytes);
    w.start = pos;
    w.end = pos + bytes;
    return w.data;
}

} // namespace kv
