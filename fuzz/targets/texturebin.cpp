// "texture.bin" as the theater load opens it: the tile set and the tile
// index built from it against a DDS folder that holds some of its textures.
#include "core/texturebin.h"
#include "fuzz/fuzztarget.h"
#include "platform/dialogs.h"
#include "tests/fixtures/texturebinencoder.h"

#include <QDir>

namespace {

// The user acknowledges every "File ... wasn't found." box.
class Acknowledge : public kv::Dialogs {
public:
    kv::MsgAnswer messageBox(const QString &, kv::MsgButtons, kv::MsgIcon, const QString &) override
    {
        return kv::MsgAnswer::OK;
    }
    // Every other dialog reports a cancel: no text, file, folder, colour or font is chosen.
    std::optional<QString> inputBox(const QString &, const QString &, const QString &) override { return {}; }
    std::optional<kv::FileChoice> showOpenFile(const kv::FileDialogOptions &) override { return {}; }
    std::optional<kv::FileChoice> showSaveFile(const kv::FileDialogOptions &) override { return {}; }
    QString browseForFolder(const QString &, const QString &) override { return {}; }
    std::optional<uint32_t> chooseColor(uint32_t) override { return {}; }
    std::optional<kv::FontChoice> chooseFont(const kv::FontChoice &) override { return {}; }
};

// Made once per process: an empty lower-case and an empty upper-case DDS whose names differ in
// case from the seeds' tile names, so some tiles have a texture and others have none.
QString ddsFolder()
{
    static const QString folder = [] {
        const QString path = kv::fuzz::scratchFolder() + "/dds";
        QDir().mkpath(path);
        kv::fuzz::scratchFile("dds/water01.dds", {});
        kv::fuzz::scratchFile("dds/PLAINS01.DDS", {});
        return path;
    }();
    return folder;
}

} // namespace

static void run(const uint8_t *data, size_t size)
{
    const QString folder = ddsFolder();
    Acknowledge acknowledge;
    // The hook is set only for the load and cleared after it, so no pointer to the stack object is
    // left behind.
    kv::setDialogs(&acknowledge);
    kv::fuzz::refusesWithFileError([&] {
        const kv::OpenedBinFile opened =
            kv::OpenBinFile(kv::fuzz::scratchFile("texture.bin", kv::fuzz::bytes(data, size)), folder, {});
        // A tile set that was read saves again.
        (void)kv::EncodeBinFile(opened.Bin, "texture.bin");
    });
    kv::setDialogs(nullptr);
}

static std::vector<QByteArray> seeds()
{
    using namespace kv::fixtures;
    // A plan with only a name; areas, paths and a stored name are added per tile below.
    const auto tile = [](const char *name) {
        TilePlan plan;
        plan.Name = QString::fromLatin1(name);
        return plan;
    };
    TilePlan water = tile("Water01.PCX");
    water.Areas = {AreaPlan{1, 300, 1000, 1200}};
    TilePlan shore = tile("Water02.PCX");
    shore.Paths = {PathPlan{10, 20, 0, 0, 3280, 3280}, PathPlan{2, 40, 100, 0, 100, 3280}};
    const TilePlan plains = tile("Plains01.PCX");
    TilePlan padded = tile("Rocky01.PCX");
    // The 20 stored bytes carry the name with spaces before and after it.
    padded.StoredName = QByteArray("  Rocky01.PCX       ", 20);
    const std::vector<SetPlan> good = {{1, {water, shore}}, {4, {plains, padded}}};
    const QByteArray valid = encodeTextureBin(good);
    const QByteArray shortName = encodeTextureBin({{4, {tile("ab")}}});
    QByteArray seventeen = encodeTextureBin({{4, {plains}}});
    // Byte 8 of a one-set file is overwritten with 17, a value the encoder did not write there.
    seventeen[8] = 17;
    // Seeds are the valid file, the same sets encoded with 99 as the second argument, the valid
    // file short of its last 7 bytes, a two-letter tile name, and the altered byte.
    return {valid, encodeTextureBin(good, 99), valid.left(valid.size() - 7), shortName, seventeen};
}

KV_FUZZ_TARGET(texturebin, run, seeds);
