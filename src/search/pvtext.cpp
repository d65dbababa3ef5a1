// The principal variation as the table holds it, written out move by move.
#include <algorithm>
#include <cstring>

#include "board/makemove.h"
#include "board/notation.h"
#include "board/position.h"
#include "movegen/attacks.h"
#include "movegen/generators.h"
#include "search/hashtable.h"
#include "search/search.h"

char PvText[2048];

namespace {

// A table move is played on the board only if the position really has it:
// an entry of another position with the same stored key bits must not
// corrupt the board.
bool PlayablePvMove(Move move) {
  if (CurrentPly + 1 >= SearchStack + SearchStackSize) return false;
  ScoredMove* end = MoveGenerators[GenerateAll + SideToMove](PvCheckList, *CurrentPly);
  return std::any_of(PvCheckList, end, [move](const ScoredMove& entry) { return entry.move == move; });
}

}  // namespace

// The table's root entry speaks for the whole position; a root limited to
// some moves begins its line with the best of its own.
void BuildRootPvText(char* text, int n) {
  if (!RootLimited()) {
    BuildPvText(text, n);
    return;
  }
  BuildPvTextFrom(RootMoves[0].move, text, n);
}

void BuildPvTextFrom(Move first, char* text, int n) {
  if (n <= 0 || first == 0 || MoveKindOf(first) == Special) {
    BuildPvText(text, n);
    return;
  }
  SaveSnapshot(CurrentPly);
  MakeMove(first, CurrentPly);
  ++CurrentPly;
  char* end = MoveToText(text, first);
  *end++ = ' ';
  BuildPvText(end, n - 1);
  --CurrentPly;
  UnmakeMove(first, CurrentPly);
}

void BuildPvText(char* text, int n) {
  *text = 0;
  if (n <= 0) return;
  const HashEntry* entry = FindHashEntry();
  if (!entry) {
    std::strcpy(text, "NOE ");
    return;
  }
  Move move = EntryMove(*entry);
  if (move == MoveMated) {
    std::strcpy(text, "# ");
    return;
  }
  if (move == MoveStalemate) {
    std::strcpy(text, "1/2 - 1/2 (stalemate)");
    return;
  }
  if (!PlayablePvMove(move)) return;
  SaveSnapshot(CurrentPly);
  MakeMove(move, CurrentPly);
  ++CurrentPly;
  bool legal = !KingLeftInCheck(move, SideToMove ^ 1);
  if (legal) {
    char* end = MoveToText(text, move);
    *end++ = ' ';
    BuildPvText(end, n - 1);
  }
  --CurrentPly;
  UnmakeMove(move, CurrentPly);
}
