#pragma once
#include <QByteArray>
#include <QString>

namespace kv {

// Writes the whole of data to path through a temporary file beside it that
// replaces the old file only once everything is written. Throws FileError
// (the old file left as it was) on any failure.
void saveFileAtomically(const QString &path, const QByteArray &data);

// Two files that belong together (an L/O pair): both are written to their
// temporary files first and renamed only when both are complete.
void saveFilePairAtomically(const QString &path1, const QByteArray &data1,
                            const QString &path2, const QByteArray &data2);

} // namespace kv
