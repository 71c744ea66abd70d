#pragma once
#include "core/colormapfile.h"

#include <QString>
#include <array>

// The colour map's palette exchanged with other programs: Adobe colour tables
// (ACT), RIFF palettes (PAL) and a 512 x 512 picture of 16 x 16 squares (BMP).
namespace kv {

using Palette = std::array<PaletteEntry, 256>;

// Each writer replaces the whole file atomically and throws FileError naming
// the file on failure (the old file kept).
void SaveAct(const QString &path, const Palette &palette);
void SavePal(const QString &path, const Palette &palette);
void SavePaletteBmp(const QString &path, const Palette &palette);

// Each reader checks the whole file first and throws FileError naming the
// file and the problem; it creates no file. ACT and BMP carry no alpha: the
// result keeps the alpha of current.
Palette LoadAct(const QString &path, const Palette &current);
Palette LoadPal(const QString &path);
Palette LoadPaletteBmp(const QString &path, const Palette &current);

} // namespace kv
