#pragma once
#include "core/lxpost.h"

#include <QString>
#include <cstdint>

namespace kv {

// The restore point: a copy of the whole L2 map, the posts from serial 1 to
// MapWidth² as 9-byte records, no header. The program's exit deletes it.
inline constexpr char kRestorePointFileName[] = "KVUndo.tmp";

// Shown when "RESTORE" finds no restore point.
inline constexpr char kNoRestorePointMessage[] = "You must first create an Undo Point";

// "KVUndo.tmp" in the system temporary folder.
QString restorePointPath();
// "KVUndo.tmp" in tempFolder (the folder the program noted at start, which
// its exit cleans); restorePointPath() when tempFolder is empty.
QString restorePointPath(const QString &tempFolder);

// "Create Restore Point": writes the map, replacing an earlier restore point
// only once the new one is complete. Throws FileError on failure.
void writeRestorePoint(const LxArray &posts, const QString &path = restorePointPath());

// "RESTORE": reads the restore point into posts. False, nothing changed,
// when there is no restore point. A file whose length is not 9 × MapWidth²
// bytes (left by another theater or another run) is refused with a FileError
// naming it, and posts stay as they were, as they do when posts does not hold
// MapWidth² posts.
bool readRestorePoint(int32_t mapWidth, LxArray &posts, const QString &path = restorePointPath());

} // namespace kv
