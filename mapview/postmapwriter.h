#pragma once
#include "core/lxpost.h"
#include "core/progress.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace kv {

// The level file and the offset file of a post map, as they go to disk.
struct PostMapBytes {
    QByteArray L;
    QByteArray O;
};

// Where a save writes the pair.
struct PostMapPaths {
    QString L;
    QString O;
};

// The posts as packed 9-byte little-endian records in serial order (serial 1
// first) and nothing else, as a restore point holds them.
QByteArray encodePosts(const LxArray &posts);

// True when every post of segment (segX, segY), both from 1, has TileOffset
// 0 and Elevation 0; Palette, X1 and X2 are not looked at. A segment outside
// the map is not empty.
bool IsCommonSeg(int32_t mapWidth, const LxArray &posts, int32_t segX, int32_t segY);

// Builds the L2 and O2 files of a map: segments stored in entry order (segment
// rows from the bottom, each row from the left), each segment's posts from its
// bottom row upward. The first empty segment (IsCommonSeg) is stored in its
// place and every later empty segment whose bytes are identical to it shares
// that copy; an empty segment that differs in Palette, X1 or X2 is stored in
// its own place, so no post value is lost. Reports 0 and then one value per
// segment row (100 after the last). Throws FileError, naming lFileForMessages,
// when mapWidth is not a positive multiple of 16, posts does not hold
// mapWidth² posts, or the L file would outgrow its 32-bit offsets.
PostMapBytes buildPostMapFiles(int32_t mapWidth, const LxArray &posts, const Progress &progress = {},
                               const QString &lFileForMessages = QString());

// Builds the pair and writes it: both files go to temporary files first and
// replace the old pair only when both are complete, so a failure (FileError)
// leaves the old pair as it was. lPath and oPath must name two different files.
void savePostMap(const QString &lPath, const QString &oPath, int32_t mapWidth, const LxArray &posts,
                 const Progress &progress = {});

// The O2 file of an L2 file chosen under another name: the name's extension
// ".l2" (any letter case) becomes ".o2", the 'o' in the case of the 'l'
// ("a.L2" -> "a.O2", "a.l2" -> "a.o2"); the rest of the path is kept as
// chosen. Nothing when the name does not end in ".l2": one file must not take
// both roles.
std::optional<QString> o2PathForSaveAs(const QString &chosenL2Path);

// The pair FrmKVMap.SaveTheater writes for a name: an empty name writes the
// pair the theater was loaded from (lFilename, oFilename); any other name is
// the L2 path as chosen with its O2 path from o2PathForSaveAs. Nothing when
// the name is refused or the loaded pair is unusable (empty or one file).
std::optional<PostMapPaths> saveTheaterTarget(const QString &name, const QString &lFilename,
                                              const QString &oFilename);

} // namespace kv
