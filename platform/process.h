#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kv {

// How a program run by runHidden ended. A program that could not be started
// (missing, not executable) has started == false; one that ran reports its
// exit code, or crashed == true when it died of a signal. Only ok() means the
// program did its work.
struct ProcessResult {
    bool started = false;
    int exitCode = -1;
    bool crashed = false;
    QString errorText;     // empty when ok(); else names the program and what went wrong
    QByteArray output;     // what the program wrote to stdout and stderr, interleaved
    bool ok() const { return started && !crashed && exitCode == 0; }
};

// Runs program with arguments, without a window or a console and never
// through a shell (each argument reaches the program as it is, blanks and
// quotes included), and waits without a time limit for it to end. Its
// standard input is empty. workingFolder empty: the current folder.
ProcessResult runHidden(const QString &program, const QStringList &arguments,
                        const QString &workingFolder = {});

// Starts program with arguments and returns at once; the program outlives
// us. False when it could not be started. pid, when given, receives the
// started process's identifier.
bool startDetached(const QString &program, const QStringList &arguments,
                   const QString &workingFolder = {}, qint64 *pid = nullptr);

// Waits without a time limit until the process with this identifier (any
// process, not only our children) has ended. Returns 0 after the wait, -1 at
// once when there is no such process.
int waitForProcess(qint64 pid);

// As waitForProcess, for at most msecs milliseconds.
enum class ProcessWait { Ended, NoSuchProcess, TimedOut };
ProcessWait waitForProcessFor(qint64 pid, int msecs);

} // namespace kv
