/*
 * Computes MD5 digests as upper-case hex, either of a byte array in one call or of a file. A file
 * is read in kBlockBytes pieces, so it is never held in memory whole.
 */
#include "updater/md5hash.h"
#include "platform/fileerror.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace kv {

namespace {

QString hexDigits(const QByteArray &digest)
{
    return QString::fromLatin1(digest.toHex()).toUpper();
}

} // namespace

QString MD5Hash::HashFile(const QString &path) const
{
    // A missing path gives an empty string rather than an error, which callers can tell apart from
    // a 32-digit digest.
    if (!QFileInfo::exists(path))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()));
    QCryptographicHash hash(QCryptographicHash::Md5);
    QByteArray block(kBlockBytes, Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(block.data(), kBlockBytes);
        if (got < 0)
            throw FileError(QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()));
        if (got == 0)
            break;
        hash.addData(QByteArrayView(block.constData(), got));
    }
    return hexDigits(hash.result());
}

QString MD5Hash::HashBytes(const QByteArray &bytes) const
{
    return hexDigits(QCryptographicHash::hash(bytes, QCryptographicHash::Md5));
}

} // namespace kv
