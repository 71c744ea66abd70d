#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>
#include <functional>
#include <memory>

namespace kv {

// Test seam: called with the path each time a reader here has opened a file
// and taken its size, before it reads anything, so a test can cut the file
// short as another program might at that moment. Empty: nothing is called.
using OpenedFileSeam = std::function<void(const QString &path)>;
void setOpenedFileSeam(OpenedFileSeam seam);

// Opens file for reading from path when path names a regular file (a link
// to one included). Never waits on a FIFO and never opens a device or a
// folder: those throw FileError with notARegularFile(path). A missing file
// or one that cannot be opened throws FileError naming the file.
void openRegularFile(QFile &file, const QString &path);

// The whole of a file in memory, for readers that index it afterwards.
// Throws FileError naming the file when it does not exist, is not a regular
// file, cannot be opened or read, is cut short while it is read, or does
// not fit in memory. Large files are asked to be backed by huge pages
// before they are filled.
QByteArray readWholeFile(const QString &path);

// A regular file opened as openRegularFile does and read by position, never
// mapped: when another program cuts the file short or the disk fails under
// a read, the read throws FileError naming the file, where a mapping would
// end the program with SIGBUS. The file stays open while it lives.
class PositionedFile {
public:
    explicit PositionedFile(const QString &path);
    PositionedFile(const PositionedFile &) = delete;
    PositionedFile &operator=(const PositionedFile &) = delete;

    // The size when the file was opened; readers check their offsets against it.
    qint64 size() const { return m_size; }

    // Reads the bytes [pos, pos + bytes) into out. FileError "Cannot read
    // "<path>": the file is shorter than when it was opened" when the file
    // now ends before them, with the system's error text when a read fails.
    void read(qint64 pos, char *out, qint64 bytes) const { readSome(pos, out, bytes, bytes); }

    // Reads at least needed and at most wanted bytes from pos into out (less
    // than wanted where the file now ends); returns how many. FileError as read().
    qint64 readSome(qint64 pos, char *out, qint64 needed, qint64 wanted) const;

private:
    QFile m_file;
    QString m_path;
    qint64 m_size = 0;
};

// Small pieces of a PositionedFile (the segments of a level file), served
// from two windows so that neither the whole file is read nor one system
// call is made per piece. A piece that continues the bytes of a window,
// forward or backward, refills that window with one read of a few hundred
// KB; a piece elsewhere is read alone into the window used least recently.
// So a file read in order costs a read per window, and one segment that
// many entries share stays at hand beside it.
class FileWindow {
public:
    static constexpr qint64 kWindowBytes = 256 * 1024;

    explicit FileWindow(const PositionedFile &file);
    FileWindow(const FileWindow &) = delete;
    FileWindow &operator=(const FileWindow &) = delete;

    // The bytes [pos, pos + bytes) of the file, valid until the next call.
    // The caller has checked them against size(); bytes <= kWindowBytes.
    // FileError as PositionedFile::read.
    const char *at(qint64 pos, qint64 bytes)
    {
        for (int i : {m_recent, 1 - m_recent}) {
            const Window &w = m_windows[i];
            if (pos >= w.start && pos + bytes <= w.end) {
                m_recent = i;
                return w.data + (pos - w.start);
            }
        }
        return refill(pos, bytes);
    }

private:
    struct Window {
        char *data = nullptr;
        qint64 start = 0;
        qint64 end = 0; // start == end: nothing held
    };

    // The window the piece continues forward (it starts in the window or a
    // little past its end) or backward (it ends a little before it, or in
    // it); the nearer when both do; -1 when none does.
    int continued(qint64 pos, qint64 bytes, bool forward) const;
    const char *refill(qint64 pos, qint64 bytes);

    const PositionedFile &m_file;
    std::unique_ptr<char[]> m_buffer;
    Window m_windows[2];
    int m_recent = 0;
};

} // namespace kv
