#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

class QFileDevice;

namespace kv {

// Writes the whole of data at the open file's position, past its device's
// buffer (which must hold nothing). Returns an empty text, or the system's
// reason for the write that failed ("No space left on device", "File too
// large"): the device itself keeps the reason only when a write fails on its
// first byte and says "Unknown error" once some bytes went out.
QString writeThrough(QFileDevice &file, const char *data, qint64 size);

// Writes the whole of data to path through a temporary file beside it that
// replaces the old file only once everything is written. Throws FileError
// (the old file left as it was) on any failure.
void saveFileAtomically(const QString &path, const QByteArray &data);

// Two files that belong together (an L/O pair): a staged set of two, so both
// are written to their temporary files first and put in place together, or
// neither is.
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

#include <QFile>
#include <functional>
#include <memory>
#include <vector>

namespace kv {

// Files that belong together (a run's level pairs): each is written to a
// temporary file in its target's folder; commit() checks them all and then
// puts them in place together: old files moved aside, new ones moved in, the
// old ones deleted only when every move succeeded. A failed move puts back
// what was moved. Any failure, a failed check, or a set dropped without
// commit() deletes the temporary files and leaves every old file as it was.
class StagedFileSet {
public:
    // Where the test seam may make a step fail.
    enum class Step { Write, Move };
    // Test seam: called before each write to a staged file and each move of
    // commit(); returning true makes that step fail as a disk error would.
    using FailureSeam = std::function<bool(Step step, const QString &target)>;
    static void setFailureSeam(FailureSeam seam);

    StagedFileSet();
    ~StagedFileSet();
    StagedFileSet(const StagedFileSet &) = delete;
    StagedFileSet &operator=(const StagedFileSet &) = delete;

    // Opens a new, empty temporary file for target and returns its index.
    // A target staged twice is refused.
    int stage(const QString &target);
    void write(int file, const char *data, qint64 bytes);
    void write(int file, const QByteArray &bytes) { write(file, bytes.constData(), bytes.size()); }
    // Current size of the staged file: the offset of the next write.
    qint64 size(int file) const;
    const QString &target(int file) const;
    // The temporary file, complete once finishWriting() has run.
    QString stagedPath(int file) const;
    int count() const { return int(m_files.size()); }

    // Flushes, syncs and closes every staged file; check then reads them from
    // disk (throwing FileError to refuse), and then all are swapped in.
    void commit(const std::function<void(const StagedFileSet &)> &check = {});
    // Deletes every temporary file; the old files stay as they are.
    void discard();

private:
    struct Staged;
    void finishWriting();
    void swapIn();
    std::vector<std::unique_ptr<Staged>> m_files;
};

} // namespace kv
