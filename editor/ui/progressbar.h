#pragma once
#include "core/progress.h"

#include <cstdint>

// The one progress bar of long commands: PB3 on the main control window.
// Every step repaints the windows but lets no user input through, so a click
// cannot start a second command, edit the map or end the program under the
// loop; keys typed meanwhile (Esc) are handled once the loop has ended.
// Without a main control window (tests of a single window) the calls only
// run the pending events.
namespace kv {

// Shows PB3 at min of the range min..min+range.
void startBar(int32_t min, int32_t range);
// Moves PB3 to value and runs pending events without user input.
void stepBar(int32_t value);
// Hides PB3.
void endBar();
// For readers and writers that report percentages: starts the bar at 0 of
// 100 and steps it with every report. The caller ends the bar.
Progress barProgress();

} // namespace kv
