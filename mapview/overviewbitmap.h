#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

namespace kv {

// The picture as a Windows bitmap file (24-bit, rows from the bottom).
// Throws FileError naming path when the picture cannot be encoded.
QByteArray encodeBitmap(const QImage &picture, const QString &path);

// Writes the picture to path as a Windows bitmap, whole or not at all (an
// existing file stays as it was on failure). Throws FileError.
void SaveBitmapFile(const QString &path, const QImage &picture);

} // namespace kv
