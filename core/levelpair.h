#pragma once
#include "core/lxpost.h"
#include "core/progress.h"
#include "platform/fileerror.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The elevations of a level pair of any side S (level 0: S = 4 × MapWidth)
// and the ELV grid. A grid holds S² heights, element (y - 1) × S + (x - 1)
// for x, y from 1 (y = 1 the bottom row): the ELV file's own order.
namespace kv {

class StagedFileSet;

using ElevationGrid = std::vector<int16_t>;

// The files do not have the size a side of S posts needs: an O file other
// than 4 × (S / 16)² bytes, an ELV file other than 2 × S² bytes.
class PairSizeError : public FileError {
public:
    using FileError::FileError;
};

// S must be a positive multiple of 16; FileError otherwise.
void checkPairSide(int32_t side);

// The O file of an L file: its extension ".l0" (".l1", …, any letter case)
// with the 'l' turned into an 'o' of the same case, the rest of the path as
// given ("A.L0" -> "A.O0", "a.l0" -> "a.o0"). Empty when the name does not
// end in ".l" and a digit.
QString oPathOfLevelFile(const QString &lFile);

// The heights of the pair: every entry's segment is checked to lie whole in
// the L file before anything is read. PairSizeError for an O file of
// another size, FileError for a bad entry or an unreadable file (one cut
// short while it is read included). Progress: 0, then one report per
// segment row (100 after the last).
ElevationGrid readPairElevations(const QString &lFile, const QString &oFile, int32_t side,
                                 const Progress &progress = {});

// The ELV grid read straight into the vector; PairSizeError unless the file
// is exactly 2 × S² bytes.
ElevationGrid readElvGrid(const QString &file, int32_t side, const Progress &progress = {});

// Writes the grid (S² heights) as an ELV file, atomically.
void writeElvGrid(const QString &file, const ElevationGrid &grid, int32_t side);

// Writes a pair segment by segment, atomically: the L file is streamed into
// its temporary file (never held whole), the O file follows. Segments go in
// entry order (segment rows from the bottom, each row from the left).
struct PairSegments {
    // Fills the 256 posts of segment (segX, segY), both from 1, as stored:
    // post (inX, inY) at index (inY - 1) × 16 + inX - 1.
    std::function<void(int32_t segX, int32_t segY, LxPost *posts)> Fill;
    // A segment for which this holds is stored once and shared by every later
    // one whose 2304 bytes are identical to that first copy; others are
    // stored in their place. Without it nothing is shared.
    std::function<bool(const LxPost *posts)> Flat;
};
// FileError when the L file would pass 2^31 bytes (its offsets are signed
// 32-bit) or a write fails; the old files are then left as they were.
void writePair(const QString &lFile, const QString &oFile, int32_t side, const PairSegments &segments,
               const Progress &progress = {});

// The same pair staged into a set of files that go in together (a rebuild's
// levels): both files are added to set, which commits or discards them.
void writePair(StagedFileSet &set, const QString &lFile, const QString &oFile, int32_t side,
               const PairSegments &segments, const Progress &progress = {});

// An existing pair checked against the side (PairSizeError, FileError as for
// the reader) whose segments are then read one at a time, never decoded
// whole. The L file stays open while it lives and is read by position; a
// read() of a file cut short or failing on its disk throws FileError.
class StoredPair {
public:
    StoredPair(const QString &lFile, const QString &oFile, int32_t side);
    ~StoredPair();
    StoredPair(const StoredPair &) = delete;
    StoredPair &operator=(const StoredPair &) = delete;
    // The 256 posts of segment (segX, segY), both from 1, as stored.
    void read(int32_t segX, int32_t segY, LxPost *posts) const;

private:
    struct Data;
    std::unique_ptr<Data> m;
};

// A new pair of the grid: tiles, palettes and X values 0; a segment of all
// zero heights is flat.
void writeNewPairFromGrid(const QString &lFile, const QString &oFile, const ElevationGrid &grid, int32_t side,
                          const Progress &progress = {});

// Rewrites the heights of an existing pair, every other post value kept as
// it was; a segment becomes flat when its heights are 0 and its tiles 8192.
// A segment that several entries shared is stored once per entry. The old
// pair is checked first (PairSizeError, FileError as for the reader).
void rewritePairElevations(const QString &lFile, const QString &oFile, const ElevationGrid &grid, int32_t side,
                           const Progress &progress = {});

} // namespace kv
