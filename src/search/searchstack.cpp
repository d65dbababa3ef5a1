#include "search/searchstack.h"

#include <cstring>

#include "board/position.h"

PlyRecord SearchStack[SearchStackSize];
PlyRecord* CurrentPly = SearchStack;
ScoredMove MoveStack[MoveStackSize];
std::uint32_t HistoryScores[2][4096];
std::uint32_t NodeCount;
int SelDepth;
std::uint32_t NodeLimit = 0xFFFFFFFFu;
int CheckCount[2];

void ClearSearchMemory() {
  std::memset(HistoryScores, 0, sizeof HistoryScores);
  for (PlyRecord& record : SearchStack) record.killer1 = record.killer2 = 0;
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
