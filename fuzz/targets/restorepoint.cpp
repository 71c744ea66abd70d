// "KVUndo.tmp" read back over a map. The first byte chooses the map's
// width (1 to 16 posts), the rest is the file.
#include "editor/restorepoint.h"
#include "fuzz/fuzztarget.h"
#include "mapview/postmapwriter.h"

static void run(const uint8_t *data, size_t size)
{
    if (size == 0)
        return;
    const int32_t mapWidth = (data[0] & 15) + 1;
    const QString file =
        kv::fuzz::scratchFile(QLatin1String(kv::kRestorePointFileName), kv::fuzz::bytes(data + 1, size - 1));
    kv::LxArray posts(std::size_t(mapWidth) * std::size_t(mapWidth));
    kv::fuzz::refusesWithFileError([&] { (void)kv::readRestorePoint(mapWidth, posts, file); });
}

static std::vector<QByteArray> seeds()
{
    const auto point = [](int mapWidth) {
        kv::LxArray posts;
        for (int i = 0; i < mapWidth * mapWidth; ++i)
            posts.push_back(kv::LxPost{i * 100, int16_t(i % 7 - 3), uint8_t(i), uint8_t(i / 3), 2});
        return char(mapWidth - 1) + kv::encodePosts(posts);
    };
    return {point(1), point(5), point(16), point(16).chopped(1), char(3) + point(5).mid(1)};
}

KV_FUZZ_TARGET(restorepoint, run, seeds);
