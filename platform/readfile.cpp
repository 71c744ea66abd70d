#include "platform/readfile.h"
#include "platform/fileerror.h"
#include "platform/memoryhint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <new>

namespace kv {

QByteArray readWholeFile(const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (!QFileInfo::exists(path))
        throw FileError(QStringLiteral("\"%1\": the file does not exist").arg(shown));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Cannot open \"%1\": %2").arg(shown, file.errorString()));
    const qint64 size = file.size();
    QByteArray data;
    try {
        data.resize(size);
    } catch (const std::bad_alloc &) {
        throw FileError(QStringLiteral("Cannot read \"%1\": not enough memory for %2 bytes")
                            .arg(shown, QString::number(size)));
    }
    preferHugePages(data.data(), data.size());
    if (file.read(data.data(), size) != size || file.error() != QFileDevice::NoError)
        throw FileError(QStringLiteral("Cannot read \"%1\": %2").arg(shown, file.errorString()));
    return data;
}

} // namespace kv
