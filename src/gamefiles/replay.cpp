/*
 * Steps the global board through a game and back, with CurrentPly moving along ReplayStack as the
 * ply counter. BeginReplay comes first and EndReplay last; there is one saved pointer, so replays
 * cannot be nested.
 */
#include "gamefiles/replay.h"

#include "board/makemove.h"
#include "board/position.h"
#include "movegen/attacks.h"
#include "movegen/generators.h"
#include "search/searchstack.h"

PlyRecord ReplayStack[ReplayStackSize];

namespace {

PlyRecord* SavedCurrentPly = nullptr;
// No square sends a piece to more than 27 squares.
ScoredMove ReplayMoveList[64 * 27 + 64];

}  // namespace

void BeginReplay() {
  SavedCurrentPly = CurrentPly;
  CurrentPly = ReplayStack;
}

int ReplayedPlies() { return static_cast<int>(CurrentPly - ReplayStack); }

bool ReplayMove(Move move) {
  // CurrentPly must stay on a valid record after the step, so 1024 records allow 1023 plies.
  if (HistoryTop + 1 >= History + HistorySize || CurrentPly + 1 >= ReplayStack + ReplayStackSize) return false;
  SaveSnapshot(CurrentPly);
  MakeMove(move, CurrentPly);
  ++CurrentPly;
  return true;
}

void TakeBackReplayMove(Move move) {
  --CurrentPly;
  UnmakeMove(move, CurrentPly);
}

void EndReplay(const Move* moves) {
  // Moves are undone last first; after three plies that is moves[3], moves[2], moves[1].
  for (int ply = ReplayedPlies(); ply > 0; --ply) TakeBackReplayMove(moves[ply]);
  CurrentPly = SavedCurrentPly;
}

bool IsGeneratedMove(Move move, bool allMoves) {
  // Checkers must be fresh before the generator is chosen.
  FindCheckers(*CurrentPly);
  const bool evasions = !allMoves && CurrentPly->Checkers != 0;
  const ScoredMove* end =
      MoveGenerators[(evasions ? GenerateEvasions : GenerateAll) + SideToMove](ReplayMoveList, *CurrentPly);
  for (const ScoredMove* entry = ReplayMoveList; entry < end; ++entry)
    if (entry->move == move) return true;
  return false;
}

// The side to move has already changed, so the mover is the other colour.
bool ReplayedMoveExposesKing(Move move) { return KingLeftInCheck(move, SideToMove ^ 1); }
