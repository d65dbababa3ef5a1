#include "engine/ponder.h"

#include <cstring>

#include "board/fen.h"
#include "board/log.h"
#include "board/makemove.h"
#include "board/notation.h"
#include "board/position.h"
#include "engine/gamemoves.h"
#include "engine/gamesearch.h"
#include "engine/takeback.h"
#include "search/hashtable.h"
#include "search/searchcontrol.h"
#include "search/searchstack.h"

namespace {

Move PonderMove = 0;
PlyRecord PonderRecord;

// The game position after the pondered move. The front end's move parser
// must keep seeing the position before it while the search runs, and the one
// after it once the opponent has really played it.
Piece PonderGameBoard[64];
CastleRights PonderGameCastling;
std::uint8_t PonderGameEp;
std::uint64_t PonderKey;
int PonderSide;
HistoryEntry PonderHistoryBefore;  // the game's last History entry before the pondered move

void MakePonderMove(Move move) {
  PonderHistoryBefore = *HistoryTop;
  CurrentPly = &PonderRecord;
  MakeMove(move, &PonderRecord);
  CurrentPly = SearchStack;
  std::memcpy(PonderGameBoard, Board, sizeof PonderGameBoard);
  PonderGameCastling = Castling;
  PonderGameEp = EpSquare;
  PonderKey = HashKey;
  PonderSide = SideToMove;
}

}  // namespace

bool StartPondering(const SearchLimits& limits) {
  HashEntry* entry = FindHashEntry();
  if (!entry) return false;
  Move expected = EntryMove(*entry);
  if (expected == 0 || !IsLegalGameMove(expected)) return false;
  SaveSnapshot(&PonderRecord);
  EngineState = Pondering;
  PonderMove = expected;
  MakePonderMove(expected);
  StartSearch(limits);
  char text[8];
  MoveToText(text, expected);
  LogLine("-ponder move: %s", text);
  return true;
}

Move PonderedMove() { return PonderMove; }

// A pondered move on the board becomes a move of the game: the snapshot and
// key line of the position after it, which the search has been searching.
void PonderHit() {
  if (PonderMove != 0) {
    RecordGameMove(PonderMove, PonderRecord, PonderHistoryBefore, PonderKey, PonderSide);
    PonderMove = 0;
    std::memcpy(GameBoard, PonderGameBoard, sizeof GameBoard);
    GameCastling = PonderGameCastling;
    GameEpSquare = PonderGameEp;
    GameSideToMove = PonderSide;
    LogLine("%x %x", static_cast<unsigned>(PonderKey >> 32), static_cast<unsigned>(PonderKey));
  }
  LogLine("-GOOD PONDER");
}

void TakeBackPonderMove() {
  if (PonderMove == 0) return;
  CurrentPly = &PonderRecord;
  UnmakeMove(PonderMove, &PonderRecord);
  CurrentPly = SearchStack;
  PonderMove = 0;
}

Move ExpectedMove() {
  int state = EngineState.load();
  if (state == Pondering) return PonderedMove();
  // A search owns the table and the board while it runs.
  if ((state != Waiting && state != Idle) || !PositionValid) return 0;
  HashEntry* entry = FindHashEntry();
  if (!entry || !IsLegalGameMove(EntryMove(*entry))) return 0;
  return EntryMove(*entry);
}
