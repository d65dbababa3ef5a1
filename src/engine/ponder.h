// Pondering: the table's expected reply stands on the board while the engine
// thread searches on the opponent's time. A part of the core (engine.h).
#pragma once

#include "board/types.h"
#include "search/searchlimits.h"

// Plays the table's expected reply on the board and searches it on the
// opponent's time within the limits; false when there is none.
bool StartPondering(const SearchLimits& limits);
// The pondered move, 0 when none is on the board.
Move PonderedMove();
// The opponent played the move the search ponders on: a pondered move on the
// board becomes a move of the game, and the running search goes on as the
// search of the engine's move (the front end sets EngineState to Thinking).
void PonderHit();
// Takes the pondered move back off the Position, if one is on it. Only after
// the engine thread has been stopped.
void TakeBackPonderMove();
// The move the engine expects from the side to move: the pondered move, or
// the table's move (a book move among them) while no search runs; 0 when there
// is none.
Move ExpectedMove();
