#pragma once
#include "core/texturebin.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace kv {

// "Delete Unused DDSs": the ".dds" files of the DDS folder that no tile
// names. Letter case never counts. Every tile names six files: its day and
// night textures and their "L" and "M" size variants (first letter
// replaced).

// The six names of every tile of bin, in set and tile order (a name may
// repeat). Throws FileError for a tile whose trimmed name is shorter than
// four characters (it names no textures, so nothing could be judged unused).
QStringList UsedDdsNames(const BinData &bin);

// The names (no path) of the files directly in the folder whose names end in
// ".dds" in any letter case; listed once. Throws FileError naming the folder
// when it cannot be listed.
QStringList ListDdsFiles(const QString &ddsFolder);

// The folder's ".dds" files that neither the tile set in memory nor, when
// savedBinPath is not empty (texture.bin has unsaved changes), the tile set
// saved in that file names; ascending by upper-cased name. Throws FileError,
// before anything is deleted, when the folder cannot be listed, the saved
// file cannot be read, or a tile name is too short.
QStringList UnusedDdsNames(const QString &ddsFolder, const BinData &inMemory, const QString &savedBinPath);

// One file that was not deleted and the system's reason.
struct DdsDeleteFailure {
    QString Name;
    QString Reason;
    bool operator==(const DdsDeleteFailure &) const = default;
};

// Deletes each named file of the folder in turn, without forcing: a file
// without its owner's write permission counts as read-only and stays. Every
// failure is returned (in order); the others are still deleted.
std::vector<DdsDeleteFailure> DeleteDdsFiles(const QString &ddsFolder, const QStringList &names);

// The "Error." message text for a failure.
QString DdsDeleteFailureMessage(const DdsDeleteFailure &failure);

} // namespace kv
