#pragma once
#include <QByteArray>
#include <QString>

namespace kv {

// MD5 digests (RFC 1321) as 32 upper-case hexadecimal digits.
class MD5Hash {
public:
    // Files are read in blocks of this size through one buffer.
    static constexpr qint64 kBlockBytes = 16384;

    // The digest of the file's contents; empty when the path names nothing
    // that exists. Throws FileError naming the file when it exists but
    // cannot be opened or read (a folder, say).
    QString HashFile(const QString &path) const;
    QString HashBytes(const QByteArray &bytes) const;
};

} // namespace kv
