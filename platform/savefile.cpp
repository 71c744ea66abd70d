#include "platform/savefile.h"
#include "platform/fileerror.h"
#include "platform/paths.h"

#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <memory>
#ifdef _WIN32
#include <io.h>
#else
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

} // namespace kv
