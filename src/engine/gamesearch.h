// The searches of the game on the engine thread: started with limits, waited
// for, stopped when the move's time is up, and their result. A part of the
// core (engine.h).
#pragma once

#include <cstdint>

#include "board/types.h"
#include "search/search.h"
#include "search/searchlimits.h"
#include "search/strength.h"
#include "search/timemanager.h"

// The engine thread searches the game position within the limits, from now
// on (the caller has set EngineState to Thinking, Pondering or Analyzing).
void StartSearch(const SearchLimits& limits);
// The time of the engine's move under the limits, by the rules of the search
// that plays it: Classic's clock share, or Modern's soft and hard limits,
// worked out on the clock less the move overhead (moveoverhead.h).
MoveTime PlanSearchTime(const SearchLimits& limits, int side, bool firstOutOfBook);
// The running search's clock starts (at once, or at a ponder hit): a search
// that manages its own time learns its soft limit.
void StartSearchClock(const MoveTime& time);
// The move's time is up: stops the search, unless it is resolving a fail low
// on a long think, which may first finish its iteration as far as the clock
// pays (moveStartMs on ClockTicks).
void StopSearchAtMoveTime(const MoveTime& time, std::uint32_t moveStartMs);
// The search of the game is resolving a fail low: it is about to change its
// mind, and a long think may let it finish (FailLowExtraMs).
bool SearchResolvingFailLow();
// How long to wait for the search of the move: its time, less what a search
// that began as pondering has already spent.
std::uint32_t MoveWaitMs(const MoveTime& time, bool wasPondering);
// Waits up to ms milliseconds for the engine thread to become idle; true if it did.
bool WaitForSearchEnd(std::uint32_t ms);
// A descriptor that turns readable each time the engine thread becomes idle,
// so that a front end can wait for the search and for input at once; and the
// emptying of it before the state of the engine thread is looked at again.
int SearchEndDescriptor();
void DrainSearchEndNotices();
// How far the running search has come, for a status line.
struct SearchStatus {
  std::uint32_t elapsedMs;
  std::uint64_t nodes;  // of every thread
  int depth;            // the iteration under way
  int movesLeft;        // root moves of the iteration not yet begun
  int movesTotal;       // legal root moves searched
  Move move;            // the root move under way (0: none yet)
};
SearchStatus StatusOfSearch();
// The result of the last search: its move (or the word of a finished game)
// and its score.
ScoredMove LastSearchResult();
// The search the next searches walk (Classic or Modern); the table forgets
// its results when the search changes, since the two keep mate scores
// differently.
void RequestSearchStyle(SearchStyle style);
// How many best lines the next searches report (1 to MaxPvLines), for
// analysis; taken at the next search.
void RequestPvLines(int lines);
// Whether the next searches play at a limited strength, and at which rating
// (clamped to the range the limit knows); taken at the next search.
void RequestStrengthLimit(bool on);
void RequestLimitedElo(int elo);
// Forgets what the searches learnt, keeping the book's moves: at once while
// idle, else before the next search.
void ClearSearchResultsWhenIdle();
