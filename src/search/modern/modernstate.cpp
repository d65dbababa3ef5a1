/*
 * Gives each thread its own search tables and zeroes the three history-like ones on request.
 */
#include "search/modern/modernstate.h"

#include <cstring>

thread_local std::int16_t ModernHistory[2][4096];
thread_local Move CounterMoves[2][4096];
thread_local ContinuationTable ContinuationHistory[13][64];
thread_local ModernPly ModernStack[SearchStackSize];
thread_local int ModernKeys[MoveStackSize];
thread_local Accumulator NetworkStack[SearchStackSize];

void ClearModernMemory() {
  // These are true arrays, so sizeof spans every entry; a pointer's would not.
  std::memset(ModernHistory, 0, sizeof ModernHistory);
  std::memset(CounterMoves, 0, sizeof CounterMoves);
  std::memset(ContinuationHistory, 0, sizeof ContinuationHistory);
}
