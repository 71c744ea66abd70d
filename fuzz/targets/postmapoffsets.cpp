// An O2 file from the input against a known, valid L2 file: its offsets
// point anywhere into, past or before that file.
#include "core/postmapfile.h"
#include "fuzz/fuzztarget.h"
#include "tests/fixtures/postmapencoder.h"

#include <QtEndian>

namespace {

// Three stored segments between a few junk bytes; the sea's segments share one.
const kv::fixtures::EncodedPostMap &knownPair()
{
    using namespace kv::fixtures;
    static const EncodedPostMap pair = encodePostMap(
        postsFrom(32, [](int x, int y) {
            return y <= 16 ? kv::LxPost{} : kv::LxPost{x + y, int16_t(x * y), uint8_t(x), uint8_t(y), 7};
        }),
        32, {true, SegmentOrder::Reversed, 3, 5});
    return pair;
}

QByteArray offsets(std::initializer_list<qint64> entries)
{
    QByteArray o;
    for (qint64 e : entries) {
        char le[4];
        qToLittleEndian<qint32>(qint32(e), le);
        o.append(le, 4);
    }
    return o;
}

} // namespace

static void run(const uint8_t *data, size_t size)
{
    const QString lFile = kv::fuzz::scratchFile(QStringLiteral("theater.l2"), knownPair().L);
    const QString oFile = kv::fuzz::scratchFile(QStringLiteral("theater.o2"), kv::fuzz::bytes(data, size));
    kv::fuzz::refusesWithFileError([&] { (void)kv::LoadLFile(lFile, oFile); });
}

static std::vector<QByteArray> seeds()
{
    const qint64 l = knownPair().L.size();
    const qint64 last = l - 5 - 2304; // the last stored segment
    return {
        knownPair().O,
        offsets({3, 3, 3, 3, 3, 3, 3, 3, 3}),            // a larger map sharing one segment
        offsets({4, last, 2304, 3}),                     // between segments, still inside
        offsets({3, last + 6, 3, 3}),                    // the last one runs past the end
        offsets({3, -1, 3, 3}),                          // before the start
        offsets({l, 3, 3, 3}),                           // at the end
        knownPair().O + offsets({3}),                    // not 4 × S² bytes
    };
}

KV_FUZZ_TARGET(postmapoffsets, run, seeds);
