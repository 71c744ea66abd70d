#pragma once
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace kv {

// One palette colour of theater.map, stored R, G, B, A.
struct PaletteEntry {
    uint8_t R = 0;
    uint8_t G = 0;
    uint8_t B = 0;
    uint8_t A = 0;
    bool operator==(const PaletteEntry &) const = default;
};

// The whole of theater.map: one packed little-endian record of 1112 bytes.
// Reals are single precision, integers signed 32-bit.
struct MapFileRecord {
    float FeetBetweenL0Tiles = 0;
    int32_t MeaMapWidth = 0;
    int32_t MeaMapHeight = 0;
    float FeetBetweenMeaPoints = 0;
    int32_t NumberOfLods = 0;
    int32_t LastNearTiledLod = 0;
    int32_t LastFarTiledLod = 0;
    std::array<PaletteEntry, 256> Palette{};
    int32_t L0MapWidth = 0;
    int32_t L0MapHeight = 0;
    int32_t L1MapWidth = 0;
    int32_t L1MapHeight = 0;
    int32_t L2MapWidth = 0; // in blocks of 16 posts
    int32_t L2MapHeight = 0;
    int32_t L3MapWidth = 0;
    int32_t L3MapHeight = 0;
    int32_t L4MapWidth = 0;
    int32_t L4MapHeight = 0;
    int32_t L5MapWidth = 0;
    int32_t L5MapHeight = 0;
    int32_t Flags = 0;
    float Longitude = 0;
    float Latitude = 0;
};

constexpr int kMapFileRecordBytes = 1112;
constexpr int kMapPaletteOffset = 28;
constexpr int kMapL2MapWidthOffset = 1068;

// The record from the first 1112 bytes of data; later bytes are ignored.
// Throws FileError naming fileName when data is shorter than a record.
MapFileRecord decodeMapFileRecord(const QByteArray &data, const QString &fileName);

// The record's 1112 bytes.
QByteArray encodeMapFileRecord(const MapFileRecord &record);

// Reads the record at the start of a colour map file. A missing or unreadable
// file, or one shorter than a record, throws FileError naming the file.
MapFileRecord readMapFile(const QString &path);

// Writes the record over the first 1112 bytes of path, atomically. Bytes an
// existing longer file holds after the record are kept.
void writeMapFile(const QString &path, const MapFileRecord &record);

} // namespace kv
