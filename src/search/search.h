// The searches: quiescence, main alpha-beta search, root search, and the
// iterative-deepening driver with its thinking output.
#pragma once

#include "board/types.h"

extern thread_local int IterationDepth;
extern char PvText[];

// UCI's "searchmoves": when RootMoveFilterCount is not 0, the root searches
// only these moves, and neither takes its window nor a cut-off from the table,
// whose root entry may speak of a move outside them.
inline constexpr int MaxRootMoveFilter = 256;
extern Move RootMoveFilter[MaxRootMoveFilter];
extern int RootMoveFilterCount;
// Under xboard the engine ends a game that is drawn on the board by saying
// so; a UCI interface ends games itself and asks for a move all the same.
extern bool SearchDrawnRoots;

int Quiesce(int depth, int ply, int alpha, int beta);
int Search(int depth, int ply, int alpha, int beta, bool allowNull);
int RootSearch(int alpha, int beta);
Move Think();
// The search of a helper thread (lazy SMP), on the root it was given.
void HelperThink();
void BuildPvText(char* text, int n);
// The final lines of a ponder search that ended by itself, once its move is
// to be played: the interface then learns what the engine thought of it.
// Only while the engine thread is idle, on the position that was searched.
void PrintHeldFinalLines();
