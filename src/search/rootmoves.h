// The legal moves of the search's root, found by one routine for every use:
// the count the status line and the best lines need, the check of a move
// from the table or a helper thread against the root, and the list a search
// of the root may start from.
#pragma once

#include "board/types.h"

// Whether the running search's limits let the root search the move: one of
// the moves they give it, or any when they give none.
bool InRootMoveFilter(Move move);
// Whether the root searches the move: one the limits let it search, and not
// the first move of a better line already found (RootSkipMoves).
bool RootSearchesMove(Move move);
// Writes the legal moves of the root (the calling thread's SearchStack[0])
// to list, in the order of their generation (the evasions when in check),
// and returns their number. Finds the root's checkers.
int LegalRootMoves(ScoredMove* list);
// The legal moves of the root that it searches: those it is limited to only.
int CountLegalRootMoves();
// Whether the root has the move; for the words of a finished game, whether
// the root is so. A table entry may belong to another position with the same
// stored key bits, or, with several search threads, be read while another
// thread writes it: only what fits the root is taken from it.
bool FitsRoot(Move move);
