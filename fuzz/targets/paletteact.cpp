// An Adobe colour table (".act") opened in the colour map editor.
#include "colormap/palettefiles.h"
#include "fuzz/fuzztarget.h"
#include "platform/fileerror.h"
#include "platform/readfile.h"

static kv::Palette current()
{
    kv::Palette palette{};
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), uint8_t(i * 3)};
    return palette;
}

static void run(const uint8_t *data, size_t size)
{
    const QString path = kv::fuzz::scratchFile("palette.act", kv::fuzz::bytes(data, size));
    kv::fuzz::refusesWithFileError([&] { (void)kv::LoadAct(path, current()); });
}

static std::vector<QByteArray> seeds()
{
    const QString path = kv::fuzz::scratchFolder() + "/seed.act";
    kv::SaveAct(path, current());
    const QByteArray saved = kv::readWholeFile(path);
    // Photoshop's longer tables carry a count and a transparent index after the colours.
    return {saved, saved + QByteArray("\x01\x00\xff\xff", 4), saved.left(767), QByteArray()};
}

KV_FUZZ_TARGET(paletteact, run, seeds);
