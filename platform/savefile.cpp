#include "platform/savefile.h"
#include "platform/fileerror.h"
#include "platform/paths.h"

#include <QSaveFile>
#include <memory>

namespace kv {

namespace {

std::unique_ptr<QSaveFile> writeUncommitted(const QString &path, const QByteArray &data)
{
    auto file = std::make_unique<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly))
        throw FileError(QStringLiteral("Cannot write \"%1\": %2").arg(path, file->errorString()));
    if (file->write(data) != data.size() || file->error() != QFileDevice::NoError) {
        const QString why = file->errorString();
        file->cancelWriting();
        throw FileError(QStringLiteral("Cannot write \"%1\": %2").arg(path, why));
    }
    return file;
}

void commit(QSaveFile &file)
{
    if (!file.commit())
        throw FileError(QStringLiteral("Cannot write \"%1\": %2").arg(file.fileName(), file.errorString()));
    forgetFolderListing(file.fileName());
}

} // namespace

void saveFileAtomically(const QString &path, const QByteArray &data)
{
    auto file = writeUncommitted(path, data);
    commit(*file);
}

void saveFilePairAtomically(const QString &path1, const QByteArray &data1,
                            const QString &path2, const QByteArray &data2)
{
    auto first = writeUncommitted(path1, data1);
    auto second = writeUncommitted(path2, data2);
    // Both temporaries are complete; the remaining risk is the rename itself.
    commit(*first);
    commit(*second);
}

} // namespace kv
