// The searches of the game on the engine thread: started with limits, the
// time their move may take, how far they have come, and their result; the
// clock of the move is moveclock.h. A part of the core (engine.h).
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
// worked out on the clock less the move overhead (moveoverhead.h). The first
// search after a move from the book gets the time of the first move out of
// it; the searches after it do not.
MoveTime PlanSearchTime(const SearchLimits& limits, int side);
// The engine played its move from the book; or a new game begins, with no
// move from the book yet.
void NoteBookMovePlayed();
void ForgetBookMoves();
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
// The evaluation network of a file ("built-in" or nothing: the program's
// own), loaded at once while no search runs and before the next search
// otherwise; what came of it goes to the file notice.
void RequestNetworkFile(const char* fileName);
// The Syzygy tablebases of the folders of path (':' between folders; empty:
// none), loaded alike; what was found goes to the file notice.
void RequestTablebasePath(const char* path);
// Hears what came of each file the interface named, in a sentence, and
// whether it was a problem.
void SetFileNotice(void (*notice)(const char* text, bool problem));
