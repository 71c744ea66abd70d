#pragma once
#include "core/lxpost.h"
#include "core/tileindex.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

namespace kv {

// The side files written beside a theater from the L2 map in memory:
//   ".mea" the highest elevation of every 8 × 8 posts (never below 0), 16-bit
//          little-endian, rows of cells from the bottom up;
//   ".tc"  the tile numbers in use with their counts, Latin-1 text, CR LF;
//   ".tm"  every post's tile number, 16-bit little-endian, rows from the top.
// Each is built whole in memory so that a refused map writes nothing.

// Called with the bar's value as the build goes, within 0..the file's range.
using SideFileStep = std::function<void(int32_t value)>;

// A post whose tile number the file cannot hold. Nothing may be written.
struct SideFileRefusal {
    int32_t X = 0;           // the post, from 1, y = 1 the bottom row
    int32_t Y = 0;
    int32_t TileNumber = 0;
    int ErrorNumber = 0;     // the classic run-time error: 9 for ".tc", 6 for ".tm"
    QString Description;     // "Subscript out of range", "Overflow"
    QString Limits;          // what the file accepts, in words

    // The error box text for the file that was not written.
    QString message(const QString &path) const;
};

// The bar's range for each file: 100 for ".mea", the posts in thousands
// (at least 1) for ".tc", MapWidth - 1 (at least 1) for ".tm".
int32_t meaProgressRange();
int32_t tcProgressRange(const LxArray &posts);
int32_t tmProgressRange(int32_t mapWidth);

// mapWidth is a multiple of 16 and posts holds mapWidth² posts; otherwise
// std::invalid_argument.
QByteArray MeaFileBytes(const LxArray &posts, int32_t mapWidth, const SideFileStep &step = {});
// Throws SideFileRefusal for a tile number below 0 or beyond the index.
QByteArray TcFileBytes(const LxArray &posts, int32_t mapWidth, const TileIndex &index,
                       const SideFileStep &step = {});
// Throws SideFileRefusal for a tile number outside -32768..32767.
QByteArray TmFileBytes(const LxArray &posts, int32_t mapWidth, const SideFileStep &step = {});

} // namespace kv
