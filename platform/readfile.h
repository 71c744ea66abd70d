#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>

namespace kv {

// Opens file for reading from path when path names a regular file (a link
// to one included). Never waits on a FIFO and never opens a device or a
// folder: those throw FileError with notARegularFile(path). A missing file
// or one that cannot be opened throws FileError naming the file.
void openRegularFile(QFile &file, const QString &path);

// The whole of a file in memory, for readers that index it afterwards.
// Throws FileError naming the file when it does not exist, is not a regular
// file, cannot be opened or read, or does not fit in memory. Large files are
// asked to be backed by huge pages before they are filled.
QByteArray readWholeFile(const QString &path);

// A file's bytes behind a QByteArray the bounds-checked reader can index,
// mapped where the system allows (only the pages a reader touches are
// read) and read whole otherwise. The file stays open while it lives.
// FileError as for readWholeFile.
class FileBytes {
public:
    explicit FileBytes(const QString &path);
    FileBytes(const FileBytes &) = delete;
    FileBytes &operator=(const FileBytes &) = delete;
    const QByteArray &data() const { return m_data; }

private:
    QFile m_file;
    QByteArray m_data;
};

} // namespace kv
