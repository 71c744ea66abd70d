#pragma once
#include "core/lxpost.h"
#include "core/progress.h"

#include <QByteArray>

#include <QString>
#include <cstdint>

namespace kv {

// A post map read from an L/O pair: Side posts per side (MapWidth for the
// L2 pair) and Side² posts, element serial - 1 for serial 1..Side².
struct PostMap {
    int32_t MapWidth = 0;
    LxArray LxArr;
};

// The widest map the program shows: its map window scrolls by 16-bit positions.
constexpr int32_t kMaxMapWidth = 32768;

// Reads the L2/O2 pair of a theater. Shows "Loading L2 File...", reports 0
// and then one value per segment row (100 after the last), and writes its
// progress lines to the debug log. The pair is checked before anything is
// allocated: an O file whose length is not 4 × S² (S >= 1) or an offset that
// does not leave a whole segment in the L file throws FileError naming the
// file and the problem, and so does an O file of a map wider than
// kMaxMapWidth; FileError too when memory for the posts runs out. The L file
// is read by position, only near the segments the O file names; a file cut
// short by another program or failing on its disk while it is read gives
// FileError naming it. Paths are used as given (the caller resolves them).
PostMap LoadLFile(const QString &lFile, const QString &oFile, const Progress &progress = {});

// The same reader for the pair of any level, without status text or log
// lines and without the width limit; MapWidth is then that level's side.
PostMap readLxPair(const QString &lFile, const QString &oFile, const Progress &progress = {});

// The checks every L/O pair passes before it is indexed, shared by the
// readers and writers of every level. Paths are only named in messages.

// Segments per side S from the O file, which must be 4 × S² bytes long (S >= 1,
// S × 16 posts per side within the post serials' 32 bits); FileError otherwise.
int32_t pairSegmentsPerSide(const QByteArray &o, const QString &oFile);

// Reads the next O entry from entries and moves l to the segment it points at,
// which must lie whole inside the L file; a negative offset or one that leaves
// less than a segment throws FileError naming the file and segment (segX, segY).
class BinaryReader;
void seekPairSegment(BinaryReader &entries, BinaryReader &l, int32_t segX, int32_t segY, const QString &oFile);

// Every one of the S² entries of o must point at a whole segment inside an L
// file of lSize bytes.
void checkPairOffsets(const QByteArray &o, int32_t s, qint64 lSize, const QString &lFile, const QString &oFile);

} // namespace kv
