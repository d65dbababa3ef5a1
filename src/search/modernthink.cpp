// The Modern search's iterative deepening: an aspiration window around the
// last score, the reports of Classic's, and helper threads that search the
// same root a ply apart.
#include <algorithm>
#include <cstdint>

#include "board/log.h"
#include "board/position.h"
#include "movegen/attacks.h"
#include "search/draw.h"
#include "search/iterations.h"
#include "search/modern.h"
#include "search/nodelimits.h"
#include "search/pvlines.h"
#include "search/searchcontrol.h"
#include "search/timemanager.h"

namespace {

constexpr int DeepestDepth = 127;  // the table keeps 7 bits of depth
constexpr int FirstQuietReport = 7;  // shallower iterations are logged only for mates
constexpr int AspirationFrom = 4;
constexpr int AspirationDelta = 20;

int DepthLimit() { return static_cast<int>(std::min<std::uint32_t>(MaxDepth.load(), DeepestDepth)); }

// A mate found at a depth twice its length is taken as the shortest there is.
// At its own length alone it may not be: the reductions and the pruning can
// hide a shorter mate at the depth where a longer one shows, and a few more
// iterations of a position this forcing cost little.
bool MateWithinReach(int v) {
  const int reach = IterationDepth / 2;
  return v <= reach - MateScore || v >= MateScore - reach;
}

// The window opens on the side that failed, wider each time, until the score
// falls inside it.
int AspirationSearch(int depth, int previous) {
  int delta = AspirationDelta;
  int alpha = depth >= AspirationFrom ? std::max(previous - delta, -ScoreInfinite) : -ScoreInfinite;
  int beta = depth >= AspirationFrom ? std::min(previous + delta, ScoreInfinite) : ScoreInfinite;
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
int SearchPvLine() {
  FailState = 0;
  return ModernRootSearch(IterationDepth, -ScoreInfinite, ScoreInfinite);
}

// Whether the search has thought enough once an iteration is over: past its
// soft limit, stretched while the best move keeps changing or the score
// falls, shortened while one move stands. Never while it ponders or analyses:
// the interface decides then.
struct TimeKeeper {
  Move lastBest = 0;
  int lastScore = 0;
  int stableIterations = 0;

  bool Enough(Move best, int score) {
    stableIterations = best == lastBest ? stableIterations + 1 : 0;
    const bool falling = lastBest != 0 && score < lastScore - 30;
    lastBest = best;
    lastScore = score;
    const std::uint32_t soft = SoftLimitMs();
    const std::uint32_t start = SearchStartMs();
    if (soft == NoSoftLimit || start == 0 || SearchIsPondering() || SearchIsAnalysis()) return false;
    // Percent of the soft limit.
    int share = stableIterations == 0 ? 160 : stableIterations >= 4 ? 60 : 100;
    if (falling) share += 40;
    return std::uint64_t(ClockTicks() - start) * 100 >= std::uint64_t(soft) * share;
  }
};

// The root has no legal move: the word of mate or stalemate is the result.
Move FinishedGameAtRoot() {
  const bool mated = SearchStack[0].Checkers != 0;
  RootMoves[0] = ScoredMove{static_cast<std::int16_t>(mated ? -MateScore : 0), mated ? MoveMated : MoveStalemate};
  return RootMoves[0].move;
}

void BeginModernRoot() {
  NodeCount = 0;
  SelDepth = 0;
  FailState = 0;
  SearchStack[0].listEnd = nullptr;
  CurrentPly = SearchStack;
  IterationDepth = 1;
}

}  // namespace

Move ModernThink() {
  BeginSearchReport();
  const Move draw = CheckDraw(2);
  RootMoves[0].move = draw;
  if (draw != 0 && !SearchDrawnRoots) {
    RootMoves[0].score = 0;
    return draw;
  }
  BeginModernRoot();
  LogSearchRoot();
  const int rootMoves = GenerateModernRootMoves();
  NoteRootMoveCount(rootMoves);
  if (rootMoves == 0) {
    const Move result = FinishedGameAtRoot();
    EndSearchReport(0, RootMoves[0].score);
    return result;
  }
  ThreadNodeLimit = NodeLimit == NoNodeLimit ? NoNodeLimit : std::max<std::uint64_t>(1, NodeLimit / SearchThreads());
  StartHelpers();
  const int lines = PvLinesFor(rootMoves);
  Move bestMove = RootMoves[0].move;
  int bestScore = 0;
  int lastDepth = 0;
  const int depthLimit = DepthLimit();
  TimeKeeper time;
  for (IterationDepth = 1; IterationDepth <= depthLimit; ++IterationDepth) {
    NoteIterationStart(IterationDepth);
    const int v = AspirationSearch(IterationDepth, bestScore);
    if (StopRequested()) break;
    lastDepth = IterationDepth;
    const bool mate = MateWithinReach(v);
    if (lines > 1) SearchFurtherPvLines(lines, v, SearchPvLine);
    bestMove = RootMoves[0].move;
    bestScore = v;
    ReportIteration(v, IterationDepth >= FirstQuietReport || mate);
    if (mate) {
      LogLine("--- MATE: %d", v);
      break;
    }
    if (time.Enough(bestMove, v)) break;
  }
  StopHelpers();
  // A search for several lines keeps its own: the lines it reported are
  // those of its move.
  const HelperResult helper = DeepestHelperResult();
  if (lines == 1 && helper.depth > lastDepth && FitsRoot(helper.move)) {
    bestMove = helper.move;
    bestScore = helper.score;
    lastDepth = helper.depth;
  }
  PlayLimitedChoice(bestMove, bestScore);
  EndSearchReport(lastDepth, bestScore);
  RootMoves[0] = ScoredMove{static_cast<std::int16_t>(bestScore), bestMove};
  return bestMove;
}

void ModernHelperThink() {
  BeginModernRoot();
  if (GenerateModernRootMoves() == 0) return;
  const int depthLimit = DepthLimit();
  int score = 0;
  for (IterationDepth = NextHelperDepth(1, depthLimit); IterationDepth <= depthLimit;
       IterationDepth = NextHelperDepth(IterationDepth + 1, depthLimit)) {
    score = AspirationSearch(IterationDepth, score);
    if (StopRequested()) break;
    RecordHelperIteration(IterationDepth, RootMoves[0].move, score);
    // A helper that has searched as deep as the search may go ends it: the
    // main search takes its result, unless it looks for several lines.
    if (IterationDepth >= depthLimit && PvLinesWanted == 1) HelpersStop = 1;
    if (MateWithinReach(score) || IterationDepth >= depthLimit) break;
  }
}
