/*
 * Makes file operations fail on demand for tests: a tiny or read-only tmpfs mounted over a
 * temporary folder, a file bind-mounted onto itself so that renames of it fail, and work run in a
 * forked child under a file-size or address-space limit. The mount helpers check for root first
 * and record a skip reason instead of failing, and they set the mounted flag only after mount
 * succeeds, so their destructors unmount only what was mounted. Both child runners go through
 * runInChild: the parent drains the thread pool and forks, the child applies its limit, runs the
 * work and writes one kind letter plus a message into a pipe, and the parent reads to end of file,
 * reaps the child and turns the letter into a ChildOutcome.
 */
#include "tests/support/failingdisk.h"
#include "platform/fileerror.h"

#include <QDir>
#include <QFile>
#include <QThreadPool>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <exception>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kv::test {

SmallDisk::SmallDisk(int kilobytes, Access access)
{
    if (::geteuid() != 0) {
        m_skipReason = QStringLiteral("mounting a small tmpfs needs root");
        return;
    }
    // With the default 256 this gives "size=256k,mode=0755".
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0755";
    // The tmpfs covers the QTemporaryDir's own folder, so path() leads onto it; ReadOnly passes
    // MS_RDONLY.
    if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", access == ReadOnly ? MS_RDONLY : 0,
                options.constData()) != 0) {
        m_skipReason = QStringLiteral("cannot mount a tmpfs: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return;
    }
    m_mounted = true;
}

SmallDisk::~SmallDisk()
{
    // The destructor body runs before m_dir is destroyed, so the folder is unmounted before
    // QTemporaryDir removes it; MNT_DETACH detaches even while files on it are still open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

void SmallDisk::fill(qint64 leaveFree)
{
    QFile filler(QDir(path()).filePath(QStringLiteral(".filler")));
    // On a read-only disk the filler cannot be created, and fill does nothing.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    const QByteArray page(4096, 'f');
    // Unbuffered, each write reaches the file system, so the loop stops at the first page that is
    // not written whole.
    while (filler.write(page) == page.size()) {
    }
    // Single bytes then take whatever room the last short page write left.
    while (filler.write("f", 1) == 1) {
    }
    // The filler shrinks by leaveFree, never below 0: a 258048-byte filler with leaveFree 4096
    // becomes 253952 bytes.
    if (leaveFree > 0)
        filler.resize(std::max<qint64>(0, filler.size() - leaveFree));
}

MountedFile::MountedFile(const QString &path) : m_path(path)
{
    if (::geteuid() != 0) {
        m_skipReason = QStringLiteral("bind-mounting a file needs root");
        return;
    }
    const QByteArray name = QFile::encodeName(path);
    // Source and target are the same path; MS_BIND ignores the type and data arguments, so both
    // are null.
    if (::mount(name.constData(), name.constData(), nullptr, MS_BIND, nullptr) != 0) {
        m_skipReason = QStringLiteral("cannot bind-mount %1: %2").arg(path, QString::fromLocal8Bit(strerror(errno)));
        return;
    }
    m_mounted = true;
}

MountedFile::~MountedFile()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
}

UnreplaceableFile::UnreplaceableFile(const QString &path, Way way)
{
    if (way == MountPoint)
        m_mount.emplace(path);
    else
        m_seam.emplace(QStringLiteral("move ") + path.mid(path.lastIndexOf(QLatin1Char('/')) + 1));
}

namespace {

void sendAndLeave(int fd, char kind, const QString &message)
{
    // The kind letter comes first; the parent strips it again.
    const QByteArray text = kind + message.toUtf8();
    qsizetype done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.constData() + done, size_t(text.size() - done));
        // A failed or zero-length write ends the loop; the parent then sees a short or empty
        // message.
        if (n <= 0)
            break;
        done += n;
    }
    ::_exit(0);
}

// Runs work in a forked child after limit has set the child's limits.
ChildOutcome runInChild(const std::function<void()> &limit, const std::function<void()> &work)
{
    // The child has none of the parent's threads: the pool lets its idle
    // ones go first, or work the child hands to the pool (a picture's
    // conversion) would wait for them for ever.
    QThreadPool::globalInstance()->waitForDone();
    // The child writes to fds[1] and the parent reads from fds[0].
    int fds[2];
    if (::pipe(fds) != 0)
        return {ChildOutcome::Died, QStringLiteral("pipe failed")};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // Applied only in the child, so the test process keeps its own limits.
        limit();
        // Every path out of this block ends in sendAndLeave, and so in _exit, so the child does
        // not run the parent's code below.
        try {
            work();
            sendAndLeave(fds[1], 'R', QString());
        } catch (const FileError &e) {
            sendAndLeave(fds[1], 'F', e.message());
        } catch (const std::exception &e) {
            sendAndLeave(fds[1], 'O', QString::fromUtf8(e.what()));
        } catch (...) {
            sendAndLeave(fds[1], 'O', QStringLiteral("unknown exception"));
        }
    }
    ::close(fds[1]);
    // The parent has closed its write end, so read returns 0 once the child's copy closes as it
    // exits; until then the loop gathers everything the child wrote.
    QByteArray text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);

    ChildOutcome outcome;
    // The outcome stays Died when fork failed, when nothing arrived (e.g. the child was killed by
    // a signal) or when the child did not exit normally.
    if (pid < 0 || text.isEmpty() || !WIFEXITED(status))
        return outcome;
    // "Fdisk full" gives kind 'F' and message "disk full".
    const QString message = QString::fromUtf8(text.mid(1));
    switch (text.at(0)) {
    case 'R': return {ChildOutcome::Returned, message};
    case 'F': return {ChildOutcome::ThrewFileError, message};
    // 'O' and any other letter count as ThrewOther.
    default: return {ChildOutcome::ThrewOther, message};
    }
}

// The address space the process has mapped now.
rlim_t mappedBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    // The first statm field is the size in pages: 50000 pages at 4096 bytes give 204800000. If the
    // file cannot be read, this gives 0 and the limit is extraBytes alone.
    return rlim_t(statm.readAll().split(' ').value(0).toULongLong()) * rlim_t(::sysconf(_SC_PAGESIZE));
}

} // namespace

ChildOutcome runWithFileSizeLimit(qint64 limitBytes, const std::function<void()> &work)
{
    return runInChild(
        [limitBytes] {
            std::signal(SIGXFSZ, SIG_IGN);
            // Soft and hard limits are both set, so the work cannot raise the limit again.
            const rlimit limit{rlim_t(limitBytes), rlim_t(limitBytes)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        },
        work);
}

ChildOutcome runWithMemoryLimit(qint64 extraBytes, const std::function<void()> &work)
{
    return runInChild(
        [extraBytes] {
            // Measured in the child after the fork: 300 MB mapped plus 64 MB extra gives a 364 MB
            // ceiling.
            const rlim_t bytes = mappedBytes() + rlim_t(extraBytes);
            const rlimit limit{bytes, bytes};
            ::setrlimit(RLIMIT_AS, &limit);
        },
        work);
}

} // namespace kv::test
