#pragma once
#include "core/lxpost.h"
#include "platform/savefile.h"
#include "rebuild/builderreport.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace kv::rebuild {

// Posts per side of level k (0 to 5) of a map mapWidth posts wide at L2:
// mapWidth × 2^(2 − k). Segments per side: that / 16 (whole segments only).
int32_t levelSide(int32_t mapWidth, int level);
int32_t levelSegments(int32_t mapWidth, int level);

// The pair of a level in the L2 file's folder. A file that exists under any
// letter case ("THEATER.L0") is named as it is on disk; a missing one gets
// the name "theater.l<k>" / "theater.o<k>". Exists is the level file's.
struct LevelPairPaths {
    QString L;
    QString O;
    bool Exists = false;
};
LevelPairPaths levelPairPaths(const QString &lxFolder, int level);

// Fills or changes the 256 posts of segment (sx, sy) (record order: rows
// from the south, each from the west); for an existing pair they hold the
// posts read from it, for a new one zeros.
using SegmentRule = std::function<void(int32_t sx, int32_t sy, LxPost *posts)>;
// Whether segment (sx, sy), as the rule left it, may share the stored copy.
using SegmentEmpty = std::function<bool(int32_t sx, int32_t sy, const LxPost *posts)>;

// The one level-pair writer of both runs: writes the pair of side posts per
// side into set (two staged files), reading every segment of the existing
// pair first when paths.Exists. The first segment that empty accepts is
// stored; a later accepted one shares it only when its 2304 bytes equal the
// stored ones, else it is stored by itself. Segments are stored in entry
// order; the O file holds exactly S² entries. Reports SetPB1_Max(S),
// SetPB1_val(0) and one segment row at a time. An existing pair that does
// not fit the level (its O file not 4 × S² bytes, an entry outside the L
// file) throws FileError naming the file.
void writeLevelPair(StagedFileSet &set, const LevelPairPaths &paths, int32_t side, const SegmentRule &rule,
                    const SegmentEmpty &empty, BuilderReport &report);

// The check from disk of a staged pair before it goes in: the O file exactly
// 4 × S² bytes, every entry a multiple of 2304 with its whole segment inside
// the L file, and no stored segment that no entry names. Throws FileError
// naming lTarget.
void checkStagedPair(const QString &lStaged, const QString &oStaged, int32_t segments, const QString &lTarget);

} // namespace kv::rebuild
