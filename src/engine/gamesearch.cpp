#include "engine/gamesearch.h"

#include "engine/enginethread.h"
#include "search/hashtable.h"
#include "search/search.h"
#include "search/searchcontrol.h"
#include "search/searchstack.h"

namespace {

bool ClearPending = false;  // the table's results are to go before the next search

bool SearchRunning() {
  const int state = EngineState.load();
  return state == Thinking || state == Pondering || state == Analyzing;
}

void ApplyPendingClear() {
  if (!ClearPending) return;
  ClearPending = false;
  ClearSearchResults();
}

}  // namespace

void ClearSearchResultsWhenIdle() {
  ClearPending = true;
  if (!SearchRunning()) ApplyPendingClear();
}

void StartSearch(const SearchLimits& limits) {
  ApplyPendingClear();
  NodeLimit = limits.nodes > 0 ? limits.nodes : NoNodeLimit;
  RootMoveFilterCount = 0;
  for (int i = 0; i < limits.searchMoveCount && i < MaxRootMoveFilter; ++i)
    RootMoveFilter[RootMoveFilterCount++] = limits.searchMoves[i];
  StartEngine(SearchDepthFor(limits));
}

void StopSearchAtMoveTime(const MoveTime& time, std::uint32_t moveStartMs) {
  StopEngineConditional(FailLowExtraMs(time, ClockTicks() - moveStartMs));
}

bool SearchResolvingFailLow() { return SearchFailState && SearchFailState->load() < 0; }

std::uint32_t MoveWaitMs(const MoveTime& time, bool wasPondering) {
  if (!wasPondering) return time.moveMs;
  std::int64_t left = std::int64_t(SearchStartTicks.load()) + time.moveMs - ClockTicks();
  if (left <= 0) return 0;
  return left < 0xFFFFFFFFLL ? static_cast<std::uint32_t>(left) : 0xFFFFFFFEu;
}

bool WaitForSearchEnd(std::uint32_t ms) { return WaitForStopped(ms); }

int SearchEndDescriptor() { return StoppedNoticeDescriptor(); }

void DrainSearchEndNotices() { DrainStoppedNotices(); }

ScoredMove LastSearchResult() { return SearchResult; }
