#pragma once
#include "core/lxpost.h"
#include "core/progress.h"

#include <QString>
#include <cstdint>

namespace kv {

// A post map read from an L/O pair: Side posts per side (MapWidth for the
// L2 pair) and Side² posts, element serial - 1 for serial 1..Side².
struct PostMap {
    int32_t MapWidth = 0;
    LxArray LxArr;
};

// Reads the L2/O2 pair of a theater. Shows "Loading L2 File...", reports 0
// and then one value per segment row (100 after the last), and writes its
// progress lines to the debug log. The pair is checked before anything is
// allocated: an O file whose length is not 4 × S² (S >= 1) or an offset that
// does not leave a whole segment in the L file throws FileError naming the
// file and the problem. Paths are used as given (the caller resolves them).
PostMap LoadLFile(const QString &lFile, const QString &oFile, const Progress &progress = {});

// The same reader for the pair of any level, without status text or log
// lines; MapWidth is then that level's side.
PostMap readLxPair(const QString &lFile, const QString &oFile, const Progress &progress = {});

} // namespace kv
