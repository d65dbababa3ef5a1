// The Modern search: a principal-variation search of today's kind beside the
// Classic one, on the same board, move generation, evaluation, table and
// threads. It walks its own tree and orders moves by tables of its own; the
// table holds its mate scores relative to the node, so that a mate met again
// through a transposition reports its true distance.
#pragma once

#include "search/searchalgorithm.h"

extern const SearchAlgorithm ModernAlgorithm;

// The search of one iteration at the root within the window; RootMoves holds
// the legal root moves, the best first afterwards.
int ModernRootSearch(int depth, int alpha, int beta);
// Fills RootMoves with the legal moves of the root (those of the root move
// filter, when it has any); returns their number.
int GenerateModernRootMoves();
