#include "engine/gamesearch.h"

#include "engine/enginethread.h"
#include "search/hashtable.h"
#include "search/search.h"
#include "search/searchcontrol.h"
#include "search/searchstack.h"

namespace {

bool ClearPending = false;  // the table's results are to go before the next search
SearchStyle RequestedStyle = SearchStyle::Classic;

bool SearchRunning() {
  const int state = EngineState.load();
  return state == Thinking || state == Pondering || state == Analyzing;
}

void ApplyRequestedStyle() {
  if (RequestedStyle == ActiveSearchStyle) return;
  ActiveSearchStyle = RequestedStyle;
  ClearPending = true;
}

void ApplyPendingClear() {
  if (!ClearPending) return;
  ClearPending = false;
  ClearSearchResults();
}

}  // namespace

// While idle the change is made at once, so that the table is cleared now
// and not on the clock of the next move.
void RequestSearchStyle(SearchStyle style) {
  RequestedStyle = style;
  if (SearchRunning()) return;
  ApplyRequestedStyle();
  ApplyPendingClear();
}

void ClearSearchResultsWhenIdle() {
  ClearPending = true;
  if (!SearchRunning()) ApplyPendingClear();
}

void StartSearch(const SearchLimits& limits) {
  ApplyRequestedStyle();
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
