// Making and unmaking moves on the Position, and playing moves of the game.
#pragma once

#include "board/types.h"

// Returns false (and leaves the Position as far as it went) for a kind-3 word.
bool MakeMove(Move move, PlyRecord* ply);
bool UnmakeMove(Move move, PlyRecord* ply);
bool ApplyGameMove(Move move);
