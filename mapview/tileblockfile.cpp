/*
 * Copies tile numbers between a square map of posts and a rectangular block, and stores a block as
 * 32-bit integers: width, height, then the tiles row by row. Export needs a region wholly inside
 * the map, while import clips the block at the map's edges. Both report progress once per row as a
 * rounded percentage.
 */
#include "mapview/tileblockfile.h"

#include "core/binaryreader.h"
#include "core/binarywriter.h"
#include "core/numtext.h"
#include "platform/readfile.h"
#include "platform/savefile.h"

#include <algorithm>
#include <stdexcept>

namespace kv {

namespace {

constexpr qint64 kHeaderBytes = 8;

void requireWholeMap(const LxArray &posts, int32_t mapWidth)
{
    // Posts are laid out row by row, MapWidth to a row, so the post at (x0, y0) is element y0 ×
    // mapWidth + x0.
    if (mapWidth < 0 || posts.size() != std::size_t(int64_t(mapWidth) * mapWidth))
        throw std::invalid_argument("the post map does not hold MapWidth² posts");
}

std::size_t element(int64_t x0, int64_t y0, int32_t mapWidth)
{
    return std::size_t(y0 * mapWidth + x0);
}

void rowDone(const Progress &progress, int64_t rowsDone, int64_t rows)
{
    // Rounds half to even: 1 of 8 rows is 12.5 and shows 12, 3 of 8 is 37.5 and shows 38.
    progress.set(roundHalfEven(double(rowsDone) * 100.0 / double(rows)));
}

} // namespace

TileRegion normalisedRegion(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // Any two opposite corners give the same region: (5, 2) and (1, 7) become Left 1, Bottom 2,
    // Right 5, Top 7.
    return TileRegion{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

std::optional<TileRegion> clipRegionToMap(const TileRegion &region, int32_t mapWidth)
{
    if (mapWidth <= 0)
        return std::nullopt;
    // Each side is held to 0..mapWidth − 1. A region wholly off the map, or one whose Left exceeds
    // Right, leaves no region.
    const TileRegion r{std::max(region.Left, 0), std::max(region.Bottom, 0), std::min(region.Right, mapWidth - 1),
                       std::min(region.Top, mapWidth - 1)};
    if (r.Left > r.Right || r.Bottom > r.Top)
        return std::nullopt;
    return r;
}

TileBlock ExportTileBlock(const LxArray &posts, int32_t mapWidth, const TileRegion &region, const Progress &progress)
{
    requireWholeMap(posts, mapWidth);
    // Equal only when clipping changed nothing, so a region partly off the map, or wholly off it
    // (nullopt), is refused.
    if (clipRegionToMap(region, mapWidth) != region)
        throw std::invalid_argument("the export region leaves the map");
    TileBlock block;
    block.Width = region.Right - region.Left + 1;
    block.Height = region.Top - region.Bottom + 1;
    block.Tiles.reserve(std::size_t(int64_t(block.Width) * block.Height));
    // Rows go from Bottom upward and each row runs left to right, the order in which
    // ImportTileBlock reads Tiles at j × Width + i.
    for (int64_t y = region.Bottom; y <= region.Top; ++y) {
        for (int64_t x = region.Left; x <= region.Right; ++x)
            block.Tiles.push_back(posts[element(x, y, mapWidth)].TileOffset);
        rowDone(progress, y - region.Bottom + 1, block.Height);
    }
    return block;
}

int64_t ImportTileBlock(LxArray &posts, int32_t mapWidth, const TileBlock &block, int32_t x, int32_t y,
                        const Progress &progress)
{
    requireWholeMap(posts, mapWidth);
    // A block of width or height 0 with no tiles passes and writes nothing.
    if (block.Width < 0 || block.Height < 0
        || block.Tiles.size() != std::size_t(int64_t(block.Width) * block.Height))
        throw std::invalid_argument("the block's tile numbers do not match its size");
    int64_t written = 0;
    for (int64_t j = 0; j < block.Height; ++j) {
        const int64_t y0 = int64_t(y) + j;
        for (int64_t i = 0; i < block.Width; ++i) {
            const int64_t x0 = int64_t(x) + i;
            // Posts that fall off the map are skipped and not counted. A 3 × 3 block placed at x =
            // −1, y = 0 on a large map loses its first column and writes 6.
            if (x0 < 0 || y0 < 0 || x0 >= mapWidth || y0 >= mapWidth)
                continue;
            posts[element(x0, y0, mapWidth)].TileOffset = block.Tiles[std::size_t(j * block.Width + i)];
            ++written;
        }
        rowDone(progress, j + 1, block.Height);
    }
    return written;
}

QByteArray encodeTileBlock(const TileBlock &block)
{
    BinaryWriter out(qsizetype(kHeaderBytes + 4 * qint64(block.Tiles.size())));
    out.i32(block.Width);
    out.i32(block.Height);
    for (int32_t t : block.Tiles)
        out.i32(t);
    return out.take();
}

TileBlock decodeTileBlock(const QByteArray &bytes, const QString &fileName)
{
    BinaryReader in(bytes, fileName);
    if (in.size() < kHeaderBytes)
        in.fail(QStringLiteral("the file is %1 bytes long, too short for a block's width and height").arg(in.size()));
    TileBlock block;
    block.Width = in.i32();
    block.Height = in.i32();
    // A decoded block must have at least one post, although ImportTileBlock also accepts empty
    // ones.
    if (block.Width < 1 || block.Height < 1)
        in.fail(QStringLiteral("the block's size %1 × %2 is not a size of posts").arg(block.Width).arg(block.Height));
    // Width × Height fits 64 bits; four times it may not, so compare counts.
    const qint64 count = qint64(block.Width) * qint64(block.Height);
    const qint64 body = in.size() - kHeaderBytes;
    // A 2 × 3 block needs 6 tile numbers, that is 24 bytes after the 8-byte header and 32 bytes in
    // all.
    if (body % 4 != 0 || body / 4 != count)
        in.fail(QStringLiteral("a block of %1 × %2 posts needs %3 tile numbers, the file holds %4 bytes after its size")
                    .arg(block.Width)
                    .arg(block.Height)
                    .arg(count)
                    .arg(body));
    block.Tiles.resize(std::size_t(int64_t(block.Width) * block.Height));
    for (int32_t &t : block.Tiles)
        t = in.i32();
    return block;
}

void saveTileBlockFile(const QString &path, const TileBlock &block)
{
    saveFileAtomically(path, encodeTileBlock(block));
}

TileBlock readTileBlockFile(const QString &path)
{
    return decodeTileBlock(readWholeFile(path), path);
}

} // namespace kv
