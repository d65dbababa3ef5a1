// What the core answers about moves of the game: their legality, the book's
// move, the reply the table expects, and how the game stands after the
// engine's own move. A part of the core (engine.h).
#pragma once

#include "board/types.h"

// True when move can be played in the Position: generated there and not
// leaving the mover's king attacked. Only while the engine thread is idle.
bool IsLegalGameMove(Move move);
// The legal moves of the Position, written to moves (room for 256); their
// number. Only while the engine thread is idle.
int LegalGameMoves(Move* moves);
// The book's move for the Position, if it has a legal one; 0 otherwise.
Move BookMoveHere();
// The reply the table expects after move, if it is legal there; 0 otherwise.
// Only while the engine thread is idle and no pondered move is on the board.
Move ExpectedReplyTo(Move move);

enum class OwnMoveOutcome { GameGoesOn, MatesInOne, MatesFoundInTable, Repetition, FiftyMoves, NoMaterial };
// How the game stands after the engine's own move: over by mate (seen by
// the search itself, with this move, or only through the table) or by a draw
// on the board, or going on. score: the move's score from the search.
OwnMoveOutcome GameAfterOwnMove(int score);
