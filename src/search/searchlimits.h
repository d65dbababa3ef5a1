// What a search may spend, where it stops and what it looks for: one record,
// filled alike from either protocol's clock, search commands and options,
// read by the time manager and handed to the search (Think).
#pragma once

#include <cstdint>

#include "board/types.h"
#include "search/strengthlimit.h"

inline constexpr int MaxRootMoveFilter = 256;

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
  // The root searches only these moves when there are any; it then neither
  // takes its window nor a cut-off from the table, whose root entry may speak
  // of a move outside them.
  Move searchMoves[MaxRootMoveFilter] = {};
  int searchMoveCount = 0;
  // Best lines to report, for analysis: 1 is the plain search.
  int pvLines = 1;
  // A strength a person can beat: a node budget and a choice among a few lines.
  StrengthLimit strength;
};

// Whether the limits let the root search the move: one of the moves they
// give it, or any when they give none.
bool LimitsAllowRootMove(const SearchLimits& limits, Move move);

// The limits of the running search, as its deepening has worked them out from
// the record it was given (the strength limit's budget and lines taken in,
// the depth that always runs): set as a search begins, before its helper
// threads start, and read by every thread of it.
const SearchLimits& RunningSearchLimits();
void SetRunningSearchLimits(const SearchLimits& limits);
