// The L2/O2 pair as a theater is opened: the input cut into the two files.
#include "core/postmapfile.h"
#include "fuzz/fuzztarget.h"
#include "tests/fixtures/postmapencoder.h"

static void run(const uint8_t *data, size_t size)
{
    const auto [l, o] = kv::fuzz::splitInput(data, size);
    const QString lFile = kv::fuzz::scratchFile(QStringLiteral("theater.l2"), l);
    const QString oFile = kv::fuzz::scratchFile(QStringLiteral("theater.o2"), o);
    kv::fuzz::refusesWithFileError([&] { (void)kv::LoadLFile(lFile, oFile); });
}

static std::vector<QByteArray> seeds()
{
    using namespace kv::fixtures;
    // Land with varied values, and a sea along the bottom that fills whole segments.
    const auto post = [](int x, int y) {
        return y <= 16 ? kv::LxPost{} : kv::LxPost{x * y, int16_t(x - y), uint8_t(x), uint8_t(y), uint8_t(x + y)};
    };
    std::vector<QByteArray> out;
    const auto pair = [&](int side, const PostMapLayout &layout, bool sea = false) {
        const auto at = [&](int x, int y) { return sea ? kv::LxPost{} : post(x, y); };
        const EncodedPostMap m = encodePostMap(postsFrom(side, at), side, layout);
        out.push_back(kv::fuzz::joinForSplit(m.L, m.O));
        return m;
    };
    pair(16, {});
    const EncodedPostMap shared = pair(32, {true, SegmentOrder::Reversed, 3, 5});
    pair(48, {true, SegmentOrder::EntryOrder}, true); // only sea: one stored segment
    // Near misses: an O file one byte short, an L file that ends inside the last segment.
    out.push_back(kv::fuzz::joinForSplit(shared.L, shared.O.chopped(1)));
    out.push_back(kv::fuzz::joinForSplit(shared.L.chopped(6), shared.O));
    return out;
}

KV_FUZZ_TARGET(postmap, run, seeds);
