// A texture as the map, the tile details and the tile-set editor decode it.
// The first byte chooses the use (day, night or no-tile texture through the
// texture cache, or the tile-set editor's check of a chosen picture), the
// next two the size the cache scales it to; the rest is the file.
#include "fuzz/fuzztarget.h"
#include "mapview/texturecache.h"
#include "tests/fixtures/ddswriter.h"
#include "tests/fixtures/notile.h"
#include "tests/fixtures/tgawriter.h"
#include "platform/readfile.h"
#include "tileset/tiletextures.h"

#include <FreeImage.h>
#include <QFile>
#include <functional>
#include <memory>

namespace {

// UseCount only bounds the modulo in run, so a first byte of 5 picks Night (5 % 4 = 1).
enum Use : uint8_t { Day, Night, NoTile, TileCheck, UseCount };

void run(const uint8_t *data, size_t size)
{
    // Three header bytes must come before the file; a shorter input is skipped rather than read
    // past.
    if (size < 3)
        return;
    const auto use = Use(data[0] % UseCount);
    // Each side is its byte modulo 70, so 0 to 69; a zero side goes to the cache as it is.
    const QSize scaledTo(data[1] % 70, data[2] % 70);
    const QByteArray file = kv::fuzz::bytes(data + 3, size - 3);
    // The tile check takes a folder and a name, so the file is written as Htile.dds in the scratch
    // folder and the cache steps are skipped.
    if (use == TileCheck) {
        kv::fuzz::scratchFile("Htile.dds", file);
        kv::fuzz::refusesWithFileError(
            [&] { kv::TileTextureBatch::checkPicture({kv::fuzz::scratchFolder() + "/", "Htile.dds"}); });
        return;
    }
    const kv::TextureKind kind = use == Day ? kv::TextureKind::Day
                                 : use == Night ? kv::TextureKind::Night
                                                : kv::TextureKind::NoTile;
    // The extension follows the use, not the bytes, so a DDS can arrive named .jpg and a JPEG
    // named .dds.
    const QString path = kv::fuzz::scratchFile(use == NoTile ? "NoTile.jpg" : "texture.dds", file);
    kv::TextureCache cache;
    cache.beginDrawing();
    // Reading the bottom-right pixel touches the end of the last row of any image that comes back;
    // a null result is skipped.
    if (const QImage *image = cache.decoded(path, kind))
        (void)image->pixel(image->width() - 1, image->height() - 1);
    if (const QImage *image = cache.scaled(path, kind, scaledTo))
        (void)image->pixel(image->width() - 1, image->height() - 1);
}

// Builds an input in the order run reads it: use, width, height, then the file; char() keeps only
// the low byte of each size.
QByteArray withUse(Use use, int width, int height, const QByteArray &file)
{
    return QByteArray(1, char(use)) + char(width) + char(height) + file;
}

QRgb checker(int x, int y)
{
    // Neighbouring pixels alternate between two colours, each with partial alpha, so a lost
    // channel or alpha changes the pixels.
    return (x + y) % 2 ? qRgba(250, 240, 230, 200) : qRgba(10, 20, 30, 40);
}

void put32(QByteArray &dds, int at, uint32_t v)
{
    // Writes v little-endian into the four bytes from at; the array must already reach at + 3.
    for (int i = 0; i < 4; ++i)
        dds[at + i] = char(v >> (8 * i));
}

// A block-compressed DDS: the uncompressed header with its pixel format
// turned to fourCC, and blocks of 8 (DXT1) or 16 bytes per 4 × 4 pixels.
QByteArray compressedDds(int width, int height, const char *fourCC, int blockBytes)
{
    // Only the 128-byte header of the uncompressed encoder's output is kept.
    QByteArray dds = kv::fixtures::encodeDds(width, height, checker).left(128);
    // Each side rounds up to whole 4-pixel blocks: 5 × 7 gives 2 × 2 = 4 blocks, 32 bytes for
    // DXT1.
    const int blocks = ((width + 3) / 4) * ((height + 3) / 4);
    put32(dds, 8, 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000); // linear size instead of pitch
    put32(dds, 20, uint32_t(blocks * blockBytes));
    put32(dds, 80, 0x4); // fourCC
    dds.replace(84, 4, fourCC);
    // The bit count and the four masks are cleared, as a fourCC format carries none.
    for (int at = 88; at < 108; at += 4)
        put32(dds, at, 0);
    // The body is a fixed byte pattern of the right length, not real compressed blocks.
    for (int i = 0; i < blocks * blockBytes; ++i)
        dds += char(i * 37 + 11);
    return dds;
}

// An uncompressed DDS of another pixel size, with its masks.
QByteArray rgbDds(int width, int height, uint32_t bits, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha)
{
    QByteArray dds = kv::fixtures::encodeDds(width, height, checker).left(128);
    // Offset 20 takes the row pitch: 3 pixels at 16 bits give 3 × 16 / 8 = 6 bytes.
    put32(dds, 20, uint32_t(width) * bits / 8);
    put32(dds, 88, bits);
    put32(dds, 92, red);
    put32(dds, 96, green);
    put32(dds, 100, blue);
    put32(dds, 104, alpha);
    // With a zero alpha mask the alpha flag is left out of the pixel format flags.
    put32(dds, 80, alpha ? 0x41 : 0x40);
    // The body is width × height × bits / 8 bytes: 4 × 2 × 8 / 8 = 8 for the 8-bit seed.
    for (int i = 0; i < width * height * int(bits) / 8; ++i)
        dds += char(i * 53 + 7);
    return dds;
}

// Turns a writer that only saves to a path into a seed: it writes one fixed scratch path,
// overwritten on each call, and reads it back.
QByteArray fileMadeBy(const std::function<void(const QString &)> &write)
{
    const QString path = kv::fuzz::scratchFolder() + "/seed.picture";
    write(path);
    return kv::readWholeFile(path);
}

std::vector<QByteArray> seeds()
{
    using kv::fixtures::DdsFormat;
    using kv::fixtures::encodeDds;
    const QByteArray jpeg = fileMadeBy([](const QString &path) { kv::fixtures::writeNoTilePicture(path, 8); });
    const QByteArray tga = fileMadeBy([](const QString &path) { kv::fixtures::writeTga(path, 3, 5, checker); });
    const QByteArray bmp = fileMadeBy([](const QString &path) {
        // A 5 × 3, 24-bit bitmap saved as BMP; the unique_ptr unloads it once the lambda returns.
        std::unique_ptr<FIBITMAP, decltype(&FreeImage_Unload)> dib(FreeImage_Allocate(5, 3, 24), &FreeImage_Unload);
        FreeImage_Save(FIF_BMP, dib.get(), QFile::encodeName(path).constData(), BMP_DEFAULT);
    });
    // Seeds cover every use, DDS sides that are not multiples of four, 16- and 8-bit masked
    // formats, a halved JPEG, and a DDS cut two bytes into its pixels.
    return {
        withUse(Day, 4, 4, encodeDds(4, 4, checker)),
        withUse(Night, 7, 3, encodeDds(4, 4, checker)),
        withUse(Night, 2, 9, encodeDds(5, 3, checker, DdsFormat::Bgr24)),
        withUse(Day, 1, 1, compressedDds(8, 8, "DXT1", 8)),
        withUse(Night, 16, 16, compressedDds(6, 5, "DXT5", 16)),
        withUse(TileCheck, 0, 0, compressedDds(8, 4, "DXT3", 16)),
        withUse(Day, 5, 5, compressedDds(5, 7, "DXT1", 8)),
        withUse(Night, 3, 1, rgbDds(3, 2, 16, 0xF800, 0x07E0, 0x001F, 0)),
        withUse(Day, 2, 2, rgbDds(4, 2, 8, 0xFF, 0xFF, 0xFF, 0)),
        withUse(TileCheck, 0, 0, encodeDds(1, 1, checker)),
        withUse(NoTile, 3, 3, jpeg),
        withUse(NoTile, 9, 9, jpeg.left(jpeg.size() / 2)),
        withUse(Day, 4, 4, tga),
        withUse(NoTile, 4, 4, bmp),
        withUse(Day, 4, 4, encodeDds(4, 4, checker).left(130)),
    };
}

} // namespace

KV_FUZZ_TARGET(texture, run, seeds);
