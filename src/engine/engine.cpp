#include "engine/engine.h"

#include "board/castling.h"
#include "board/fen.h"
#include "board/log.h"
#include "board/position.h"
#include "board/zobrist.h"
#include "book/book.h"
#include "engine/commandinput.h"
#include "engine/enginethread.h"
#include "engine/ponder.h"
#include "engine/resources.h"
#include "engine/takeback.h"
#include "eval/inittables.h"
#include "movegen/attacks.h"
#include "search/hashtable.h"
#include "search/search.h"
#include "search/searchstack.h"
#include "search/searchthreads.h"

bool BookEnabled = true;
std::uint8_t PonderEnabled = 1;

namespace {

// The book holds standard chess: in Chess960 it stays out of play, even
// from the one start position the two share.
bool BookInPlay() { return BookEnabled && !Chess960Game(); }

// After a new table: the book's moves again, if the game stands at its start.
void ReloadBookAtStart(bool tableMadeAnew) {
  if (tableMadeAnew && BookInPlay() && PositionValid && AtStartingPosition()) LoadBook(BookFileName);
}

// An en-passant square is the reply right of the side that was to move. Left
// standing when the other side gets the move, it would let that side's pawns
// "capture" a pawn that is not there and leave a phantom piece behind.
void DropEnPassantSquare() {
  if (EpSquare == 0) return;
  HashKey ^= Zobrist[0][EpSquare];
  PawnKey ^= static_cast<std::uint32_t>(Zobrist[0][EpSquare]);
  HistoryTop->key = HashKey;
  EpSquare = 0;
  GameEpSquare = 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Start and end.

void StartUpEngine(const EngineListener& listener) {
  SetSearchReporter(&listener.search);
  SetTableShortfallNotice(listener.tableShortfall);
  SetFileNotice(listener.fileNotice);
  RequestSearchStyle(SearchStyle::Classic);
  ActiveSearchStyle = SearchStyle::Classic;
  ResetResources();
  CreateEngineEvents();
  EngineState = Waiting;
  StartEngineThread();
  InitTables();
}

void ShutDownEngine() {
  StopSearch();
  EngineState = Quitting;
  StartEngine(SearchLimits{});
  JoinEngineThread();
  SetSearchThreads(1);
  SetSearchReporter(nullptr);
  SetTableShortfallNotice(nullptr);
  SetFileNotice(nullptr);
}

// The transposition table of a fresh process is zero already: clearing it
// while the interface waits would only fault in its 144 MB. Its pages are
// made resident in the main thread's idle time instead.
void WarmUpWhileIdle() { SetIdleWork(WarmUpHashTableSlice); }

// An interface asks whether the engine is ready just before it starts a
// clock. A first search that met the table's pages still unresident would
// fault them in itself, a large page at each new probe: on a machine whose
// memory has not been touched since it started, that costs tenths of a
// second of the mover's clock. A search already running keeps the main
// thread free to answer it, so then the answer does not wait.
void GetReadyToSearch() {
  if (SearchRunning()) return;
  while (WarmUpHashTableSlice()) {
  }
}

// ---------------------------------------------------------------------------
// Options.

void SearchDrawnPositions(bool searched) { SearchDrawnRoots = searched; }

void RequestSearchThreads(long long count) { ReloadBookAtStart(WantSearchThreads(count)); }

void RequestTableMegabytes(long long megabytes) { ReloadBookAtStart(WantTableMegabytes(megabytes)); }

void RequestMemoryMegabytes(long long megabytes) { ReloadBookAtStart(WantMemoryMegabytes(megabytes)); }

int TableMegabytes() { return WantedTableMegabytes(); }

// ---------------------------------------------------------------------------
// The game.

namespace {

// The board of the game is sound, but a change of the side to move left the
// side not to move in check. xboard gives the move to each side in turn
// before it starts an engine on a set-up position ("black", the clocks,
// "white", "go"): handing the move back must make the position good again.
bool WrongSideToMove = false;

}  // namespace

SetupProblem SetUpGame(const char* text) {
  WrongSideToMove = false;
  SetupProblem problem;
  SetPosition(text, BookInPlay(), problem);
  ForgetGameMoves();
  return problem;
}

bool GiveMoveTo(int side) {
  StopSearch();
  if (side == SideToMove) return true;
  ForgetGameMoves();
  DropEnPassantSquare();
  SideToMove = side;
  GameSideToMove = side;
  if (!PositionValid && !WrongSideToMove) return true;
  PositionValid = KingsSafeForSideToMove();
  WrongSideToMove = !PositionValid;
  return PositionValid;
}

void StopSearch() {
  StopEngine();
  TakeBackPonderMove();
}
