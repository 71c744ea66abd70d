#pragma once
#include <QByteArray>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

namespace kv {

// Builds the bytes of a little-endian record, the writing twin of
// BinaryReader: values are appended in the order they are put.
static_assert(std::endian::native == std::endian::little, "theater files are little-endian");

class BinaryWriter {
public:
    explicit BinaryWriter(qsizetype reserve = 0) { m_out.reserve(reserve); }

    template <typename T> void put(T v)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        char bytes[sizeof(T)];
        std::memcpy(bytes, &v, sizeof(T));
        m_out.append(bytes, qsizetype(sizeof(T)));
    }

    void i32(int32_t v) { put(v); }
    void u8(uint8_t v) { put(v); }
    void f32(float v) { put(v); }
    void bytes(const QByteArray &b) { m_out.append(b); }

    QByteArray take() { return std::move(m_out); }

private:
    QByteArray m_out;
};

} // namespace kv
