// What a search brings to the iterative deepening (iterativedeepening.h).
// The deepening owns all that the searches share: the draw test at the root,
// the count of its legal moves, the node budget, the helper threads, the
// further best lines, the strength limit's choice, the reports and when to
// stop. A search supplies how it begins a root, how it searches one depth
// within its window, and its own rules for mates and for its time.
#pragma once

#include "board/types.h"
#include "search/window.h"

// How steady the best move has been over the finished iterations: what a
// search's rule for its time weighs.
struct BestMoveHistory {
  Move best = 0;
  int score = 0;
  int stableIterations = 0;  // iterations in a row that kept the best move
  bool falling = false;      // the last iteration's score fell by more than 30

  void Note(Move move, int v) {
    stableIterations = move == best ? stableIterations + 1 : 0;
    falling = best != 0 && v < score - 30;
    best = move;
    score = v;
  }
};

struct SearchAlgorithm {
  // Begins the calling thread's search of its root: the counters at zero, the
  // root's checkers found, and the first window; returns the first depth, or
  // 0 for a root with no move to search, whose result the deepening then
  // gives at once (a search may also search such a root like any other and
  // find the mate or stalemate itself). What it learns of the root (from the
  // table, say) may give a first move and score to play should no iteration
  // finish.
  int (*beginRoot)(SearchWindow& window, Move& bestMove, int& bestScore);
  // The search of one depth from the window: returns its score, the best move
  // standing first in RootMoves. Its aspiration may search again with wider
  // windows, leaving the window it ended with; a fail high may make the move
  // that failed high the best move so far.
  int (*searchDepth)(int depth, SearchWindow& window, Move& bestMove, int& bestScore);
  // The window of the next depth after a score of v.
  SearchWindow (*nextWindow)(int v);
  // A further best line at IterationDepth: the root with a full window.
  int (*searchLine)();
  // Whether the mate score v found at IterationDepth is settled: no deeper
  // iteration is searched.
  bool (*mateSettled)(int v);
  // The search's own rule for its time, after a finished iteration: the
  // share of the soft limit, in percent, after which it has thought enough;
  // 0 for a search that leaves its time to the clock alone.
  int (*softLimitShare)(const BestMoveHistory& history);
  // The search of the game is over with bestMove; the window and score of
  // its last iteration. For the search's own notes in the log.
  void (*finished)(Move bestMove, const SearchWindow& window, int v);
};
