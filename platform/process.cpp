/*
 * Runs programs through QProcess, either waiting for them to end and collecting their merged
 * output, or leaving them detached, and waits on any process by its identifier. A wait opens a
 * pidfd and polls it until it is readable or the deadline passes. Where pidfd_open fails for other
 * reasons, it instead checks for the process with a null signal every 50 ms.
 */
#include "platform/process.h"

#include <QDeadlineTimer>
#include <QProcess>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kv {

namespace {

bool processExists(pid_t pid)
{
    // Signal 0 only checks; EPERM means the process exists but belongs to another user.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// Without pidfd (kernels before 5.3) fall back to asking whether the process
// is still there.
ProcessWait waitByPolling(pid_t pid, QDeadlineTimer deadline)
{
    // Checked first, so a missing process reports NoSuchProcess rather than Ended.
    if (!processExists(pid))
        return ProcessWait::NoSuchProcess;
    while (processExists(pid)) {
        if (deadline.hasExpired())
            return ProcessWait::TimedOut;
        ::usleep(50'000);
    }
    return ProcessWait::Ended;
}

ProcessWait waitUntil(qint64 pid, QDeadlineTimer deadline)
{
    if (pid <= 0)
        return ProcessWait::NoSuchProcess;
#ifdef SYS_pidfd_open
    const long fd = ::syscall(SYS_pidfd_open, pid_t(pid), 0);
    if (fd < 0) {
        // EINVAL is handled like ESRCH, as no such process.
        if (errno == ESRCH || errno == EINVAL)
            return ProcessWait::NoSuchProcess;
        // Other failures, such as ENOSYS on older kernels, fall back to polling.
        return waitByPolling(pid_t(pid), deadline);
    }
    pollfd entry{int(fd), POLLIN, 0};
    int ready;
    do {
        const qint64 left = deadline.remainingTime(); // -1: forever
        // A pidfd turns readable when the process ends; the timeout is capped to fit poll's int,
        // and poll is repeated after EINTR.
        ready = ::poll(&entry, 1, left < 0 ? -1 : int(qMin<qint64>(left, 1 << 30)));
    } while (ready < 0 && errno == EINTR);
    ::close(int(fd));
    // Any nonzero result, including a poll error, is reported as Ended.
    return ready == 0 ? ProcessWait::TimedOut : ProcessWait::Ended;
#else
    return waitByPolling(pid_t(pid), deadline);
#endif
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
    // A program that reads its input sees end of file at once instead of waiting.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(-1)) {
        result.errorText = QStringLiteral("Cannot start \"%1\": %2").arg(program, process.errorString());
        return result;
    }
    result.started = true;
    process.waitForFinished(-1);
    // Because channels are merged, this one read holds stdout and stderr together.
    result.output = process.readAll();
    // A crash leaves exitCode at -1, so ok() stays false.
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
    // Only NoSuchProcess gives -1.
    return waitUntil(pid, QDeadlineTimer(QDeadlineTimer::Forever)) == ProcessWait::NoSuchProcess ? -1 : 0;
}

ProcessWait waitForProcessFor(qint64 pid, int msecs)
{
    // The deadline counts from now; a negative msecs means Forever.
    return waitUntil(pid, QDeadlineTimer(msecs));
}

} // namespace kv
