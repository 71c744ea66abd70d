#pragma once
#include <QString>

namespace kv {

// The program folder with a trailing separator: the executable's folder, or
// the folder named by KV_APP_PATH (tests point it at a temporary folder), or
// the one given to setAppPath, which wins over both.
QString AppPath();

// Overrides AppPath() for the rest of the run (a trailing separator is added
// when missing); an empty path removes the override.
void setAppPath(const QString &folder);

// The folder with native separators and a trailing separator (added when
// missing).
QString withTrailingSeparator(QString folder);

// Joins two parts with exactly one native separator between them.
QString joinPath(const QString &a, const QString &b);

// Theater files come from Windows with any letter case. Returns the existing
// file's or folder's real path when one matches without regard to case (each
// path component resolved in turn; separators '\\' and '/' both accepted),
// else the path as given, its separators made native.
//
// In detail: the result always uses '/' (the native separator here), with
// repeated separators collapsed and a trailing separator kept. Components
// are resolved as far as they exist; the first one that matches nothing and
// everything after it are kept as given, so a new file in an existing folder
// gets the folder's real name. Where several entries of a folder match, the
// one spelt exactly as asked wins, else the first in code-point order. An
// existing path is returned without listing any folder. Relative paths stay
// relative (to the current folder). Letter case is never changed otherwise.
QString resolvePath(const QString &path);

// While a scope is open on a thread, resolvePath on that thread lists each
// folder it has to search at most once and keeps the listing, so an
// operation that resolves many names in one folder (a tile index over
// thousands of textures) does not list and search the folder per name.
// Results are the same as without a scope, except that an entry made in a
// listed folder by another program during the scope is not seen. Scopes
// nest; the listings are dropped when the outermost one closes.
class FolderListingScope {
public:
    FolderListingScope();
    ~FolderListingScope();
    FolderListingScope(const FolderListingScope &) = delete;
    FolderListingScope &operator=(const FolderListingScope &) = delete;
};

// The program is changing the entries of the folder that holds path (a file
// written, replaced or renamed there): listings of that folder kept by open
// scopes, on any thread, are dropped.
void forgetFolderListing(const QString &path);

// True when a file (not a folder) exists at the case-insensitively resolved path.
bool theaterFileExists(const QString &path);

// True when a folder exists at the case-insensitively resolved path.
bool theaterFolderExists(const QString &path);

// What is at the case-insensitively resolved path; links are followed.
enum class TheaterEntry { Nothing, RegularFile, Other };
TheaterEntry theaterEntryAt(const QString &path);

// What stops path from being read as a theater file: empty when a regular
// file is there, notFound when nothing is (or path is empty),
// notARegularFile() of the resolved path when something else is there: a
// folder, a FIFO, a device.
QString theaterFileProblem(const QString &path, const QString &notFound);

// "\"<path>\" is not a regular file", the path with native separators.
QString notARegularFile(const QString &path);

} // namespace kv
