#include "core/mdl7zip.h"
#include "core/programstate.h"
#include "core/textutil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>
#include <QtEndian>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <system_error>

namespace kv {

namespace {

struct Tool {
    const char *name;
    const char *missingText;
};
const Tool kCompressor{"nvcompress", "The texture compressor nvcompress was not found. Install the package libnvtt-bin."};
const Tool kArchiver{"7z", "The archiver 7z was not found. Install the package p7zip-full."};

// Relative paths would depend on the tool's folder, and the compressor takes
// a name that begins with "-" for an option it does not know and skips it.
QString absolute(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The tool's last lines that are still on the screen when it ends: where
// it failed after a long run of progress, the rest goes to the details.
constexpr qsizetype kToolLinesShown = 5;

void fail(RunnerJobResult &job, const QString &what, const QString &problem, const QByteArray &output)
{
    job.ErrorText = QStringLiteral("%1 failed: %2").arg(what, problem);
    const QString said = QString::fromLocal8Bit(output);
    const QStringList last = shownLines(said).mid(-kToolLinesShown);
    if (!last.isEmpty())
        job.ErrorText += QStringLiteral("\n\n") + last.join(u'\n');
    job.ErrorDetails = splitLines(said.trimmed()).join(u'\n');
}

// The compressor ends with 0 also when it could not write all of its file
// (a full disk), so its output is checked: a DXT1 header and every block.
bool isWholeDxt1(const QString &path)
{
    constexpr qint64 kHeaderBytes = 128;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(kHeaderBytes);
    if (header.size() < kHeaderBytes || !header.startsWith("DDS ") || header.mid(84, 4) != "DXT1")
        return false;
    const quint64 height = qFromLittleEndian<quint32>(header.constData() + 12);
    const quint64 width = qFromLittleEndian<quint32>(header.constData() + 16);
    const quint64 blocks = ((width + 3) / 4) * ((height + 3) / 4);
    return width > 0 && height > 0 && quint64(file.size()) >= quint64(kHeaderBytes) + blocks * 8;
}

// A name beside target that nothing uses; the tool creates the file, so it
// gets the user's usual permissions.
QString partName(const QString &target)
{
    QString name;
    do {
        name = QStringLiteral("%1.%2.part").arg(target).arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    } while (QFileInfo::exists(name));
    return name;
}

std::filesystem::path nativePath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

void compress(const QString &program, RunnerJobResult &job)
{
    const QString what = QStringLiteral("Job %1, compressing \"%2\" into \"%3\",").arg(job.Job).arg(job.Source, job.Target);
    const QString part = partName(job.Target);
    job.Process = runHidden(program, {QStringLiteral("-nomips"), QStringLiteral("-bc1a"), job.Source, part});
    if (!job.Process.ok()) {
        fail(job, what, job.Process.errorText, job.Process.output);
    } else if (!isWholeDxt1(part)) {
        fail(job, what, QStringLiteral("the compressor made no DDS file"), job.Process.output);
    } else {
        // Replaces an existing texture in one step (QFile::rename refuses to).
        std::error_code error;
        std::filesystem::rename(nativePath(part), nativePath(job.Target), error);
        if (error)
            fail(job, what, QStringLiteral("the texture cannot replace the target: %1")
                                .arg(QString::fromLocal8Bit(error.message())), {});
    }
    if (!job.ok())
        QFile::remove(part);
}

void extract(const QString &program, RunnerJobResult &job)
{
    // Options after "--" would be taken for file names.
    // No progress lines (-bd): the output is kept for the error text.
    job.Process = runHidden(program, {QStringLiteral("e"), QStringLiteral("-y"), QStringLiteral("-bd"),
                                      QStringLiteral("-o") + job.Target, QStringLiteral("--"), job.Source});
    if (!job.Process.ok())
        fail(job, QStringLiteral("Extracting \"%1\" into \"%2\"").arg(job.Source, job.Target),
             job.Process.errorText, job.Process.output);
}

// Runs the work on worker threads, at most idealThreadCount at once, and
// waits for all of it. On the window thread, pending repaints run meanwhile
// and nothing else does.
void runOnWorkers(const std::vector<std::function<void()>> &work)
{
    std::mutex mutex;
    std::condition_variable finished;
    size_t done = 0;
    QThreadPool pool; // declared last: its end waits for the workers that use the above
    pool.setMaxThreadCount(QThread::idealThreadCount());
    for (const auto &item : work)
        pool.start([&, item] {
            item();
            const std::lock_guard<std::mutex> lock(mutex);
            ++done;
            finished.notify_one();
        });
    const QCoreApplication *app = QCoreApplication::instance();
    const bool windowThread = app && QThread::currentThread() == app->thread();
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        if (windowThread) {
            lock.unlock();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            lock.lock();
        }
        if (finished.wait_for(lock, std::chrono::milliseconds(20), [&] { return done == work.size(); }))
            break;
    }
}

void failAll(RunnerReport &report, const QString &text)
{
    for (RunnerJobResult &job : report.Jobs)
        job.ErrorText = text;
}

int finish(RunnerReport &report, RunnerReport *out)
{
    for (const RunnerJobResult &job : report.Jobs)
        if (!job.ok()) {
            report.ExitCode = job.exitCode();
            report.ErrorText = job.ErrorText;
            report.ErrorDetails = job.ErrorDetails;
            break;
        }
    const int code = report.ExitCode;
    if (out)
        *out = std::move(report);
    return code;
}

} // namespace

int RunnerJobResult::exitCode() const
{
    if (ok())
        return 0;
    if (Process.started && !Process.crashed && Process.exitCode != 0)
        return Process.exitCode;
    return -1;
}

namespace mdl7Zip {

int RunNvCompress(RunnerReport *report)
{
    const std::vector<DdsJob> &list = state().DdsJobList;
    RunnerReport run;
    QHash<QString, size_t> lastWithTarget;
    for (size_t i = 1; i < list.size(); ++i) {
        RunnerJobResult job;
        job.Job = i;
        job.Source = absolute(list[i].Source);
        job.Target = absolute(list[i].Target);
        lastWithTarget.insert(job.Target, run.Jobs.size());
        run.Jobs.push_back(job);
    }
    if (run.Jobs.empty())
        return finish(run, report);

    const QString program = QStandardPaths::findExecutable(QLatin1String(kCompressor.name));
    if (program.isEmpty()) {
        failAll(run, QLatin1String(kCompressor.missingText));
        return finish(run, report);
    }
    std::vector<std::function<void()>> work;
    for (size_t k = 0; k < run.Jobs.size(); ++k)
        if (lastWithTarget.value(run.Jobs[k].Target) == k)
            work.push_back([&job = run.Jobs[k], &program] { compress(program, job); });
    runOnWorkers(work);
    // An earlier job with the same target shares the outcome of the one that ran.
    for (RunnerJobResult &job : run.Jobs) {
        const RunnerJobResult &winner = run.Jobs[lastWithTarget.value(job.Target)];
        if (&winner != &job) {
            job.SupersededBy = winner.Job;
            job.Process = winner.Process;
            job.ErrorText = winner.ErrorText;
            job.ErrorDetails = winner.ErrorDetails;
        }
    }
    return finish(run, report);
}

QString NvCompressMissing()
{
    if (QStandardPaths::findExecutable(QLatin1String(kCompressor.name)).isEmpty())
        return QLatin1String(kCompressor.missingText);
    return {};
}

int Extract7ZipArchive(const QString &archive, const QString &folder, RunnerReport *report)
{
    RunnerReport run;
    RunnerJobResult job;
    job.Source = absolute(archive);
    job.Target = absolute(folder);
    run.Jobs.push_back(job);
    const QString program = QStandardPaths::findExecutable(QLatin1String(kArchiver.name));
    if (program.isEmpty())
        failAll(run, QLatin1String(kArchiver.missingText));
    else
        runOnWorkers({[&job = run.Jobs.front(), &program] { extract(program, job); }});
    return finish(run, report);
}

int WaitForProcess(qint64 pid)
{
    return waitForProcess(pid);
}

} // namespace mdl7Zip

} // namespace kv
