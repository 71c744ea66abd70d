#pragma once

// The "T&ools" menu's side files: the save dialog, the file built from the
// L2 map in memory with the bar moving, written whole over any old file.
// A cancel does nothing; a refused map or a failed write writes nothing and
// says why.
namespace kv {

enum class SideFile { Mea, Tc, Tm };

void makeSideFile(SideFile file);

} // namespace kv
