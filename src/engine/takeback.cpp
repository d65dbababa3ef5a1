#include "engine/takeback.h"

#include <cstring>

#include "board/fen.h"
#include "board/log.h"
#include "board/makemove.h"
#include "board/notation.h"
#include "board/position.h"
#include "search/searchstack.h"

namespace {

struct PlayedMove {
  Move move;
  PlyRecord undo;       // snapshot and undo data of the move
  HistoryEntry before;  // the History entry of the position it was made in
  std::uint64_t keyAfter;
  int sideAfter;
};

// The newest moves of a very long game overwrite the oldest: those can no
// longer be taken back.
constexpr int KeptMoves = 1024;
PlayedMove Played[KeptMoves];
int NewestMove = 0;
int MoveCount = 0;

void Keep(Move move, const PlyRecord& undo, const HistoryEntry& before, std::uint64_t keyAfter, int sideAfter) {
  NewestMove = (NewestMove + 1) % KeptMoves;
  if (MoveCount < KeptMoves) ++MoveCount;
  PlayedMove& played = Played[NewestMove];
  played.move = move;
  played.undo = undo;
  played.before = before;
  played.keyAfter = keyAfter;
  played.sideAfter = sideAfter;
}

// Anything that set up or changed the position without telling (a file
// conversion runs on the same board) leaves a position whose moves are not these.
bool PositionIsTheGames(const PlayedMove& newest) {
  return PositionValid && HashKey == newest.keyAfter && SideToMove == newest.sideAfter;
}

void RefreshGameSnapshot() {
  GameEpSquare = EpSquare;
  GameSideToMove = SideToMove;
  GameCastling = Castling;
  std::memcpy(GameBoard, Board, sizeof GameBoard);
}

}  // namespace

bool PlayGameMove(Move move) {
  SaveSnapshot(CurrentPly);
  const HistoryEntry before = *HistoryTop;
  if (!ApplyGameMove(move)) return false;
  Keep(move, *CurrentPly, before, HashKey, SideToMove);
  return true;
}

void RecordGameMove(Move move, const PlyRecord& undo, const HistoryEntry& before, std::uint64_t keyAfter,
                    int sideAfter) {
  Keep(move, undo, before, keyAfter, sideAfter);
}

void ForgetGameMoves() { MoveCount = 0; }

int GameMovesToTakeBack() { return MoveCount; }

bool TakeBackGameMove() {
  if (MoveCount == 0) return false;
  PlayedMove& newest = Played[NewestMove];
  if (!PositionIsTheGames(newest)) {
    LogLine("-M: position changed since the last move; nothing to take back");
    ForgetGameMoves();
    return false;
  }
  // A long game may have moved History down to its last irreversible move;
  // the entry below the top is then written back from the record.
  if (HistoryTop == History) ++HistoryTop;
  UnmakeMove(newest.move, &newest.undo);
  *HistoryTop = newest.before;
  RefreshGameSnapshot();
  ClearHistoryScores();
  char text[8];
  MoveToText(text, newest.move);
  LogLine("-M: took back %s %x %x", text, static_cast<unsigned>(HashKey >> 32),
          static_cast<unsigned>(HashKey & 0xFFFFFFFFu));
  NewestMove = (NewestMove + KeptMoves - 1) % KeptMoves;
  --MoveCount;
  return true;
}
