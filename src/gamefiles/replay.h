// Playing the moves of one game forward and back on the Position, one record
// of the replay stack per ply. The search's stack is far too short for a whole
// game, so a replay has a stack of its own; CurrentPly points into it while a
// game is on the board and is given back afterwards.
#pragma once

#include "board/types.h"

inline constexpr int ReplayStackSize = 1024;
extern PlyRecord ReplayStack[ReplayStackSize];

// Points CurrentPly at the bottom of the replay stack; EndReplay takes every
// move made since back and restores CurrentPly.
void BeginReplay();
void EndReplay(const Move* moves);
// Plies made since BeginReplay; moves[1..] of EndReplay are those plies.
int ReplayedPlies();
// Makes the move on the next replay record. False, without making it, when
// the History stack has no room for another position: a replay never writes
// past it, however long the game.
bool ReplayMove(Move move);
// Takes back the last ply made with ReplayMove.
void TakeBackReplayMove(Move move);
// True when the generator for the position produces the move: the evasion
// generator when the side to move is in check (the all-moves one otherwise),
// or always the all-moves one when allMoves is set.
bool IsGeneratedMove(Move move, bool allMoves);
// After ReplayMove: true when the move left the mover's king attacked.
bool ReplayedMoveExposesKing(Move move);
