// A tile block file (".exp") as the map window imports it into a small map.
#include "fuzz/fuzztarget.h"
#include "mapview/tileblockfile.h"

static void run(const uint8_t *data, size_t size)
{
    kv::fuzz::refusesWithFileError([&] {
        const kv::TileBlock block = kv::readTileBlockFile(kv::fuzz::scratchFile("block.exp", kv::fuzz::bytes(data, size)));
        constexpr int32_t mapWidth = 16;
        kv::LxArray posts(mapWidth * mapWidth);
        // At a corner, and where the block runs over the far edges.
        (void)kv::ImportTileBlock(posts, mapWidth, block, 0, 0);
        (void)kv::ImportTileBlock(posts, mapWidth, block, mapWidth - 2, mapWidth - 3);
    });
}

static std::vector<QByteArray> seeds()
{
    kv::TileBlock block{3, 2, {0, 1, 2, 16, 17, 18}};
    const QByteArray valid = kv::encodeTileBlock(block);
    const QByteArray one = kv::encodeTileBlock(kv::TileBlock{1, 1, {-5}});
    QByteArray huge = valid;
    huge[3] = 0x40; // width 1 << 30, the same body
    return {valid, one, valid.left(valid.size() - 2), huge, valid.left(5)};
}

KV_FUZZ_TARGET(tileblock, run, seeds);
