/*
 * Carries out one loader run. RunLoader waits for the given process, reads the list, passes it to
 * LoaderRun::apply, and then starts the main program whether or not the list could be read.
 * LoaderRun holds the options, the folder with its trailing separator and the log for all its
 * steps. remove and replace check a name through target first, then repeat their file operation
 * through retry until it works or the entry's time is up. A failed entry is only logged and the
 * run goes on; only a list that cannot be read skips every entry.
 */
#include "loader/loaderrun.h"
#include "loader/listtext.h"
#include "loader/updatelog.h"
#include "platform/fileerror.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/safename.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <unistd.h>

namespace kv {

namespace {

struct LoaderRun {
    const LoaderOptions &options;
    QString folder;
    UpdateLog &log;

    // Tries the operation until it succeeds or the entry's time is up.
    // The main program may still hold its files for a moment after it ended.
    bool retry(const std::function<bool(QString &why)> &attempt, QString &why) const
    {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            if (attempt(why))
                return true;
            // Gives up before a pause that would pass the limit, not after it. With a 200 ms pause
            // and a 30 000 ms limit, a failure at 29 900 ms ends the entry at once rather than
            // sleeping to 30 100. The first attempt always runs, even with a limit of zero.
            if (clock.elapsed() + options.RetryPauseMs > options.EntryLimitMs)
                return false;
            QThread::msleep(options.RetryPauseMs);
        }
    }

    std::optional<QString> target(const QString &entry, const QString &name) const
    {
        // The name is checked against the folder by resolveBelow; an empty result skips the entry
        // with a log line.
        const std::optional<QString> path = resolveBelow(folder, name);
        if (!path) {
            log.write(QStringLiteral("Loader skipped the entry \"%1\": unsafe file name.").arg(entry));
            return std::nullopt;
        }
        // Exact path text is compared, so an entry naming the loader cannot delete or overwrite
        // the running program.
        if (*path == folder + QLatin1String(kLoaderProgramName)) {
            log.write(QStringLiteral("Loader skipped the entry \"%1\": it names the loader itself.").arg(entry));
            return std::nullopt;
        }
        return path;
    }

    void remove(const QString &entry) const
    {
        // mid(1) drops the leading "*", so "*old.dat" deletes old.dat.
        const std::optional<QString> path = target(entry, entry.mid(1));
        if (!path)
            return;
        QString why;
        const bool done = retry([&](QString &reason) {
            const QByteArray name = QFile::encodeName(*path);
            // A file that is already gone (ENOENT) counts as deleted, so a repeated entry does not
            // wait out the limit.
            if (::unlink(name.constData()) == 0 || errno == ENOENT)
                return true;
            reason = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }, why);
        if (!done)
            log.write(QStringLiteral("Loader gave up deleting %1: %2").arg(entry.mid(1), why));
    }

    // The new file takes the old one's place in one step: deleting the old
    // first would leave neither when the rename then failed.
    void replace(const QString &entry) const
    {
        const std::optional<QString> path = target(entry, entry.mid(1));
        // The whole entry, "$" included, names the new file: "$Kelvane" replaces Kelvane with the
        // file literally named "$Kelvane". The second check runs only when the first passed, so an
        // entry writes at most one log line here.
        const std::optional<QString> fresh = path ? target(entry, entry) : std::nullopt;
        if (!path || !fresh)
            return;
        // A missing new file is reported once here instead of being retried for the whole entry
        // time.
        if (!QFileInfo(*fresh).isFile()) {
            log.write(QStringLiteral("Loader skipped the entry \"%1\": its new file is missing.").arg(entry));
            return;
        }
        QString why;
        const bool done = retry([&](QString &reason) {
            if (std::rename(QFile::encodeName(*fresh).constData(), QFile::encodeName(*path).constData()) == 0)
                return true;
            reason = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }, why);
        if (!done)
            log.write(QStringLiteral("Loader gave up replacing %1: %2").arg(entry.mid(1), why));
    }

    void apply(const QStringList &entries) const
    {
        for (const QString &entry : entries) {
            // Entries that start with neither sign, empty lines among them, are passed over
            // without a log line.
            if (entry.startsWith(QLatin1Char('*')))
                remove(entry);
            else if (entry.startsWith(QLatin1Char('$')))
                replace(entry);
        }
    }

    void startMainProgram() const
    {
        const QString program = folder + QLatin1String(kMainProgramName);
        // A start that fails is only logged; RunLoader still returns 0.
        if (!startDetached(program, {}, folder))
            log.write(QStringLiteral("Loader could not start %1.").arg(program));
    }
};

QStringList readList(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    // The file's error state is checked after readAll, because a failed read would otherwise pass
    // on a short buffer.
    if (file.error() != QFileDevice::NoError)
        throw FileError(QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()));
    return ReadLoaderList(bytes, path);
}

} // namespace

int RunLoader(const LoaderOptions &options)
{
    const QString folder = withTrailingSeparator(options.ProgramFolder);
    UpdateLog log(folder);
    // Any result of the wait other than TimedOut lets the run go on. Without a process id there is
    // no wait at all.
    if (options.WaitForPid > 0
        && waitForProcessFor(options.WaitForPid, options.WaitLimitMs) == ProcessWait::TimedOut) {
        log.write(QStringLiteral("Loader: %1 (process %2) did not end; nothing was changed or started.")
                      .arg(QLatin1String(kMainProgramName))
                      .arg(options.WaitForPid));
        return 1;
    }
    const LoaderRun run{options, folder, log};
    const QString listPath = folder + QLatin1String(kLoaderListName);
    if (QFileInfo::exists(listPath)) {
        try {
            run.apply(readList(listPath));
            // The list is removed only after every entry was tried. A list that could not be read,
            // or that held too many lines, stays in place.
            QFile::remove(listPath);
        } catch (const FileError &e) {
            log.write(QStringLiteral("Loader: %1").arg(e.message()));
        }
    }
    run.startMainProgram();
    return 0;
}

bool ParseLoaderArguments(const QStringList &arguments, LoaderOptions &options)
{
    if (arguments.isEmpty())
        return true;
    bool ok = false;
    const qint64 pid = arguments.at(0).toLongLong(&ok);
    // Exactly one argument is accepted, and it must parse as a whole number above 0. "0", "-5",
    // "12x" and two arguments all fail.
    if (arguments.size() > 1 || !ok || pid <= 0)
        return false;
    options.WaitForPid = pid;
    return true;
}

} // namespace kv
