// The clock of the search of the game, as the search reads it: milliseconds
// since the program started, when the running search began, and how long
// after that a search that manages its own time (Modern) may decide by
// itself that it has thought enough. The engine sets it, when it starts a
// search and the clock of its move and when it stops one; a search only
// reads it, from any of its threads.
#pragma once

#include <cstdint>

std::uint32_t ClockTicks();  // milliseconds since program start

// The running search begins now.
void MarkSearchStart();
// The running search is being stopped: nothing is to be timed from its start.
void ClearSearchStart();
// When the running search began on ClockTicks; 0 once it is being stopped.
std::uint32_t SearchStartMs();

// How long after the search's start it may decide by itself that it has
// thought enough; all ones (NoSoftLimit) while it may not.
void SetSoftLimitMs(std::uint32_t ms);
std::uint32_t SoftLimitMs();
