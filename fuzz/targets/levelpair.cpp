// Every reader of a level pair: the heights (the L0 source and the editor's
// levels), the rebuild's reload of the L2 pair, the rebuild's reading of an
// existing pair it rewrites (L0 to L5), and its check of a staged pair.
// The first byte chooses the reader and a small side (1 to 8 segments), the
// rest is cut into the two files.
#include "core/levelpair.h"
#include "fuzz/fuzztarget.h"
#include "rebuild/levelpair.h"
#include "rebuild/rebuildruns.h"
#include "tests/fixtures/postmapencoder.h"

namespace {

enum Reader { Heights, Reload, Rewrite, StagedCheck, ReaderCount };

struct Quiet : kv::rebuild::BuilderReport {
    void SetPB1_Max(int32_t) override {}
    void SetPB1_val(int32_t) override {}
    void Increase_PBs() override {}
    void SetStatus(const QString &) override {}
};

} // namespace

static void run(const uint8_t *data, size_t size)
{
    if (size == 0)
        return;
    const int32_t segments = (data[0] & 7) + 1;
    const int32_t side = segments * kv::kSegmentSide;
    const int reader = (data[0] >> 3) % ReaderCount;
    const auto [l, o] = kv::fuzz::splitInput(data + 1, size - 1);
    const QString lFile = kv::fuzz::scratchFile(QStringLiteral("theater.l3"), l);
    const QString oFile = kv::fuzz::scratchFile(QStringLiteral("theater.o3"), o);
    Quiet report;
    kv::fuzz::refusesWithFileError([&] {
        switch (reader) {
        case Heights:
            (void)kv::readPairElevations(lFile, oFile, side);
            break;
        case Reload:
            (void)kv::rebuild::LoadLFile(lFile, oFile, report);
            break;
        case Rewrite: {
            kv::StagedFileSet set; // discarded when it goes
            const kv::rebuild::LevelPairPaths paths = kv::rebuild::levelPairPaths(kv::fuzz::scratchFolder() + "/", 3);
            kv::rebuild::writeLevelPair(
                set, paths, side, [](int32_t, int32_t, kv::LxPost *posts) { posts[0].Palette ^= 1; },
                [](int32_t, int32_t, const kv::LxPost *) { return true; }, report);
            break;
        }
        case StagedCheck:
            kv::rebuild::checkStagedPair(lFile, oFile, segments, lFile);
            break;
        }
    });
}

static std::vector<QByteArray> seeds()
{
    using namespace kv::fixtures;
    const auto post = [](int x, int y) {
        return y <= 16 ? kv::LxPost{} : kv::LxPost{x - y, int16_t(3 * x + y), uint8_t(y), 1, uint8_t(x)};
    };
    std::vector<QByteArray> out;
    for (int reader = 0; reader < ReaderCount; ++reader) {
        for (int segments : {1, 2}) {
            const int side = segments * kv::kSegmentSide;
            const EncodedPostMap m = encodePostMap(postsFrom(side, post), side, {true, SegmentOrder::Reversed});
            const char choice = char((reader << 3) | (segments - 1));
            out.push_back(choice + kv::fuzz::joinForSplit(m.L, m.O));
            if (segments == 2) // near miss: a side the pair does not have
                out.push_back(char(choice + 1) + kv::fuzz::joinForSplit(m.L, m.O));
        }
    }
    return out;
}

KV_FUZZ_TARGET(levelpair, run, seeds);
