// A palette picture (".bmp", or any picture FreeImage reads) opened in the
// colour map editor.
#include "colormap/palettefiles.h"
#include "fuzz/fuzztarget.h"
#include "fuzz/targets/samplepalette.h"
#include "platform/readfile.h"

#include <FreeImage.h>
#include <memory>

static void run(const uint8_t *data, size_t size)
{
    // The bytes are written to a file because LoadPaletteBmp takes a path. The content may be any
    // format FreeImage reads, whatever the extension.
    const QString path = kv::fuzz::scratchFile("palette.bmp", kv::fuzz::bytes(data, size));
    kv::fuzz::refusesWithFileError([&] { (void)kv::LoadPaletteBmp(path, kv::fuzz::samplePalette()); });
}

using Bitmap = std::unique_ptr<FIBITMAP, decltype(&FreeImage_Unload)>;

static QByteArray encoded(FIBITMAP *dib, FREE_IMAGE_FORMAT format, int flags)
{
    // FreeImage_AcquireMemory lends a pointer into this stream. The QByteArray constructor below
    // copies it before the unique_ptr closes the stream.
    std::unique_ptr<FIMEMORY, decltype(&FreeImage_CloseMemory)> memory(FreeImage_OpenMemory(), &FreeImage_CloseMemory);
    BYTE *data = nullptr;
    DWORD size = 0;
    // Seeds are built in code, so a picture that cannot be encoded leaves nothing to seed with and
    // stops the program.
    if (!FreeImage_SaveToMemory(format, dib, memory.get(), flags) || !FreeImage_AcquireMemory(memory.get(), &data, &size))
        qFatal("fuzz: cannot encode a seed picture");
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The palette picture with 8 bits per pixel, its colour table the palette:
// run-length coded it stays small.
static Bitmap indexedPicture(int side)
{
    // An 8-bit picture comes with a 256-entry colour table, which the loop below fills from the
    // sample palette.
    Bitmap dib(FreeImage_Allocate(side, side, 8), &FreeImage_Unload);
    const kv::Palette palette = kv::fuzz::samplePalette();
    RGBQUAD *table = FreeImage_GetPalette(dib.get());
    for (int i = 0; i < 256; ++i)
        table[i] = {palette[std::size_t(i)].B, palette[std::size_t(i)].G, palette[std::size_t(i)].R, 0};
    // The picture is a 16 × 16 grid of squares, each filled with index 16 × row + column (0 to
    // 255). Side 512 gives squares of 32 pixels; side 16 gives one pixel each.
    const int square = side / 16;
    for (int y = 0; y < side; ++y) {
        // FreeImage stores scan lines bottom-up, so line side − 1 − y is the y-th row from the
        // top.
        BYTE *row = FreeImage_GetScanLine(dib.get(), side - 1 - y);
        for (int x = 0; x < side; ++x)
            row[x] = BYTE(16 * (y / square) + x / square);
    }
    return dib;
}

static std::vector<QByteArray> seeds()
{
    const Bitmap full = indexedPicture(512);
    const Bitmap small = indexedPicture(16);
    // The small picture is converted to 24-bit, 32-bit, 16-bit 565, 1-bit and 16-bit grey, so each
    // pixel layout the reader meets has a seed.
    const Bitmap smallTrue(FreeImage_ConvertTo24Bits(small.get()), &FreeImage_Unload);
    const QByteArray smallBmp = encoded(smallTrue.get(), FIF_BMP, BMP_DEFAULT);
    const Bitmap smallWide(FreeImage_ConvertTo32Bits(small.get()), &FreeImage_Unload);
    const Bitmap smallMasked(FreeImage_ConvertTo16Bits565(small.get()), &FreeImage_Unload);
    const Bitmap smallTwoColour(FreeImage_Threshold(small.get(), 128), &FreeImage_Unload);
    const Bitmap smallGrey16(FreeImage_ConvertToType(small.get(), FIT_UINT16), &FreeImage_Unload);
    // What the editor's own writer makes, cut off after its header.
    const QString path = kv::fuzz::scratchFolder() + "/seed.bmp";
    kv::SavePaletteBmp(path, kv::fuzz::samplePalette());
    // The list also includes BMPs cut short: one missing its last 5 bytes and the editor's own
    // output cut to its first 200 bytes.
    return {
        encoded(full.get(), FIF_BMP, BMP_SAVE_RLE),
        encoded(full.get(), FIF_PNG, PNG_Z_BEST_COMPRESSION),
        smallBmp,
        encoded(smallWide.get(), FIF_BMP, BMP_DEFAULT),
        encoded(smallMasked.get(), FIF_BMP, BMP_DEFAULT),
        encoded(smallTwoColour.get(), FIF_BMP, BMP_DEFAULT),
        encoded(small.get(), FIF_GIF, 0),
        encoded(smallGrey16.get(), FIF_PNG, 0), // no colours FreeImage turns into 24 bits
        smallBmp.left(smallBmp.size() - 5),
        kv::readWholeFile(path).left(200),
    };
}

// Registered under the name "palettebmp".
KV_FUZZ_TARGET(palettebmp, run, seeds);
