#pragma once
#include "core/lxpost.h"
#include "core/progress.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace kv {

// A rectangular block of tile numbers as an ".exp" file holds it: width and
// height (signed 32-bit little-endian), then width × height signed 32-bit
// tile numbers, row by row from the block's bottom row upward, each row from
// its left column. No header, magic or checksum.
struct TileBlock {
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<int32_t> Tiles; // Width × Height, bottom row first

    bool operator==(const TileBlock &) const = default;
};

// A rectangle of posts, 0-based (x to the east, y to the north), all four
// bounds inclusive.
struct TileRegion {
    int32_t Left = 0;
    int32_t Bottom = 0;
    int32_t Right = 0;
    int32_t Top = 0;

    bool operator==(const TileRegion &) const = default;
};

// The region between two corners picked in any order.
TileRegion normalisedRegion(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// The part of the region that lies on a map of mapWidth posts per side;
// nothing when no post of it does.
std::optional<TileRegion> clipRegionToMap(const TileRegion &region, int32_t mapWidth);

// The tile numbers of a region that lies on the map. Progress after each
// row: the share of rows done, in whole percent (halves to even). Throws
// std::invalid_argument when the region leaves the map or posts does not
// hold mapWidth² posts.
TileBlock ExportTileBlock(const LxArray &posts, int32_t mapWidth, const TileRegion &region,
                          const Progress &progress = {});

// Writes the block's tile numbers into the map with the block's first value
// on post (x + 1, y + 1) (x, y 0-based); only TileOffset changes. Posts that
// would lie beyond an edge of the map are left out, so nothing is written
// outside the map. Progress after each block row as for the export. Returns
// the number of posts written. Throws std::invalid_argument when posts does
// not hold mapWidth² posts or the block's tiles do not match its size.
int64_t ImportTileBlock(LxArray &posts, int32_t mapWidth, const TileBlock &block, int32_t x, int32_t y,
                        const Progress &progress = {});

// The file's bytes, and back. decodeTileBlock checks the header and that the
// file holds exactly the announced tile numbers before it reads any; a file
// that breaks the format throws FileError naming fileName.
QByteArray encodeTileBlock(const TileBlock &block);
TileBlock decodeTileBlock(const QByteArray &bytes, const QString &fileName);

// Whole files: the save replaces an existing file only once the new one is
// complete; the read throws FileError for a file that is missing, unreadable
// or broken.
void saveTileBlockFile(const QString &path, const TileBlock &block);
TileBlock readTileBlockFile(const QString &path);

} // namespace kv
