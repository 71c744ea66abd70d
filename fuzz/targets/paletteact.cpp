// An Adobe colour table (".act") opened in the colour map editor.
#include "colormap/palettefiles.h"
#include "fuzz/fuzztarget.h"
#include "fuzz/targets/samplepalette.h"
#include "platform/fileerror.h"
#include "platform/readfile.h"

static void run(const uint8_t *data, size_t size)
{
    const QString path = kv::fuzz::scratchFile("palette.act", kv::fuzz::bytes(data, size));
    kv::fuzz::refusesWithFileError([&] { (void)kv::LoadAct(path, kv::fuzz::samplePalette()); });
}

static std::vector<QByteArray> seeds()
{
    const QString path = kv::fuzz::scratchFolder() + "/seed.act";
    kv::SaveAct(path, kv::fuzz::samplePalette());
    const QByteArray saved = kv::readWholeFile(path);
    // Photoshop's longer tables carry a count and a transparent index after the colours.
    return {saved, saved + QByteArray("\x01\x00\xff\xff", 4), saved.left(767), QByteArray()};
}

KV_FUZZ_TARGET(paletteact, run, seeds);
