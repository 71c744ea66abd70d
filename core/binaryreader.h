#pragma once
#include "platform/fileerror.h"

#include <QByteArray>
#include <QString>
#include <bit>
#include <cstdint>
#include <type_traits>
#include <cstring>

namespace kv {

// Bounds-checked little-endian reader over a file held in memory. Every
// binary format reads through it, so a short or corrupt file becomes a
// FileError naming the file instead of a read past the end.
static_assert(std::endian::native == std::endian::little, "theater files are little-endian");

class BinaryReader {
public:
    BinaryReader(const QByteArray &data, const QString &fileName)
        : m_data(data), m_fileName(fileName) {}

    qint64 size() const { return m_data.size(); }
    qint64 pos() const { return m_pos; }
    const QString &fileName() const { return m_fileName; }

    void seek(qint64 pos)
    {
        if (pos < 0 || pos > size())
            fail(QStringLiteral("position %1 out of bounds").arg(pos));
        m_pos = pos;
    }

    bool canRead(qint64 bytes) const { return bytes >= 0 && m_pos + bytes <= size(); }

    void require(qint64 bytes) const
    {
        if (!canRead(bytes))
            fail(QStringLiteral("position %1 out of bounds (file is %2 bytes)").arg(m_pos + bytes).arg(size()));
    }

    template <typename T> T read()
    {
        static_assert(std::is_trivially_copyable_v<T>);
        require(sizeof(T));
        T v;
        // require() has checked the bounds; GCC 12 at -O3 still sees the empty
        // array's one-byte static buffer here and warns.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#endif
        std::memcpy(&v, m_data.constData() + m_pos, sizeof(T));
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
        m_pos += sizeof(T);
        return v;
    }

    qint8 i8() { return read<qint8>(); }
    quint8 u8() { return read<quint8>(); }
    qint16 i16() { return read<qint16>(); }
    quint16 u16() { return read<quint16>(); }
    qint32 i32() { return read<qint32>(); }
    quint32 u32() { return read<quint32>(); }
    float f32() { return read<float>(); }
    double f64() { return read<double>(); }

    QByteArray bytes(qint64 n)
    {
        require(n);
        QByteArray out = m_data.mid(m_pos, n);
        m_pos += n;
        return out;
    }

    [[noreturn]] void fail(const QString &what) const
    {
        throw FileError(QStringLiteral("\"%1\": %2").arg(m_fileName, what));
    }

private:
    const QByteArray &m_data;
    QString m_fileName;
    qint64 m_pos = 0;
};

} // namespace kv
