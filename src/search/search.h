// The searches: quiescence, main alpha-beta search, root search, and the
// iterative-deepening driver with its thinking output.
#pragma once

#include "board/types.h"

extern int IterationDepth;
extern char PvText[];

int Quiesce(int depth, int ply, int alpha, int beta);
int Search(int depth, int ply, int alpha, int beta, bool allowNull);
int RootSearch(int alpha, int beta);
Move Think();
void BuildPvText(char* text, int n);
