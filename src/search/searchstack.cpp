#include "search/searchstack.h"

#include <cstring>

#include "board/position.h"

PlyRecord SearchStack[SearchStackSize];
PlyRecord* CurrentPly = SearchStack;
ScoredMove MoveStack[MoveStackSize];
std::uint32_t HistoryScores[2][4096];
std::uint32_t NodeCount;
int CheckCount[2];

void ClearSearchMemory() {
  std::memset(HistoryScores, 0, sizeof HistoryScores);
  for (PlyRecord& record : SearchStack) record.killer1 = record.killer2 = 0;
}
