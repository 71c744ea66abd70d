#pragma once
#include "platform/fileerror.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <bit>
#include <cstdint>
#include <type_traits>
#include <cstring>

namespace kv {

// Bounds-checked little-endian reader over a file held in memory. Every
// binary format reads through it, so a short or corrupt file becomes a
// FileError naming the file instead of a read past the end. Each format
// tells the reader which of its records it is reading, so a file that ends
// early says where in the user's terms: "... ends inside tile 2 of set 3:
// 105 bytes needed, the file has 100 bytes".
static_assert(std::endian::native == std::endian::little, "theater files are little-endian");

class BinaryReader {
public:
    BinaryReader(const QByteArray &data, const QString &fileName)
        : m_data(data.constData()), m_size(data.size()), m_fileName(fileName) {}

    // The extent of a file of size bytes that is read elsewhere (by position):
    // seek(), enter() and require() check offsets against it with the same
    // messages, and it reads nothing itself.
    static BinaryReader extentOf(qint64 size, const QString &fileName)
    {
        return BinaryReader(nullptr, size, fileName);
    }

    qint64 size() const { return m_size; }
    qint64 pos() const { return m_pos; }
    const QString &fileName() const { return m_fileName; }

    // Names the record the following reads belong to, as a pattern with up to
    // three numbers ("tile %1 of set %2"); it is formatted only when a read
    // fails, so naming every record costs nothing on the way.
    template <typename... Numbers> void inside(const char *record, Numbers... numbers)
    {
        static_assert(sizeof...(Numbers) <= 3);
        m_record = record;
        m_recordNumbers = {qint64(numbers)...};
        m_recordNumberCount = int(sizeof...(Numbers));
    }

    // inside(), and the record's fixed part of bytes must follow in the file.
    template <typename... Numbers> void enter(qint64 bytes, const char *record, Numbers... numbers)
    {
        inside(record, numbers...);
        require(bytes);
    }

    // The record being read, as the user counts it; empty before the first inside().
    QString record() const
    {
        QString text = QString::fromUtf8(m_record);
        for (int i = 0; i < m_recordNumberCount; ++i)
            text = text.arg(m_recordNumbers[std::size_t(i)]);
        return text;
    }

    // Moves to pos, where bytes must follow within the file.
    void seek(qint64 pos, qint64 bytes = 0)
    {
        if (pos < 0)
            fail(QStringLiteral("%1 lies at byte %2, before the start of the file").arg(recordOrData()).arg(pos));
        if (bytes < 0 || pos + bytes > size())
            endsEarly(pos, bytes);
        m_pos = pos;
    }

    bool canRead(qint64 bytes) const { return bytes >= 0 && m_pos + bytes <= size(); }

    void require(qint64 bytes) const
    {
        if (!canRead(bytes))
            endsEarly(m_pos, bytes);
    }

    template <typename T> T read()
    {
        static_assert(std::is_trivially_copyable_v<T>);
        Q_ASSERT(m_data);
        require(sizeof(T));
        T v;
        // require() has checked the bounds; GCC 12 at -O3 still sees the empty
        // array's one-byte static buffer here and warns.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#endif
        std::memcpy(&v, m_data + m_pos, sizeof(T));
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
        Q_ASSERT(m_data);
        require(n);
        QByteArray out(m_data + m_pos, qsizetype(n));
        m_pos += n;
        return out;
    }

    [[noreturn]] void fail(const QString &what) const
    {
        throw FileError(QStringLiteral("\"%1\": %2").arg(m_fileName, what));
    }

private:
    BinaryReader(const char *data, qint64 size, const QString &fileName)
        : m_data(data), m_size(size), m_fileName(fileName) {}

    [[noreturn]] void endsEarly(qint64 pos, qint64 bytes) const
    {
        throw FileError(QStringLiteral("\"%1\" ends %2 %3: %4 bytes needed, the file has %5 bytes")
                            .arg(m_fileName, pos < size() ? QStringLiteral("inside") : QStringLiteral("before"),
                                 recordOrData(), QString::number(pos + bytes), QString::number(size())));
    }

    QString recordOrData() const
    {
        return m_record ? record() : QStringLiteral("its data");
    }

    const char *m_data; // null for a file's extent
    qint64 m_size;
    QString m_fileName;
    qint64 m_pos = 0;
    const char *m_record = nullptr;
    std::array<qint64, 3> m_recordNumbers{};
    int m_recordNumberCount = 0;
};

} // namespace kv
