// Playing the engine's move: the book probe, the timed search, result lines
// and pondering.
#pragma once

#include "board/types.h"

extern Move PonderMove;
extern PlyRecord PonderRecord;

bool PlayBookMove();
void PlayEngineMove();

// The book's move for the Position, if it has a legal one; 0 otherwise.
Move BookMoveHere();
// The reply the table expects after move, if it is legal there; 0 otherwise.
// The Position is the same afterwards. Only while the engine thread is idle
// and no pondered move is on the board.
Move ExpectedReplyTo(Move move);
// How long to wait for the search of the next move: the move's time, less
// what a search that began as pondering has already spent.
std::uint32_t MoveWaitMs(bool wasPondering);

// True when move can be played in the Position: generated there and not
// leaving the mover's king attacked. Only while the engine thread is idle.
bool IsLegalGameMove(Move move);
// The opponent played the expected reply: the pondered move becomes a move of
// the game (snapshot and key line), and the running search goes on.
void AcceptPonderMove();
// Takes the pondered move back off the Position, if one is on it. Only after
// the engine thread has been stopped.
void TakeBackPonderMove();
// The move the engine expects from the side to move ("hint"): the pondered
// move, or the table's move (a book move among them) while no search runs; 0
// when there is none.
Move ExpectedMove();
