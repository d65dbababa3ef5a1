// The Classic search: quiescence, the main alpha-beta search and the root
// search, with the iterative deepening's part that is Classic's own (its
// windows and the table's word on the root).
#pragma once

#include "search/searchalgorithm.h"

int Quiesce(int depth, int ply, int alpha, int beta);
int Search(int depth, int ply, int alpha, int beta, bool allowNull);
int RootSearch(int alpha, int beta);

extern const SearchAlgorithm ClassicAlgorithm;
