// What a search may spend and where it stops: one record, filled alike from
// either protocol's clock and search commands, and read by the time manager
// and by the start of a search.
#pragma once

#include <cstdint>

#include "board/types.h"
#include "search/search.h"

struct SearchLimits {
  // Each side's clock in milliseconds, by side (White, Black); negative while
  // the interface has not given it since the control was last set.
  std::int64_t clockMs[2] = {-1, -1};
  std::uint32_t incrementMs[2] = {0, 0};
  // Moves until the next time control; 0 for a whole game (counted as 40).
  int movesToGo = 0;
  // Every move gets this long, whatever the clock says; 0: the clock decides.
  std::uint32_t moveTimeMs = 0;
  // The deepest iteration to start; 0: no limit.
  int depth = 0;
  // The nodes of all threads together; 0: no limit.
  std::uint64_t nodes = 0;
  // Search until stopped, and play no move by itself (analysis).
  bool infinite = false;
  // The search runs on the opponent's time until a ponder hit.
  bool ponder = false;
  // The root searches only these moves when there are any.
  Move searchMoves[MaxRootMoveFilter] = {};
  int searchMoveCount = 0;
};
