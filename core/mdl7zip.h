#pragma once
#include "platform/shell.h"

#include <QString>
#include <vector>

namespace kv {

// What became of one job of the outside-program runner.
struct RunnerJobResult {
    size_t Job = 0;          // index in DdsJobList; 0 for an extraction
    QString Source;          // absolute; for an extraction the archive
    QString Target;          // absolute; for an extraction the folder
    size_t SupersededBy = 0; // a later job with the same target ran instead (its outcome is copied here)
    ProcessResult Process;   // how the tool ended and what it wrote
    QString ErrorText;       // empty when the job did its work; else names the job, the fault and the tool's last lines
    QString ErrorDetails;    // with ErrorText: the tool's whole output, a line for each line or step of progress

    bool ok() const { return ErrorText.isEmpty(); }
    // 0 when the job did its work; the tool's exit code when it ended with
    // one; else -1 (not started, crashed, no usable output, not moved into place).
    int exitCode() const;
};

// Every job's result, in list order, and the run's outcome.
struct RunnerReport {
    std::vector<RunnerJobResult> Jobs;
    int ExitCode = 0;  // 0, or the first failing job's exitCode()
    QString ErrorText; // the first failing job's text, or why nothing ran
    QString ErrorDetails; // the first failing job's details

    bool ok() const { return ErrorText.isEmpty(); }
};

// The texture compressor and the archiver, found by name on PATH and run
// hidden, without a shell. While a runner waits the calling (window) thread
// repaints windows and does nothing else: no input, no timers, no sockets,
// no queued calls, so nothing can start a second command under it.
namespace mdl7Zip {

// Compresses every job of state().DdsJobList (from index 1) into a DXT1
// texture without mipmaps, jobs in parallel on worker threads, at most
// QThread::idealThreadCount() at once. Jobs naming the same target run once,
// the later one's source winning. Each job writes a temporary file beside
// its target that replaces the target only after the compressor succeeded
// and left a whole DDS file, so a failed job keeps an older texture. Returns
// 0 when every target was made, else the first failing job's exit code.
int RunNvCompress(RunnerReport *report = nullptr);

// Why RunNvCompress could not run at all (the compressor is not on PATH),
// or empty when it can: commands ask before they copy anything.
QString NvCompressMissing();

// Extracts every file of the archive into folder, flat (the archive's
// folders dropped), replacing existing files. Returns 0 on success, else the
// archiver's exit code (-1 when it could not start or crashed).
int Extract7ZipArchive(const QString &archive, const QString &folder, RunnerReport *report = nullptr);

// Waits without a time limit for the process to end (the message loop does
// not run meanwhile). -1 at once when there is no such process, else 0: the
// exit code of a process that is not our child cannot be read.
int WaitForProcess(qint64 pid);

} // namespace mdl7Zip

} // namespace kv
