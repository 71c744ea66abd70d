#pragma once
#include "core/lxpost.h"

#include <QString>
#include <cstdint>

namespace kv {

// The restore point: a copy of the whole L2 map, the posts from serial 1 to
// MapWidth² as 9-byte records, no header. It lives in a folder of this run
// alone (state().RunFolder), so no other user, instance or earlier run can
// plant, read or delete it; the program's exit removes that folder.
inline constexpr char kRestorePointFileName[] = "KVUndo.tmp";

// Shown when "RESTORE" finds no restore point.
inline constexpr char kNoRestorePointMessage[] = "You must first create an Undo Point";

// "KVUndo.tmp" in this run's folder. The folder is made on the first call:
// a new folder with a unique name and mode 0700 in the temporary folder
// (state().TempPath, else the system's). Throws FileError when it cannot be
// made.
QString restorePointPath();

// "Create Restore Point": writes the map, replacing an earlier restore point
// only once the new one is complete. Throws FileError on failure.
void writeRestorePoint(const LxArray &posts, const QString &path);
void writeRestorePoint(const LxArray &posts);

// "RESTORE": reads the restore point into posts. False, nothing changed,
// when there is no restore point (without a path: when this run made none).
// A file whose length is not 9 × MapWidth² bytes is refused with a FileError
// naming it, and posts stay as they were, as they do when posts does not hold
// MapWidth² posts.
bool readRestorePoint(int32_t mapWidth, LxArray &posts, const QString &path);
bool readRestorePoint(int32_t mapWidth, LxArray &posts);

} // namespace kv
