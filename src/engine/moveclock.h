// The clock of the engine's move, the one owner of its deadline. Started when
// the move is asked for (or at a ponder hit), it knows when the move is due,
// grants the single extension of a search resolving a fail low, and answers
// the one wait of the front ends: input to read, the move due, or the search
// ended by itself. A part of the core (engine.h).
#pragma once

#include <cstdint>

#include "search/timemanager.h"

// The move is due once its time is up: the time planned for it, less what a
// search that began as pondering has spent of it already. The fail-low
// extension counts from moveStartMs (ClockTicks), when the move was asked
// for. A search that manages its own time learns its soft limit.
void StartMoveClock(const MoveTime& time, std::uint32_t moveStartMs, bool wasPondering);
// A move without a clock (a depth or a node count alone) is due only when its
// search ends.
void StartUntimedMoveClock();

enum class EngineWait {
  InputWaiting,  // a command line of the interface is there to read (or the input ended)
  MoveDue,       // the move's time is up, the fail-low extension included
  SearchEnded,   // the search ended by itself
};
// Waits until one of the three. With moveAwaited false (an answer held until
// the interface asks for it: a ponder search, an infinite one) only input
// ends the wait.
EngineWait WaitForInputOrMove(bool moveAwaited);
// The move is due (or its search ended): stops the search, which leaves its
// move in LastSearchResult.
void StopDueSearch();
