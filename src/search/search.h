// What the searches share: the moves the root is limited to, the search style,
// the iterative deepening of the game's search (iterativedeepening.cpp),
// which reports each iteration (searchreport.h), and the principal
// variation's text.
#pragma once

#include "board/threadstate.h"
#include "board/types.h"
#include "search/searchlimits.h"
#include "search/searchstyles.h"

extern char PvText[];

// Whether the limits give the root some moves only.
inline bool RootFiltered() { return RunningSearchLimits().searchMoveCount > 0; }
// Whether the root searches fewer moves than the position has: its result is
// then no result of the position, for the table or from it.
inline bool RootLimited() { return RootFiltered() || RootSkipCount > 0; }
// A root that is drawn on the board (repetition, fifty moves, bare kings)
// ends the search at once with the draw's word, unless this is set: then it is
// searched for a move all the same, for an interface that ends games itself.
extern bool SearchDrawnRoots;

// The search of the game in the active style, within the limits; its move
// (or the word of a finished game) and score stand in RootMoves[0]
// afterwards. How long it may think is the caller's to watch (the stop).
Move Think(const SearchLimits& limits);
// The search of a helper thread (lazy SMP), on the root it was given.
void HelperThink();
void BuildPvText(char* text, int n);
// The same from the root, whose first move is the root search's own when it is
// limited to some moves.
void BuildRootPvText(char* text, int n);
// The principal variation that begins with the root move first: first, then
// what the table holds after it.
void BuildPvTextFrom(Move first, char* text, int n);
