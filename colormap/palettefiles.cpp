#include "colormap/palettefiles.h"
#include "core/binaryreader.h"
#include "core/binarywriter.h"
#include "editor/screenshot.h"
#include "platform/fileerror.h"
#include "platform/readfile.h"
#include "platform/savefile.h"

#include <FreeImage.h>
#include <QDir>
#include <QImage>
#include <memory>

namespace kv {

namespace {

// ACT: 256 entries of R, G, B and nothing else.
constexpr int kActEntryBytes = 3;
constexpr int kActBytes = 256 * kActEntryBytes;

// RIFF PAL: a "RIFF" file of form "PAL " whose "data" chunk is a logical
// palette (version, count, then R, G, B, flags per entry; the flags byte
// carries the entry's alpha).
constexpr int kPalHeaderBytes = 24;
constexpr int kPalEntryBytes = 4;
constexpr int kPalBytes = kPalHeaderBytes + 256 * kPalEntryBytes;
constexpr quint32 kPalRiffSize = kPalBytes - 8;
constexpr quint32 kPalDataSize = 4 + 256 * kPalEntryBytes;
constexpr quint16 kPalVersion = 0x0300;
constexpr quint16 kPalEntryCount = 256;
constexpr int kPalRiffTagAt = 0;
constexpr int kPalFormTypeAt = 8;
constexpr int kPalDataTagAt = 12;

// The picture: 16 rows of 16 squares, entry 16 × row + column, row 0 at the top.
constexpr int kSquares = 16;
constexpr int kSquarePixels = 32;
constexpr int kPicturePixels = kSquares * kSquarePixels;
// A picture file can declare any size in a few bytes, and FreeImage
// allocates what it declares: a palette picture larger than this is refused
// before it is decoded.
constexpr unsigned kLargestPicturePixels = 16 * kPicturePixels;

// BMP: the file header, then the info header up to its compression field.
constexpr int kBmpHeaderBytes = 34;
constexpr int kBmpPixelsAtOffset = 10;
constexpr quint32 kBmpInfoHeaderBytes = 40; // the Windows info header; the OS/2 one has 12
constexpr quint32 kBmpRgb = 0;
constexpr quint32 kBmpBitFields = 3;

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

[[noreturn]] void refuse(const QString &path, const QString &problem)
{
    throw FileError(QStringLiteral("\"%1\" %2").arg(shown(path), problem));
}

void requireSize(const QString &path, const QByteArray &data, int needed, const char *kind)
{
    if (data.size() < needed)
        refuse(path, QStringLiteral("is too short for %1: %2 bytes needed, the file has %3 bytes")
                         .arg(QLatin1String(kind))
                         .arg(needed)
                         .arg(data.size()));
}

void requireTag(const QString &path, const QByteArray &data, int offset, const char *tag)
{
    const QByteArray expected(tag);
    if (data.mid(offset, expected.size()) != expected)
        refuse(path, QStringLiteral("is not a RIFF palette: \"%1\" is missing at byte %2")
                         .arg(QLatin1String(tag))
                         .arg(offset));
}

// A BMP cut off inside its pixels decodes without complaint, with the
// missing rows made up: an uncompressed one must hold all of them.
void requireWholeBmpPixels(const QString &path, const QByteArray &data)
{
    BinaryReader in(data, shown(path));
    in.enter(kBmpHeaderBytes, "its header");
    in.seek(kBmpPixelsAtOffset);
    const quint32 pixelsAt = in.u32();
    if (in.u32() < kBmpInfoHeaderBytes)
        return; // the old OS/2 header: FreeImage's own checks must do
    const qint64 width = in.i32();
    const qint64 height = in.i32();
    in.u16(); // planes
    const qint64 bitsPerPixel = in.u16();
    const quint32 compression = in.u32();
    if (compression != kBmpRgb && compression != kBmpBitFields)
        return; // run-length coded: its size is not known in advance
    const qint64 rows = height < 0 ? -height : height;
    const qint64 rowBytes = ((width < 0 ? -width : width) * bitsPerPixel + 31) / 32 * 4; // below 2^45
    // Past 2^62 bytes no file holds them: say so without overflowing.
    constexpr qint64 kBeyondAnyFile = qint64(1) << 62;
    const qint64 pixelBytes = rows > 0 && rowBytes > kBeyondAnyFile / rows ? kBeyondAnyFile : rowBytes * rows;
    in.inside("its pixels");
    in.seek(pixelsAt, pixelBytes);
}

using Bitmap = std::unique_ptr<FIBITMAP, decltype(&FreeImage_Unload)>;
using Memory = std::unique_ptr<FIMEMORY, decltype(&FreeImage_CloseMemory)>;

void requireNotTooLarge(const QString &path, FIBITMAP *picture)
{
    const unsigned width = FreeImage_GetWidth(picture);
    const unsigned height = FreeImage_GetHeight(picture);
    if (width > kLargestPicturePixels || height > kLargestPicturePixels)
        refuse(path, QStringLiteral("is a picture of %1 × %2 pixels: the palette picture can be at most %3 × %3")
                         .arg(width)
                         .arg(height)
                         .arg(kLargestPicturePixels));
}

// The file's picture at 24 bits per pixel, read from the bytes already in
// memory so that nothing touches the file again.
Bitmap decodePicture(const QString &path, QByteArray &data)
{
    Memory memory(FreeImage_OpenMemory(reinterpret_cast<BYTE *>(data.data()), DWORD(data.size())),
                  &FreeImage_CloseMemory);
    const FREE_IMAGE_FORMAT format =
        memory ? FreeImage_GetFileTypeFromMemory(memory.get(), int(data.size())) : FIF_UNKNOWN;
    if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format))
        refuse(path, QStringLiteral("is not a picture"));
    if (format == FIF_BMP)
        requireWholeBmpPixels(path, data);
    if (FreeImage_FIFSupportsNoPixels(format)) {
        const Bitmap header(FreeImage_LoadFromMemory(format, memory.get(), FIF_LOAD_NOPIXELS), &FreeImage_Unload);
        FreeImage_SeekMemory(memory.get(), 0, SEEK_SET);
        if (header)
            requireNotTooLarge(path, header.get());
    }
    Bitmap picture(FreeImage_LoadFromMemory(format, memory.get(), 0), &FreeImage_Unload);
    if (!picture || !FreeImage_HasPixels(picture.get()))
        refuse(path, QStringLiteral("is not a picture that can be read"));
    requireNotTooLarge(path, picture.get());
    if (FreeImage_GetImageType(picture.get()) != FIT_BITMAP || FreeImage_GetBPP(picture.get()) != 24)
        picture.reset(FreeImage_ConvertTo24Bits(picture.get()));
    // The rows are read below as 3 bytes per pixel.
    if (!picture || FreeImage_GetBPP(picture.get()) != 24
        || FreeImage_GetPitch(picture.get()) < 3 * FreeImage_GetWidth(picture.get()))
        refuse(path, QStringLiteral("holds a picture whose colours cannot be read"));
    return picture;
}

} // namespace

void SaveAct(const QString &path, const Palette &palette)
{
    BinaryWriter out(kActBytes);
    for (const PaletteEntry &entry : palette) {
        out.u8(entry.R);
        out.u8(entry.G);
        out.u8(entry.B);
    }
    saveFileAtomically(path, out.take());
}

void SavePal(const QString &path, const Palette &palette)
{
    BinaryWriter out(kPalBytes);
    out.bytes("RIFF");
    out.put(kPalRiffSize);
    out.bytes("PAL ");
    out.bytes("data");
    out.put(kPalDataSize);
    out.put(kPalVersion);
    out.put(kPalEntryCount);
    for (const PaletteEntry &entry : palette) {
        out.u8(entry.R);
        out.u8(entry.G);
        out.u8(entry.B);
        out.u8(entry.A);
    }
    saveFileAtomically(path, out.take());
}

void SavePaletteBmp(const QString &path, const Palette &palette)
{
    QImage picture(kPicturePixels, kPicturePixels, QImage::Format_RGB32);
    for (int y = 0; y < kPicturePixels; ++y) {
        auto *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < kPicturePixels; ++x) {
            const PaletteEntry &entry = palette[std::size_t(kSquares * (y / kSquarePixels) + x / kSquarePixels)];
            row[x] = qRgb(entry.R, entry.G, entry.B);
        }
    }
    saveScreenshot(path, picture, ScreenshotFormat::Bmp);
}

Palette LoadAct(const QString &path, const Palette &current)
{
    const QByteArray data = readWholeFile(path);
    requireSize(path, data, kActBytes, "an ACT colour table");
    BinaryReader in(data, shown(path));
    Palette palette = current;
    for (PaletteEntry &entry : palette) {
        entry.R = in.u8();
        entry.G = in.u8();
        entry.B = in.u8();
    }
    return palette;
}

Palette LoadPal(const QString &path)
{
    const QByteArray data = readWholeFile(path);
    requireSize(path, data, kPalBytes, "a RIFF palette");
    requireTag(path, data, kPalRiffTagAt, "RIFF");
    requireTag(path, data, kPalFormTypeAt, "PAL ");
    requireTag(path, data, kPalDataTagAt, "data");
    // Sizes, version and count are not looked at: other programs write
    // them loosely, and the entries sit at a fixed place.
    BinaryReader in(data, shown(path));
    in.seek(kPalHeaderBytes);
    Palette palette{};
    for (PaletteEntry &entry : palette) {
        entry.R = in.u8();
        entry.G = in.u8();
        entry.B = in.u8();
        entry.A = in.u8();
    }
    return palette;
}

Palette LoadPaletteBmp(const QString &path, const Palette &current)
{
    QByteArray data = readWholeFile(path);
    const Bitmap picture = decodePicture(path, data);
    const int width = int(FreeImage_GetWidth(picture.get()));
    const int height = int(FreeImage_GetHeight(picture.get()));
    if (width < kPicturePixels || height < kPicturePixels)
        refuse(path, QStringLiteral("is a picture of %1 × %2 pixels: the palette picture needs at least %3 × %3")
                         .arg(width)
                         .arg(height)
                         .arg(kPicturePixels));
    Palette palette = current;
    for (int i = 0; i < 256; ++i) {
        // The centre of the square; FreeImage counts rows from the bottom.
        const int x = (i % kSquares) * kSquarePixels + kSquarePixels / 2;
        const int y = (i / kSquares) * kSquarePixels + kSquarePixels / 2;
        const BYTE *pixel = FreeImage_GetScanLine(picture.get(), height - 1 - y) + 3 * x;
        PaletteEntry &entry = palette[std::size_t(i)];
        entry.R = pixel[FI_RGBA_RED];
        entry.G = pixel[FI_RGBA_GREEN];
        entry.B = pixel[FI_RGBA_BLUE];
    }
    return palette;
}

} // namespace kv
