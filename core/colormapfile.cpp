/*
 * Converts the 1112-byte colour map record between bytes and MapFileRecord, and reads it from and
 * writes it to a file. Decoding goes through BinaryReader in the record's field order and names
 * each part, so a short file is reported where it ends. Encoding appends the same fields in the
 * same order through BinaryWriter. readMapFile decodes at most a record's bytes. writeMapFile
 * encodes the record, keeps what an existing file holds after it and saves the whole with
 * saveFileAtomically.
 */
#include "core/colormapfile.h"
#include "core/binaryreader.h"
#include "core/binarywriter.h"
#include "platform/fileerror.h"
#include "platform/readfile.h"
#include "platform/savefile.h"

#include <QDir>
#include <QFile>

namespace kv {

namespace {

// Seven 4-byte header fields fill 28 bytes, and the 256 palette entries of 4 bytes end at 1052.
// The 13 integers and 2 reals after them add 52 + 8, making 1112.
static_assert(kMapPaletteOffset + 256 * 4 == 1052);

// Paths in messages use the platform's separators, for example backslashes on Windows.
QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

MapFileRecord decodeMapFileRecord(const QByteArray &data, const QString &fileName)
{
    BinaryReader in(data, shown(fileName));
    MapFileRecord r;
    in.enter(kMapPaletteOffset, "the scales and level counts");
    r.FeetBetweenL0Tiles = in.f32();
    r.MeaMapWidth = in.i32();
    r.MeaMapHeight = in.i32();
    r.FeetBetweenMeaPoints = in.f32();
    r.NumberOfLods = in.i32();
    r.LastNearTiledLod = in.i32();
    r.LastFarTiledLod = in.i32();
    for (std::size_t i = 0; i < r.Palette.size(); ++i) {
        PaletteEntry &e = r.Palette[i];
        // Each entry is checked on its own. A 42-byte file fails at entry 3, the first being 0:
        // "ends inside palette entry 3: 44 bytes needed, the file has 42 bytes".
        in.enter(4, "palette entry %1", i);
        e.R = in.u8();
        e.G = in.u8();
        e.B = in.u8();
        e.A = in.u8();
    }
    in.enter(13 * 4, "the map sizes and flags");
    // This list and the one in encodeMapFileRecord must keep the same order, or saved files would
    // swap fields.
    for (int32_t *field : {&r.L0MapWidth, &r.L0MapHeight, &r.L1MapWidth, &r.L1MapHeight,
                           &r.L2MapWidth, &r.L2MapHeight, &r.L3MapWidth, &r.L3MapHeight,
                           &r.L4MapWidth, &r.L4MapHeight, &r.L5MapWidth, &r.L5MapHeight, &r.Flags})
        *field = in.i32();
    in.enter(8, "the longitude and latitude");
    r.Longitude = in.f32();
    r.Latitude = in.f32();
    return r;
}

QByteArray encodeMapFileRecord(const MapFileRecord &r)
{
    // Reserving the full record avoids regrowth. The assert at the end checks that the fields put
    // add up to 1112 bytes in debug builds.
    BinaryWriter out(kMapFileRecordBytes);
    out.put(r.FeetBetweenL0Tiles);
    out.put(r.MeaMapWidth);
    out.put(r.MeaMapHeight);
    out.put(r.FeetBetweenMeaPoints);
    out.put(r.NumberOfLods);
    out.put(r.LastNearTiledLod);
    out.put(r.LastFarTiledLod);
    for (const PaletteEntry &e : r.Palette) {
        out.put(e.R);
        out.put(e.G);
        out.put(e.B);
        out.put(e.A);
    }
    for (int32_t field : {r.L0MapWidth, r.L0MapHeight, r.L1MapWidth, r.L1MapHeight,
                          r.L2MapWidth, r.L2MapHeight, r.L3MapWidth, r.L3MapHeight,
                          r.L4MapWidth, r.L4MapHeight, r.L5MapWidth, r.L5MapHeight, r.Flags})
        out.put(field);
    out.put(r.Longitude);
    out.put(r.Latitude);
    QByteArray bytes = out.take();
    Q_ASSERT(bytes.size() == kMapFileRecordBytes);
    return bytes;
}

MapFileRecord readMapFile(const QString &path)
{
    QFile file;
    openRegularFile(file, path);
    // At most a record's bytes are read, so later bytes are never loaded. A short read is no error
    // here; decodeMapFileRecord reports it.
    const QByteArray data = file.read(kMapFileRecordBytes);
    if (file.error() != QFileDevice::NoError)
        throw FileError(QStringLiteral("Cannot read \"%1\": %2").arg(shown(path), file.errorString()));
    return decodeMapFileRecord(data, path);
}

void writeMapFile(const QString &path, const MapFileRecord &record)
{
    QByteArray data = encodeMapFileRecord(record);
    QFile existing(path);
    // Any bytes an existing file holds past byte 1112 are appended to the new record. A file of
    // 1112 bytes or less is replaced by the record alone.
    if (existing.exists()) {
        // A longer file keeps what follows the record, as it always has.
        if (!existing.open(QIODevice::ReadOnly))
            throw FileError(QStringLiteral("Cannot open \"%1\": %2").arg(shown(path), existing.errorString()));
        if (existing.size() > kMapFileRecordBytes) {
            existing.seek(kMapFileRecordBytes);
            const QByteArray tail = existing.readAll();
            if (existing.error() != QFileDevice::NoError)
                throw FileError(QStringLiteral("Cannot read \"%1\": %2").arg(shown(path), existing.errorString()));
            data += tail;
        }
        existing.close();
    }
    // The record and any kept tail are written together as one file.
    saveFileAtomically(path, data);
}

} // namespace kv
