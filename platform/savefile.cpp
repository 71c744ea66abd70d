#include "platform/savefile.h"
#include "platform/fileerror.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <memory>
#ifdef _WIN32
#include <io.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kv {

namespace {

int syncToDisk(int handle)
{
#ifdef _WIN32
    return ::_commit(handle);
#else
    return ::fsync(handle);
#endif
}

[[noreturn]] void cancel(QSaveFile &file, const QString &why)
{
    file.cancelWriting();
    throw FileError(QStringLiteral("Cannot write \"%1\": %2").arg(file.fileName(), why));
}

// Writes, flushes and syncs the temporary file. The bytes still in the
// device's buffer reach the disk only on flush, and Qt 6.4's commit() loses
// an error at that point and renames the cut-off file into place: so every
// step is checked here, before anything is renamed.
std::unique_ptr<QSaveFile> writeUncommitted(const QString &path, const ByteProducer &produce)
{
    auto file = std::make_unique<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly))
        throw FileError(QStringLiteral("Cannot write \"%1\": %2").arg(path, file->errorString()));
    QSaveFile &out = *file;
    produce([&out](const char *data, qint64 size) {
        if (out.write(data, size) != size || out.error() != QFileDevice::NoError)
            cancel(out, out.errorString());
    });
    if (!file->flush() || file->error() != QFileDevice::NoError)
        cancel(*file, file->errorString());
    if (syncToDisk(file->handle()) != 0)
        cancel(*file, QString::fromLocal8Bit(std::strerror(errno)));
    return file;
}

void commit(QSaveFile &file)
{
    if (!file.commit())
        throw FileError(QStringLiteral("Cannot write \"%1\": %2").arg(file.fileName(), file.errorString()));
    forgetFolderListing(file.fileName());
}

ByteProducer whole(const QByteArray &data)
{
    return [&data](const ByteSink &put) { put(data.constData(), data.size()); };
}

} // namespace

void saveFileAtomically(const QString &path, const QByteArray &data)
{
    auto file = writeUncommitted(path, whole(data));
    commit(*file);
}

void saveFilePairAtomically(const QString &path1, const QByteArray &data1,
                            const QString &path2, const QByteArray &data2)
{
    saveFilePairAtomically(path1, whole(data1), path2, whole(data2));
}

void saveFilePairAtomically(const QString &path1, const ByteProducer &produce1,
                            const QString &path2, const ByteProducer &produce2)
{
    auto first = writeUncommitted(path1, produce1);
    auto second = writeUncommitted(path2, produce2);
    // Both temporaries are complete and on the disk; the remaining risk is
    // the rename itself.
    commit(*first);
    commit(*second);
}

namespace {

StagedFileSet::FailureSeam &failureSeam()
{
    static StagedFileSet::FailureSeam seam;
    return seam;
}

bool seamFails(StagedFileSet::Step step, const QString &target)
{
    const auto &seam = failureSeam();
    return seam && seam(step, target);
}

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Renames without replacing anything: the callers move to names that do not exist.
bool moveFile(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// What the new file of target gets: the old file's permissions, or for a new
// file what the user's file mode mask leaves of read and write for all, as
// any other program would create it. A temporary file is private (0600).
QFileDevice::Permissions permissionsFor(const QString &target)
{
    const QFileInfo old(target);
    if (old.exists())
        return old.permissions();
    QFileDevice::Permissions all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
        | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
        | QFileDevice::WriteOther;
#ifndef _WIN32
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (mask & S_IWGRP)
        all &= ~QFileDevice::WriteGroup;
    if (mask & S_IRGRP)
        all &= ~QFileDevice::ReadGroup;
    if (mask & S_IWOTH)
        all &= ~QFileDevice::WriteOther;
    if (mask & S_IROTH)
        all &= ~QFileDevice::ReadOther;
    if (mask & S_IWUSR)
        all &= ~(QFileDevice::WriteOwner | QFileDevice::WriteUser);
    if (mask & S_IRUSR)
        all &= ~(QFileDevice::ReadOwner | QFileDevice::ReadUser);
#endif
    return all;
}

// A free name beside path for its old file while the new one moves in.
QString asideName(const QString &path)
{
    const QFileInfo info(path);
    for (int n = 0;; ++n) {
        const QString name = info.dir().filePath(QStringLiteral(".%1.old%2").arg(info.fileName()).arg(n));
        if (!QFileInfo::exists(name))
            return name;
    }
}

} // namespace

struct StagedFileSet::Staged {
    QString target;
    QTemporaryFile file;
    QString path;
    bool written = false; // closed and synced
};

void StagedFileSet::setFailureSeam(FailureSeam seam)
{
    failureSeam() = std::move(seam);
}

StagedFileSet::StagedFileSet() = default;

StagedFileSet::~StagedFileSet()
{
    discard();
}

int StagedFileSet::stage(const QString &target)
{
    const QString absolute = QFileInfo(target).absoluteFilePath();
    for (const auto &f : m_files)
        if (QFileInfo(f->target).absoluteFilePath() == absolute)
            throw FileError(QStringLiteral("Cannot write \"%1\": the file is written twice in one run").arg(shownPath(target)));
    auto staged = std::make_unique<Staged>();
    staged->target = target;
    const QFileInfo info(target);
    staged->file.setFileTemplate(info.dir().filePath(QStringLiteral(".%1.XXXXXX").arg(info.fileName())));
    staged->file.setAutoRemove(false);
    if (!staged->file.open())
        throw FileError(QStringLiteral("Cannot write \"%1\": %2").arg(shownPath(target), staged->file.errorString()));
    staged->path = staged->file.fileName();
    if (!staged->file.setPermissions(permissionsFor(target))) {
        const QString why = staged->file.errorString();
        staged->file.close();
        QFile::remove(staged->path);
        throw FileError(QStringLiteral("Cannot write \"%1\": %2").arg(shownPath(target), why));
    }
    m_files.push_back(std::move(staged));
    return int(m_files.size()) - 1;
}

void StagedFileSet::write(int file, const char *data, qint64 bytes)
{
    Staged &f = *m_files.at(std::size_t(file));
    if (seamFails(Step::Write, f.target))
        throw FileError(QStringLiteral("Cannot write \"%1\": the disk refused the write").arg(shownPath(f.target)));
    if (f.file.write(data, bytes) != bytes)
        throw FileError(QStringLiteral("Cannot write \"%1\": %2").arg(shownPath(f.target), f.file.errorString()));
}

qint64 StagedFileSet::size(int file) const
{
    return m_files.at(std::size_t(file))->file.pos();
}

const QString &StagedFileSet::target(int file) const
{
    return m_files.at(std::size_t(file))->target;
}

QString StagedFileSet::stagedPath(int file) const
{
    return m_files.at(std::size_t(file))->path;
}

void StagedFileSet::finishWriting()
{
    for (auto &f : m_files) {
        if (f->written)
            continue;
        if (!f->file.flush() || f->file.error() != QFileDevice::NoError)
            throw FileError(QStringLiteral("Cannot write \"%1\": %2").arg(shownPath(f->target), f->file.errorString()));
        if (syncToDisk(f->file.handle()) != 0)
            throw FileError(QStringLiteral("Cannot write \"%1\": %2")
                                .arg(shownPath(f->target), QString::fromLocal8Bit(std::strerror(errno))));
        f->file.close();
        f->written = true;
    }
}

void StagedFileSet::commit(const std::function<void(const StagedFileSet &)> &check)
{
    try {
        finishWriting();
        if (check)
            check(*this);
        swapIn();
    } catch (...) {
        discard();
        throw;
    }
    m_files.clear();
}

// Old files aside, new ones in; on a failed move everything moved goes back.
void StagedFileSet::swapIn()
{
    struct Moved {
        QString target;
        QString aside; // empty when there was no old file
        bool newIn = false;
    };
    std::vector<Moved> moved;
    auto putBack = [&] {
        for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
            if (it->newIn)
                QFile::remove(it->target);
            if (!it->aside.isEmpty())
                moveFile(it->aside, it->target);
            forgetFolderListing(it->target);
        }
    };
    for (const auto &f : m_files) {
        Moved m{f->target, QString(), false};
        const bool old = QFileInfo::exists(f->target);
        if (old) {
            const QString aside = asideName(f->target);
            if (seamFails(Step::Move, f->target) ? (errno = EIO, true) : !moveFile(f->target, aside)) {
                const QString why = QString::fromLocal8Bit(std::strerror(errno));
                putBack();
                throw FileError(QStringLiteral("Cannot replace \"%1\": %2").arg(shownPath(f->target), why));
            }
            m.aside = aside;
        }
        moved.push_back(m);
        if ((!old && seamFails(Step::Move, f->target)) ? (errno = EIO, true) : !moveFile(f->path, f->target)) {
            const QString why = QString::fromLocal8Bit(std::strerror(errno));
            putBack();
            throw FileError(QStringLiteral("Cannot replace \"%1\": %2").arg(shownPath(f->target), why));
        }
        moved.back().newIn = true;
        forgetFolderListing(f->target);
    }
    for (const auto &m : moved)
        if (!m.aside.isEmpty())
            QFile::remove(m.aside);
}

void StagedFileSet::discard()
{
    for (auto &f : m_files) {
        f->file.close();
        QFile::remove(f->path);
    }
    m_files.clear();
}

} // namespace kv
