#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

namespace kv {

// Writes the whole of data to path through a temporary file beside it that
// replaces the old file only once everything is written. Throws FileError
// (the old file left as it was) on any failure.
void saveFileAtomically(const QString &path, const QByteArray &data);

// Two files that belong together (an L/O pair): both are written to their
// temporary files first and renamed only when both are complete.
void saveFilePairAtomically(const QString &path1, const QByteArray &data1,
                            const QString &path2, const QByteArray &data2);

// Files too large to hold twice are produced in pieces: the producer calls
// put once per piece, in order. The pair's second file is produced after
// the first is complete, so it may hold what the first one's producer
// learned (an O file's offsets). An exception from a producer, or a failed
// write, leaves the old files as they were.
using ByteSink = std::function<void(const char *data, qint64 size)>;
using ByteProducer = std::function<void(const ByteSink &put)>;
void saveFilePairAtomically(const QString &path1, const ByteProducer &produce1,
                            const QString &path2, const ByteProducer &produce2);

} // namespace kv
