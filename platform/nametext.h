#pragma once
#include <QByteArray>
#include <QString>

namespace kv {

// Text files that hold file names ("KV.ini", "Debug.txt", "Error_out.txt").
// On Linux a file name is bytes, usually UTF-8, so such text is written in
// the system's file name encoding: a path outside Latin-1 comes back as it
// was. Bytes that are valid UTF-8 read as UTF-8; anything else is a file
// from Windows and reads as Latin-1, so every byte of it survives.
QByteArray encodeNameText(const QString &text);
QString decodeNameText(const QByteArray &bytes);

} // namespace kv
