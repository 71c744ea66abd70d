#include "platform/savefile.h"
#include "platform/fileerror.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <algorithm>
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

QString reasonOf(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

[[noreturn]] void cancel(QSaveFile &file, const QString &why)
{
    file.cancelWriting();
    throw FileError(QStringLiteral("Cannot write \"%1\": %2").arg(file.fileName(), why));
}

// Writes, flushes and syncs the temporary file, every step checked before
// anything is renamed: Qt 6.4's commit() loses an error of its own final
// flush and renames the cut-off file into place. The bytes go past the
// device's buffer, so that a failed write keeps its reason.
std::unique_ptr<QSaveFile> writeUncommitted(const QString &path, const ByteProducer &produce)
{
    auto file = std::make_unique<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly))
        throw FileError(QStringLiteral("Cannot write \"%1\": %2").arg(path, file->errorString()));
    QSaveFile &out = *file;
    produce([&out](const char *data, qint64 size) {
        const QString why = writeThrough(out, data, size);
        if (!why.isEmpty())
            cancel(out, why);
    });
    if (!file->flush() || file->error() != QFileDevice::NoError)
        cancel(*file, file->errorString());
    if (syncToDisk(file->handle()) != 0)
        cancel(*file, reasonOf(errno));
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

QString writeThrough(QFileDevice &file, const char *data, qint64 size)
{
    const int handle = file.handle();
    if (handle < 0)
        return reasonOf(EBADF);
    while (size > 0) {
        // Pieces of at most 1 GiB: what one call takes everywhere.
        const qint64 piece = std::min<qint64>(size, qint64(1) << 30);
#ifdef _WIN32
        const qint64 n = ::_write(handle, data, unsigned(piece));
#else
        const qint64 n = ::write(handle, data, std::size_t(piece));
#endif
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return reasonOf(errno);
        if (n == 0) // no error, and no byte taken: the disk is full
            return reasonOf(ENOSPC);
        data += n;
        size -= n;
    }
    return QString();
}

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
    // Renaming one file and then the other would leave a new first file
    // beside the old second one when the second rename fails: the staged
    // set puts the first one back.
    StagedFileSet set;
    const int first = set.stage(path1);
    const int second = set.stage(path2);
    produce1([&set, first](const char *data, qint64 size) { set.write(first, data, size); });
    produce2([&set, second](const char *data, qint64 size) { set.write(second, data, size); });
    set.commit();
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

// The file a target names: a link is followed, as the single-file save
// does, so that the link stays and the file it leads to is replaced.
QString placeOf(const QString &target)
{
    QFileInfo info(target);
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? target : info.filePath();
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
    QString target; // as given, for messages
    QString place;  // the file replaced: target with its links followed
    QTemporaryFile file;
    QString path;
    qint64 size = 0;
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
    const QString place = placeOf(target);
    const QString absolute = QFileInfo(place).absoluteFilePath();
    for (const auto &f : m_files)
        if (QFileInfo(f->place).absoluteFilePath() == absolute)
            throw FileError(QStringLiteral("Cannot write \"%1\": the file is written twice in one run").arg(shownPath(target)));
    // A folder would be moved aside and then left there.
    if (QFileInfo(place).isDir())
        throw FileError(QStringLiteral("Cannot write \"%1\": %2").arg(shownPath(target), reasonOf(EISDIR)));
    auto staged = std::make_unique<Staged>();
    staged->target = target;
    staged->place = place;
    const QFileInfo info(place);
    staged->file.setFileTemplate(info.dir().filePath(QStringLiteral(".%1.XXXXXX").arg(info.fileName())));
    staged->file.setAutoRemove(false);
    if (!staged->file.open())
        throw FileError(QStringLiteral("Cannot write \"%1\": %2").arg(shownPath(target), staged->file.errorString()));
    staged->path = staged->file.fileName();
    if (!staged->file.setPermissions(permissionsFor(place))) {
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
    const QString why = writeThrough(f.file, data, bytes);
    if (!why.isEmpty())
        throw FileError(QStringLiteral("Cannot write \"%1\": %2").arg(shownPath(f.target), why));
    f.size += bytes;
}

qint64 StagedFileSet::size(int file) const
{
    return m_files.at(std::size_t(file))->size;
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
        if (syncToDisk(f->file.handle()) != 0)
            throw FileError(QStringLiteral("Cannot write \"%1\": %2").arg(shownPath(f->target), reasonOf(errno)));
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
        QString place;
        QString aside; // empty when there was no old file
        bool newIn = false;
    };
    std::vector<Moved> moved;
    auto putBack = [&] {
        for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
            if (it->newIn)
                QFile::remove(it->place);
            if (!it->aside.isEmpty())
                moveFile(it->aside, it->place);
            forgetFolderListing(it->place);
        }
    };
    auto refuse = [&](const Staged &f) {
        const QString why = reasonOf(errno);
        putBack();
        throw FileError(QStringLiteral("Cannot replace \"%1\": %2").arg(shownPath(f.target), why));
    };
    for (const auto &f : m_files) {
        Moved m{f->place, QString(), false};
        const bool old = QFileInfo::exists(f->place);
        if (old) {
            const QString aside = asideName(f->place);
            if (seamFails(Step::Move, f->target) ? (errno = EIO, true) : !moveFile(f->place, aside))
                refuse(*f);
            m.aside = aside;
        }
        moved.push_back(m);
        if ((!old && seamFails(Step::Move, f->target)) ? (errno = EIO, true) : !moveFile(f->path, f->place))
            refuse(*f);
        moved.back().newIn = true;
        forgetFolderListing(f->place);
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
