// King safety and move validity: who gives check, whether a move just made left
// the mover's king attacked (or castled across an attacked square), and whether
// a move could be played at all in the position.
#pragma once

#include "board/types.h"

void FindCheckers(CheckInfo& info);
bool KingLeftInCheck(Move m, int side);
bool WhiteCastlePathAttacked(Move m);
bool BlackCastlePathAttacked(Move m);
bool IsPseudoLegal(Move m);
