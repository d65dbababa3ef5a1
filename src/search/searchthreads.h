// Searching on several threads at once (lazy SMP). The search of the game
// runs on one thread, the main search: the engine thread, or the program's
// own thread for the bench. Helper threads search the same root beside it,
// each on a board, search stack, killers, history and pawn cache of its own;
// they share only the transposition table, where each finds what the others
// have learnt. They differ from the main search in the depth they start at,
// so that they run ahead of it and fill the table for it.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/types.h"

inline constexpr int MaxSearchThreads = 256;

// The threads a search uses, the main search included (1: it alone). Starts
// or ends helper threads; only while no search runs.
void SetSearchThreads(int count);
int SearchThreads();

// Raised by the main search once its own search is over: the helpers stop too.
extern std::atomic<std::uint8_t> HelpersStop;

// The main search starts the helpers on its own root, and stops them, waiting
// until every one is idle, before it gives its result; its node count then
// takes in theirs.
void StartHelpers();
void StopHelpers();

// The deepest iteration a helper finished in the search that just ended, with
// its move and score (depth 0: none).
struct HelperResult {
  int depth;
  Move move;
  int score;
};
HelperResult DeepestHelperResult();
// A helper's search records each iteration it finishes.
void RecordHelperIteration(int depth, Move move, int score);
// The first depth from depth on that the calling helper searches (at most limit).
int NextHelperDepth(int depth, int limit);

// The nodes of the current search on every thread, the caller's own included.
std::uint64_t TotalNodes();
// The tablebase probes of the current search on every thread, alike.
std::uint64_t TotalTablebaseHits();
