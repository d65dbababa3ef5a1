// Classic's part of the iterative deepening: each depth from a window around
// the last score, the window opened on the failing side when the score falls
// outside it, and a first depth and window taken from what the table knows
// of the root.
#include "board/log.h"
#include "board/notation.h"
#include "board/position.h"
#include "movegen/attacks.h"
#include "search/classic.h"
#include "search/draw.h"
#include "search/hashtable.h"
#include "search/rootmoves.h"
#include "search/scores.h"
#include "search/search.h"
#include "search/searchreport.h"
#include "search/searchstop.h"

namespace {

constexpr int MateAlphaLimit = 8050;

// The first window and depth come from what the table knows of the root.
void SeedFromTable(SearchWindow& window, Move& bestMove, int& bestScore) {
  const HashEntry* entry = FindHashEntry();
  if (!entry || !FitsRoot(EntryMove(*entry))) return;
  int score = EntryScore(*entry);
  if (EntryDepth(*entry) >= 2) {
    switch (EntryBound(*entry)) {
      case BoundExact:
        window = NextIterationWindow(score);
        IterationDepth = EntryDepth(*entry);
        break;
      case BoundLower:
        if (score > -MateScore) window.alpha = score;
        break;
      default:
        if (score < MateScore) window.beta = score;
        break;
    }
  }
  RootMoves[0] = ScoredMove{static_cast<std::int16_t>(score), EntryMove(*entry)};
  bestMove = EntryMove(*entry);
  bestScore = score;
  if (RepetitionRisk(bestMove) > 0) IterationDepth = 2;
  if (window.alpha > MateAlphaLimit) {
    window.beta = MateScore;
    IterationDepth = 2;
  }
}

// Every search of the root, the main one and each helper's, starts with its
// counters at zero at iteration 2, and takes what the table knows of the root.
int BeginClassicRoot(SearchWindow& window, Move& bestMove, int& bestScore) {
  NodeCount = 0;
  SelDepth = 0;
  CheckCount[0] = CheckCount[1] = 0;
  RootMoves[0].move = 0;
  SearchStack[0].listEnd = nullptr;
  IterationDepth = 2;
  window = SearchWindow{-MateScore, MateScore};
  if (!RootFiltered()) SeedFromTable(window, bestMove, bestScore);
  FindCheckers(SearchStack[0]);
  return IterationDepth;
}

// A score outside the aspiration window is searched again with the window
// opened on the failing side, and once more with a full window if that too
// fails.
int ResolveAspirationFailure(int v, SearchWindow& window, Move& bestMove, int& bestScore) {
  ReportBound(v, v <= window.alpha ? -1 : 1);
  if (v <= window.alpha) {
    FailState = -1;
    window = FailLowWindow(v);
  } else {
    window = FailHighWindow(v);
    FailState = 1;
    // The move that failed high stands first in the root list (and in the
    // table, unless another thread has written there since).
    bestScore = v;
    bestMove = RootMoves[0].move;
  }
  // A stopped search is not searched again: its score is no result.
  if (!StopRequested()) v = RootSearch(window.alpha, window.beta);
  if (!StopRequested() && (v <= window.alpha || v >= window.beta)) {
    ReportBound(v, v <= window.alpha ? -1 : 1);
    window = FullWindow;
    v = RootSearch(window.alpha, window.beta);
  }
  FailState = 0;
  return v;
}

// The root search uses IterationDepth, which the deepening has set to depth.
int SearchClassicDepth(int, SearchWindow& window, Move& bestMove, int& bestScore) {
  const int v = RootSearch(window.alpha, window.beta);
  if (v > window.alpha && v < window.beta) return v;
  return ResolveAspirationFailure(v, window, bestMove, bestScore);
}

// A further best line is searched with a full window: its score is exact.
int SearchClassicLine() { return RootSearch(FullWindow.alpha, FullWindow.beta); }

bool ClassicMateSettled(int v) { return v <= IterationDepth - MateScore || v >= MateScore - IterationDepth; }

// Classic leaves its time to the clock.
int ClockAlone(const BestMoveHistory&) { return 0; }

void LogRootDiagnostics(Move bestMove, const SearchWindow& window, int v) {
  const HashEntry* entry = FindHashEntry();
  if (!entry) {
    LogLine("**************************************************** WARNING "
            "*****************************************************************");
    return;
  }
  if (EntryMove(*entry) == bestMove) return;
  char text[8];
  MoveToText(text, EntryMove(*entry));
  LogLine("-E: DIFFERENT MOVE: %s a: %d b: %d score: %d **************** ", text, window.alpha, window.beta, v);
}

}  // namespace

const SearchAlgorithm ClassicAlgorithm{
    BeginClassicRoot,  SearchClassicDepth, NextIterationWindow,
    SearchClassicLine, ClassicMateSettled, ClockAlone,    LogRootDiagnostics,
};
