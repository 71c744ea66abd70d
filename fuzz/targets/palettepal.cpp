// A RIFF palette (".pal") opened in the colour map editor.
#include "colormap/palettefiles.h"
#include "fuzz/fuzztarget.h"
#include "fuzz/targets/samplepalette.h"
#include "platform/readfile.h"

static void run(const uint8_t *data, size_t size)
{
    const QString path = kv::fuzz::scratchFile("palette.pal", kv::fuzz::bytes(data, size));
    kv::fuzz::refusesWithFileError([&] { (void)kv::LoadPal(path); });
}

static std::vector<QByteArray> seeds()
{
    const QString path = kv::fuzz::scratchFolder() + "/seed.pal";
    kv::SavePal(path, kv::fuzz::samplePalette());
    const QByteArray saved = kv::readWholeFile(path);
    QByteArray fewer = saved; // a palette of 16 entries, as some programs write
    fewer[22] = 16;
    fewer[23] = 0;
    fewer.truncate(24 + 16 * 4);
    QByteArray extra = saved; // a list chunk after the data
    extra += QByteArray("LIST\x04\x00\x00\x00INFO", 12);
    return {saved, fewer, extra, saved.left(12)};
}

KV_FUZZ_TARGET(palettepal, run, seeds);
