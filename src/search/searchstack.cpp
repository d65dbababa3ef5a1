#include "search/searchstack.h"

#include <cstring>

#include "board/position.h"
#include "eval/evaluate.h"

thread_local PlyRecord SearchStack[SearchStackSize];
thread_local PlyRecord* CurrentPly = nullptr;
thread_local ScoredMove MoveStack[MoveStackSize];
thread_local std::uint32_t HistoryScores[2][4096];
thread_local std::atomic<std::uint64_t> NodeCount{0};
thread_local int SelDepth;
std::uint64_t NodeLimit = NoNodeLimit;
std::uint64_t ThreadNodeLimit = NoNodeLimit;
thread_local int CheckCount[2];

namespace {

// How often the game's memory was cleared, and, per thread, how many of
// those clears the thread has made on its own memory.
std::atomic<unsigned> MemoryClears{0};
std::atomic<unsigned> HistoryClears{0};
thread_local unsigned MemoryClearsSeen = 0;
thread_local unsigned HistoryClearsSeen = 0;

void ClearOwnHistoryScores() { std::memset(HistoryScores, 0, sizeof HistoryScores); }

void ClearOwnSearchMemory() {
  ClearOwnHistoryScores();
  for (PlyRecord& record : SearchStack) record.killer1 = record.killer2 = 0;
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

void ClearHistoryScores() {
  ClearOwnHistoryScores();
  HistoryClearsSeen = ++HistoryClears;
}

void CatchUpSearchMemory() {
  const unsigned memoryClears = MemoryClears.load();
  const unsigned historyClears = HistoryClears.load();
  if (memoryClears != MemoryClearsSeen) ClearOwnSearchMemory();
  else if (historyClears != HistoryClearsSeen) ClearOwnHistoryScores();
  MemoryClearsSeen = memoryClears;
  HistoryClearsSeen = historyClears;
  CatchUpPawnCache();
}

void SaveSnapshot(PlyRecord* record) {
  record->savedKey = HashKey;
  record->savedPawnKey = PawnKey;
  record->savedOccupied = Occupied;
  record->savedOwnPieces = PieceBitboard[11 + SideToMove];
  record->savedR90 = OccupiedR90;
  record->savedA1H8 = OccupiedA1H8;
  record->savedA8H1 = OccupiedA8H1;
  record->savedEp = EpSquare;
  record->savedCastling = Castling;
}

void UpdateKillers(PlyRecord* record, Move move) {
  if (move == record->killer1) return;
  record->killer2 = record->killer1;
  record->killer1 = move;
}
