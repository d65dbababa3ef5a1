/*
 * Finds the root's legal moves by playing each generated one on the board and taking it back. The
 * count and the fit test both put that list in PvCheckList, overwriting what it held, so neither
 * result outlives the next such call.
 */
#include "search/rootmoves.h"

#include <algorithm>

#include "board/makemove.h"
#include "board/position.h"
#include "movegen/attacks.h"
#include "movegen/generators.h"
#include "search/search.h"

bool InRootMoveFilter(Move move) { return LimitsAllowRootMove(RunningSearchLimits(), move); }

bool RootSearchesMove(Move move) {
  return InRootMoveFilter(move) &&
         std::find(RootSkipMoves, RootSkipMoves + RootSkipCount, move) == RootSkipMoves + RootSkipCount;
}

int LegalRootMoves(ScoredMove* list) {
  PlyRecord* root = SearchStack;
  FindCheckers(*root);
  ScoredMove* end = MoveGenerators[(root->Checkers ? GenerateEvasions : GenerateAll) + SideToMove](list, *root);
  // kept never runs ahead of entry, so the list is compacted in place and the legal moves keep
  // their order.
  ScoredMove* kept = list;
  for (ScoredMove* entry = list; entry < end; ++entry) {
    SaveSnapshot(root);
    MakeMove(entry->move, root);
    // MakeMove has passed the turn, so SideToMove ^ 1 is the side that moved.
    const bool legal = !KingLeftInCheck(entry->move, SideToMove ^ 1);
    UnmakeMove(entry->move, root);
    if (legal) *kept++ = *entry;
  }
  return static_cast<int>(kept - list);
}

int CountLegalRootMoves() {
  const int legal = LegalRootMoves(PvCheckList);
  return static_cast<int>(std::count_if(PvCheckList, PvCheckList + legal,
                                        [](const ScoredMove& entry) { return RootSearchesMove(entry.move); }));
}

bool FitsRoot(Move move) {
  const int legal = LegalRootMoves(PvCheckList);
  if (legal > 0)
    return std::any_of(PvCheckList, PvCheckList + legal, [move](const ScoredMove& entry) { return entry.move == move; });
  // Reads the checkers that LegalRootMoves has just found.
  return move == (SearchStack[0].Checkers ? MoveMated : MoveStalemate);
}
