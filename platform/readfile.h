#pragma once
#include <QByteArray>
#include <QString>

namespace kv {

// The whole of a file in memory, for readers that index it afterwards.
// Throws FileError naming the file when it does not exist, cannot be opened
// or read, or does not fit in memory. Large files are asked to be backed by
// huge pages before they are filled.
QByteArray readWholeFile(const QString &path);

} // namespace kv
