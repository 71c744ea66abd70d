#include "platform/shell.h"
#include "platform/paths.h"

#include <QDesktopServices>
#include <QDir>
#include <QProcess>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kv {

namespace {

UrlOpener &urlOpener()
{
    static UrlOpener opener;
    return opener;
}

bool defaultOpen(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

// Without pidfd (kernels before 5.3) fall back to asking whether the process
// is still there.
int waitByPolling(pid_t pid)
{
    if (::kill(pid, 0) != 0 && errno == ESRCH)
        return -1;
    while (::kill(pid, 0) == 0 || errno == EPERM)
        ::usleep(50'000);
    return 0;
}

} // namespace

ProcessResult runHidden(const QString &program, const QStringList &arguments,
                        const QString &workingFolder)
{
    ProcessResult result;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(-1)) {
        result.errorText = QStringLiteral("Cannot start \"%1\": %2").arg(program, process.errorString());
        return result;
    }
    result.started = true;
    process.waitForFinished(-1);
    result.output = process.readAll();
    if (process.exitStatus() == QProcess::CrashExit) {
        result.crashed = true;
        result.errorText = QStringLiteral("\"%1\" ended abnormally: %2").arg(program, process.errorString());
        return result;
    }
    result.exitCode = process.exitCode();
    if (result.exitCode != 0)
        result.errorText = QStringLiteral("\"%1\" ended with exit code %2").arg(program).arg(result.exitCode);
    return result;
}

bool startDetached(const QString &program, const QStringList &arguments,
                   const QString &workingFolder, qint64 *pid)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    return process.startDetached(pid);
}

int waitForProcess(qint64 pid)
{
    if (pid <= 0)
        return -1;
#ifdef SYS_pidfd_open
    const long fd = ::syscall(SYS_pidfd_open, pid_t(pid), 0);
    if (fd < 0) {
        if (errno == ESRCH || errno == EINVAL)
            return -1;
        return waitByPolling(pid_t(pid));
    }
    pollfd entry{int(fd), POLLIN, 0};
    while (::poll(&entry, 1, -1) < 0 && errno == EINTR) {
    }
    ::close(int(fd));
    return 0;
#else
    return waitByPolling(pid_t(pid));
#endif
}

bool isOpenableUrl(const QString &address)
{
    const QUrl url(address.trimmed());
    if (!url.isValid() || url.isRelative())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    return false;
}

bool openUrl(const QString &address)
{
    if (!isOpenableUrl(address))
        return false;
    const QUrl url(address.trimmed());
    const UrlOpener &opener = urlOpener();
    return opener ? opener(url) : defaultOpen(url);
}

void setUrlOpener(UrlOpener opener)
{
    urlOpener() = std::move(opener);
}

QString TempPath()
{
    return withTrailingSeparator(QDir::tempPath());
}

} // namespace kv
