// Modern's part of the iterative deepening: an aspiration window around the
// last score that widens on the side that failed, mates trusted only once the
// depth is twice their length, and a soft limit on its time that the best
// move's steadiness stretches or shortens.
#include <algorithm>

#include "search/modern/modern.h"
#include "search/modern/modernstate.h"
#include "search/rootmoves.h"
#include "search/scores.h"
#include "search/search.h"
#include "search/searchreport.h"
#include "search/searchstop.h"

namespace {

constexpr int AspirationFrom = 4;
constexpr int AspirationDelta = 20;

int BeginModernRoot(SearchWindow& window, Move& bestMove, int&) {
  NodeCount = 0;
  SelDepth = 0;
  FailState = 0;
  SearchStack[0].listEnd = nullptr;
  CurrentPly = SearchStack;
  IterationDepth = 1;
  if (GenerateModernRootMoves() == 0) return 0;
  bestMove = RootMoves[0].move;
  window = SearchWindow{-ScoreInfinite, ScoreInfinite};
  return 1;
}

SearchWindow ModernWindowAround(int v) {
  return SearchWindow{std::max(v - AspirationDelta, -ScoreInfinite), std::min(v + AspirationDelta, ScoreInfinite)};
}

// The window opens on the side that failed, wider each time, until the score
// falls inside it. The shallow depths are searched with a full window.
int AspirationSearch(int depth, SearchWindow& window, Move&, int&) {
  int delta = AspirationDelta;
  if (depth < AspirationFrom) window = SearchWindow{-ScoreInfinite, ScoreInfinite};
  int alpha = window.alpha;
  int beta = window.beta;
  for (;;) {
    FailState = 0;
    const int v = ModernRootSearch(depth, alpha, beta);
    if (StopRequested()) return v;
    if (v <= alpha && alpha > -ScoreInfinite) {
      ReportBound(v, -1);
      FailState = -1;
      beta = (alpha + beta) / 2;
      alpha = std::max(v - delta, -ScoreInfinite);
    } else if (v >= beta && beta < ScoreInfinite) {
      ReportBound(v, 1);
      FailState = 1;
      beta = std::min(v + delta, ScoreInfinite);
    } else {
      FailState = 0;
      return v;
    }
    delta += delta;
  }
}

// A further best line is searched with a full window: its score is exact.
int SearchModernLine() {
  FailState = 0;
  return ModernRootSearch(IterationDepth, -ScoreInfinite, ScoreInfinite);
}

// A mate found at a depth twice its length is taken as the shortest there is.
// At its own length alone it may not be: the reductions and the pruning can
// hide a shorter mate at the depth where a longer one shows, and a few more
// iterations of a position this forcing cost little.
bool ModernMateSettled(int v) {
  const int reach = IterationDepth / 2;
  return v <= reach - MateScore || v >= MateScore - reach;
}

// Past its soft limit the search has thought enough; the limit is stretched
// while the best move keeps changing or the score falls, shortened while one
// move stands.
int ModernSoftLimitShare(const BestMoveHistory& history) {
  int share = history.stableIterations == 0 ? 160 : history.stableIterations >= 4 ? 60 : 100;
  if (history.falling) share += 40;
  return share;
}

void NoNotes(Move, const SearchWindow&, int) {}

}  // namespace

const SearchAlgorithm ModernAlgorithm{
    BeginModernRoot,  AspirationSearch,     ModernWindowAround,
    SearchModernLine, ModernMateSettled, ModernSoftLimitShare, NoNotes,
};
