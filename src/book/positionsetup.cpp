#include "book/positionsetup.h"

#include "board/fen.h"
#include "board/log.h"
#include "book/book.h"
#include "eval/evaluate.h"
#include "movegen/attacks.h"
#include "movegen/san.h"
#include "search/hashtable.h"
#include "search/searchstack.h"

bool SetPosition(const char* text, bool loadBook, SetupProblem& problem) {
  problem = SetupProblem::None;
  PositionValid = false;
  if (!ReadFen(text) || !KingsSafeForSideToMove()) {
    problem = SetupProblem::PositionRefused;
    return false;
  }
  StartGameAtPosition();

  // What the search learnt belongs to the position before.
  ClearHashTable();
  ClearSearchMemory();
  ClearPawnCache();

  // The book knows only lines from the starting position; any other
  // position simply has no book, which is no error worth a dialog.
  if (loadBook && AtStartingPosition() && !LoadBook(BookFileName)) problem = SetupProblem::BookUnreadable;

  HashGeneration = 1;
  PositionValid = true;

  // An EPD "bm"/"am" move must be a move of the position.
  if (EpdMoveCounts && ParseSan(EpdMoveText) == 0) {
    PrintLine("Warning cannot recognize move: %s\r\n", EpdMoveText);
    problem = SetupProblem::EpdMoveUnknown;
    return false;
  }
  return true;
}
