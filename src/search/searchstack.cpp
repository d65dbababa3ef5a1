#include "search/searchstack.h"

#include <cstring>

#include "board/position.h"
#include "eval/evaluate.h"
#include "search/searchstyles.h"

std::uint64_t ThreadNodeLimit = NoNodeLimit;

namespace {

// How often the game's memory was cleared, and, per thread, how many of
// those clears the thread has made on its own memory.
std::atomic<unsigned> MemoryClears{0};

void ClearOwnSearchMemory() {
  ClearOwnHistoryScores();
  for (PlyRecord& record : SearchStack) record.killer1 = record.killer2 = 0;
  ClearSearchStyleMemories();
}

}  // namespace

void InitSearchThread() {
  HistoryTop = History;
  CurrentPly = SearchStack;
  MemoryClearsSeen = MemoryClears.load();
  HistoryClearsSeen = HistoryClears.load();
}

void ClearSearchMemory() {
  ClearOwnSearchMemory();
  MemoryClearsSeen = ++MemoryClears;
}

void CatchUpSearchMemory() {
  // Both counts are read before any clearing, so a clear counted meanwhile still differs from the
  // stored value and is made at the next catch-up.
  const unsigned memoryClears = MemoryClears.load();
  const unsigned historyClears = HistoryClears.load();
  if (memoryClears != MemoryClearsSeen) ClearOwnSearchMemory();
  else if (historyClears != HistoryClearsSeen) ClearOwnHistoryScores();
  MemoryClearsSeen = memoryClears;
  HistoryClearsSeen = historyClears;
  CatchUpPawnCache();
}

void UpdateKillers(PlyRecord* record, Move move) {
  // Keeps the two killers distinct: with A and B held, another A changes nothing, where shifting
  // would leave A twice and lose B.
  if (move == record->killer1) return;
  record->killer2 = record->killer1;
  record->killer1 = move;
}
