// The ELV grid, and the rebuild's elevation source of either kind (an ELV
// file or an L0/O0 pair), checked as the pick checks it, then read. The
// first byte chooses the reader and a small side (1 to 8 segments); the
// rest is the file, or for the L0 source is cut into the two files.
#include "core/levelpair.h"
#include "fuzz/fuzztarget.h"
#include "rebuild/theaterbuilder.h"
#include "tests/fixtures/postmapencoder.h"

namespace {

enum Reader { Grid, ElvSource, L0Source, ReaderCount };

struct Quiet : kv::rebuild::BuilderReport {
    void SetPB1_Max(int32_t) override {}
    void SetPB1_val(int32_t) override {}
    void Increase_PBs() override {}
    void SetStatus(const QString &) override {}
};

QByteArray grid(int side)
{
    QByteArray heights;
    for (int i = 0; i < side * side; ++i) {
        const int16_t h = int16_t(i * 37 % 4001 - 200);
        heights.append(reinterpret_cast<const char *>(&h), 2);
    }
    return heights;
}

} // namespace

static void run(const uint8_t *data, size_t size)
{
    if (size == 0)
        return;
    const int32_t side = ((data[0] & 7) + 1) * kv::kSegmentSide;
    const int reader = (data[0] >> 3) % ReaderCount;
    const QByteArray rest = kv::fuzz::bytes(data + 1, size - 1);
    Quiet report;
    kv::fuzz::refusesWithFileError([&] {
        if (reader == Grid) {
            (void)kv::readElvGrid(kv::fuzz::scratchFile(QStringLiteral("theater.elv"), rest), side);
            return;
        }
        QString source;
        kv::rebuild::ElvSourceType type = kv::rebuild::SourceELV;
        if (reader == ElvSource) {
            source = kv::fuzz::scratchFile(QStringLiteral("theater.elv"), rest);
        } else {
            const auto [l, o] = kv::fuzz::splitInput(data + 1, size - 1);
            source = kv::fuzz::scratchFile(QStringLiteral("theater.l0"), l);
            kv::fuzz::scratchFile(QStringLiteral("theater.o0"), o);
            type = kv::rebuild::SourceL0;
        }
        // Level 0 is four times the L2 map's width.
        const int32_t mapWidth = side / 4;
        (void)kv::rebuild::checkElevationSource(type, source, mapWidth);
        kv::rebuild::ReadElevationFile(type, source, mapWidth, report);
    });
}

static std::vector<QByteArray> seeds()
{
    using namespace kv::fixtures;
    std::vector<QByteArray> out;
    for (int segments : {1, 2}) {
        const int side = segments * kv::kSegmentSide;
        const char choice = char(segments - 1);
        out.push_back(char(Grid << 3 | choice) + grid(side));
        out.push_back(char(ElvSource << 3 | choice) + grid(side));
        const auto post = [](int x, int y) {
            return y <= 16 ? kv::LxPost{} : kv::LxPost{x, int16_t(x * 5 - y), 0, 0, 0};
        };
        const EncodedPostMap m = encodePostMap(postsFrom(side, post), side, {true, SegmentOrder::Reversed});
        out.push_back(char(L0Source << 3 | choice) + kv::fuzz::joinForSplit(m.L, m.O));
    }
    out.push_back(char(Grid << 3 | 1) + grid(16)); // a grid of another side
    return out;
}

KV_FUZZ_TARGET(elvgrid, run, seeds);
