/*
 * Encodes a picture as BMP bytes in memory and passes them to saveFileAtomically, so encoding
 * finishes or fails before any file is touched; a null or unencodable picture throws FileError
 * naming path.
 */
#include "mapview/overviewbitmap.h"

#include "platform/fileerror.h"
#include "platform/savefile.h"

#include <QBuffer>

namespace kv {

QByteArray encodeBitmap(const QImage &picture, const QString &path)
{
    if (picture.isNull())
        throw FileError(QStringLiteral("Cannot write \"%1\": there is no picture to save").arg(path));
    QByteArray bytes;
    // The buffer writes straight into bytes, so once save succeeds bytes holds the whole encoded
    // file.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Opaque RGB keeps the file at 24 bits per pixel, as bitmap readers expect.
    if (!picture.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP"))
        throw FileError(QStringLiteral("Cannot write \"%1\": the picture cannot be encoded as a bitmap").arg(path));
    return bytes;
}

void SaveBitmapFile(const QString &path, const QImage &picture)
{
    saveFileAtomically(path, encodeBitmap(picture, path));
}

} // namespace kv
