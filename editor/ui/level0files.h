#pragma once
#include "core/levelpair.h"

#include <QString>
#include <cstdint>
#include <optional>

// The map editor's level-0 files: the grid L0ElvArr read from and written to
// an L0/O0 pair or an ELV grid of side 4 × MapWidth.
namespace kv {

// The filter of the level-0 open and save dialogs; its index is the file type.
extern const char *const kLevel0Filter;

// The O0 file of an L0 path: ".l0" (any case) turned into ".o0" with the 'o'
// in the case of the 'l', then found without regard to case when it exists.
// Nothing when the name does not end in ".l0".
std::optional<QString> o0PathOf(const QString &l0Path);

// The grid of a level-0 file of type 1 (pair) or 2 (ELV), with the debug
// lines of a pair's load. Nothing, after the message that says why, when the
// O0 file is missing, a file does not fit the theater, the pair is damaged
// or unreadable, or the type is another.
std::optional<ElevationGrid> loadLevel0File(int16_t type, const QString &path, const Progress &progress);

// A level-0 command at work: while it lives the main control window is
// disabled, the map window busy and PB3 shown; its end undoes all three,
// whatever way the command leaves.
class Level0Work {
public:
    Level0Work();
    ~Level0Work();
    Level0Work(const Level0Work &) = delete;
    Level0Work &operator=(const Level0Work &) = delete;
    // Moves PB3 with the reader's or writer's percentages.
    const Progress &progress() const { return m_progress; }

private:
    Progress m_progress;
};

} // namespace kv

namespace modFileManip {

// Writes kv::state().L0ElvArr: type 1 into the L0/O0 pair at path (its
// heights rewritten when both files exist and fit the theater, else a new
// pair), type 2 as an ELV grid; an empty path writes the loaded file.
// A refusal (another type, a name without ".l0", the size question answered
// No) clears kv::state().L0SaveOk; a failure throws kv::FileError with the
// old files left as they were. The main control window is disabled and the
// map busy while it works, and both are restored on every way out.
void SaveL0File(int16_t type, const QString &path);

} // namespace modFileManip
