/*
 * Keeps one copy of the running search's limits, and looks root moves up in a record's list, where
 * an empty list allows every move.
 */
#include "search/searchlimits.h"

#include <algorithm>

namespace {

SearchLimits Running;

}  // namespace

bool LimitsAllowRootMove(const SearchLimits& limits, Move move) {
  const Move* end = limits.searchMoves + limits.searchMoveCount;
  return limits.searchMoveCount == 0 || std::find(limits.searchMoves, end, move) != end;
}

const SearchLimits& RunningSearchLimits() { return Running; }

void SetRunningSearchLimits(const SearchLimits& limits) { Running = limits; }
