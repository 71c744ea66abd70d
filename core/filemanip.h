#pragma once
#include <QString>

namespace kv {

// File and folder tests and changes. Each takes a path that may end in a
// separator ('\\' or '/'); exactly one trailing separator is removed before
// use (a lone "/" stays the root). Existing paths are found without regard
// to letter case, as theater folders come from Windows. None shows a message.

// True when a file (not a folder) exists at the path; false for an empty path.
bool FileExists(const QString &path);

// True when a folder (not a file) exists at the path; false for an empty path.
bool FolderExists(const QString &path);

// Deletes the folder with all files and folders inside it. Symbolic links
// inside are removed as links; their targets are never entered or touched.
// Read-only items (no owner write permission) are not forced: when the tree
// holds one, nothing is deleted. A path that is itself a link is refused.
// Returns true when the folder is gone, false on any failure (a missing
// folder included); a failure part-way can leave part of the contents deleted.
bool DeleteFolder(const QString &path);

// As DeleteFolder, for the program's own folders, which nothing in them may
// keep: every folder in the tree (the folder itself included) that lacks
// owner read, write or search permission gets it first, and read-only files
// are deleted as they are. Files keep their modes: deleting one needs only
// its folder's permission, and a file may be a hard link of one elsewhere.
bool DeleteFolderForced(const QString &path);

// Creates one folder whose parent exists. Returns true when it was created,
// false on any failure (an existing file or folder of that name, a missing
// parent).
bool CreateFolder(const QString &path);

} // namespace kv
