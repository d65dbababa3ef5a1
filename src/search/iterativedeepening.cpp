// The iterative deepening of both searches: one depth after another, each
// searched by the active search (searchalgorithm.h), until the depth limit,
// a settled mate, the search's own time rule or the stop ends it. Here is
// all the two searches share: the draw test at the root, the count of its
// legal moves, the node budget, the helper threads, the further best lines,
// the strength limit's choice, the reports and the log.
#include <algorithm>
#include <atomic>

#include "board/log.h"
#include "board/position.h"
#include "search/draw.h"
#include "search/pvlines.h"
#include "search/rootmoves.h"
#include "search/search.h"
#include "search/searchclock.h"
#include "search/searchcontrol.h"
#include "search/searchreport.h"
#include "search/searchstop.h"
#include "search/searchstyles.h"
#include "search/searchthreads.h"
#include "search/strength.h"
#include "search/tablebases.h"
#include "search/timemanager.h"

bool SearchDrawnRoots = false;
SearchStyle ActiveSearchStyle = SearchStyle::Classic;

namespace {

constexpr int DeepestDepth = 127;    // the table keeps 7 bits of depth
constexpr int FirstQuietReport = 7;  // shallower iterations are logged and shown only for mates

int DepthLimit() { return RunningSearchLimits().depth; }

// What the search was asked, worked out for its threads: the deepest
// iteration to start, and for a limited strength a few lines to weigh and no
// more nodes than its budget.
SearchLimits RunningLimitsFrom(const SearchLimits& limits) {
  SearchLimits running = limits;
  running.depth = std::min<int>(SearchDepthFor(limits), DeepestDepth);
  running.pvLines = std::clamp(limits.pvLines, 1, MaxPvLines);
  if (limits.strength.on) {
    running.pvLines = std::max(running.pvLines, LimitedLines(limits.strength.elo));
    const std::uint64_t budget = LimitedNodes(limits.strength.elo);
    running.nodes = limits.nodes > 0 ? std::min(limits.nodes, budget) : budget;
  }
  return running;
}

// The log keeps the engine's own record of the deeper iterations and of
// mates; a reporter may ask to hear of every iteration.
void ReportIteration(int v, bool logged) {
  if (!logged && !ReporterHearsEveryIteration()) return;
  if (logged && SearchIsPondering()) LogLine("-PONDER:");
  const char* pv = InterfacePv(IterationDepth);
  if (logged) LogLine("-E: %d:\t%d\t%s", IterationDepth, v, PvText);
  if (!ReporterInstalled()) return;
  if (PvLinesKept() > 1)
    ReportPvLines();
  else
    ReportPvLine(1, v, pv);
}

// A search that manages its own time has thought enough once this share of
// its soft limit has passed. Never while it ponders or analyses: the
// interface decides then.
bool SoftLimitPassed(int sharePercent) {
  const std::uint32_t soft = SoftLimitMs();
  const std::uint32_t start = SearchStartMs();
  if (sharePercent <= 0 || soft == NoSoftLimit || start == 0 || SearchIsPondering() || SearchIsAnalysis())
    return false;
  return std::uint64_t(ClockTicks() - start) * 100 >= std::uint64_t(soft) * sharePercent;
}

// The move of the thread that finished the deepest iteration is played; where
// depths tie, the main search's. A search for several lines keeps its own:
// the lines it reported are those of its move.
void AdoptDeeperHelperResult(Move& bestMove, int& bestScore, int& lastDepth) {
  if (PvLinesKept() > 1) return;
  const HelperResult helper = DeepestHelperResult();
  if (helper.depth <= lastDepth || !FitsRoot(helper.move)) return;
  bestMove = helper.move;
  bestScore = helper.score;
  lastDepth = helper.depth;
}

// A search of limited strength plays one of its lines by chance, weighed by
// how far each falls short of the best.
void PlayLimitedChoice(Move& bestMove, int& bestScore) {
  const StrengthLimit& strength = RunningSearchLimits().strength;
  if (!strength.on || PvLinesKept() < 2) return;
  const ScoredMove choice = ChooseLimitedMove(strength.elo, HashKey ^ (std::uint64_t(ClockTicks()) << 32));
  if (choice.move == 0) return;
  bestMove = choice.move;
  bestScore = choice.score;
}

// The root has no legal move: the word of mate or stalemate is the result.
Move FinishedGameAtRoot() {
  const bool mated = SearchStack[0].Checkers != 0;
  RootMoves[0] = ScoredMove{static_cast<std::int16_t>(mated ? -MateScore : 0), mated ? MoveMated : MoveStalemate};
  return RootMoves[0].move;
}

void SplitNodeBudget() {
  const std::uint64_t nodes = RunningSearchLimits().nodes;
  ThreadNodeLimit = nodes == 0 ? NoNodeLimit : std::max<std::uint64_t>(1, nodes / SearchThreads());
}

}  // namespace

Move Think(const SearchLimits& limits) {
  SearchLimits running = RunningLimitsFrom(limits);
  TablebaseHits = 0;
  RankRootByTablebases(running);
  SetRunningSearchLimits(running);
  const SearchAlgorithm& search = AlgorithmOf(ActiveSearchStyle);
  BeginSearchReport();
  ForgetPvLines();
  const Move draw = CheckDraw(2);
  RootMoves[0].move = draw;
  if (draw != 0 && !SearchDrawnRoots) {
    RootMoves[0].score = 0;
    return draw;
  }
  SearchWindow window;
  Move bestMove = 0;
  int bestScore = 0;
  const int firstDepth = search.beginRoot(window, bestMove, bestScore);
  // Only the first iterations always finish: a deeper first iteration,
  // seeded from the table, may be stopped before it has.
  int lastDepth = firstDepth - 1;
  LogSearchRoot();
  const int rootMoves = CountLegalRootMoves();
  NoteRootMoveCount(rootMoves);
  if (firstDepth == 0) {
    const Move result = FinishedGameAtRoot();
    EndSearchReport(0, RootMoves[0].score);
    return result;
  }
  IterationDepth = firstDepth;
  const int lines = PvLinesFor(rootMoves);
  SplitNodeBudget();
  StartHelpers();
  const int depthLimit = DepthLimit();
  BestMoveHistory history;
  int v = 0;
  while (IterationDepth <= depthLimit) {
    NoteIterationStart(IterationDepth);
    v = search.searchDepth(IterationDepth, window, bestMove, bestScore);
    if (StopRequested()) break;
    lastDepth = IterationDepth;
    if (RootMoves[0].move == MoveStalemate) {
      // The result word must reach the caller, which turns it into the
      // stalemate line; the last finished iteration has no move to offer.
      bestMove = MoveStalemate;
      bestScore = 0;
      break;
    }
    const bool mate = search.mateSettled(v);
    if (lines > 1) SearchFurtherPvLines(lines, v, search.searchLine);
    ReportIteration(v, IterationDepth >= FirstQuietReport || mate);
    bestMove = RootMoves[0].move;
    bestScore = RootMoves[0].score;
    if (mate) {
      LogLine("--- MATE: %d", v);
      break;
    }
    history.Note(bestMove, v);
    if (SoftLimitPassed(search.softLimitShare(history))) break;
    window = search.nextWindow(v);
    ++IterationDepth;
  }
  StopHelpers();
  AdoptDeeperHelperResult(bestMove, bestScore, lastDepth);
  search.finished(bestMove, window, v);
  PlayLimitedChoice(bestMove, bestScore);
  bestScore = ShownRootScore(bestScore);
  EndSearchReport(lastDepth, bestScore);
  RootMoves[0] = ScoredMove{static_cast<std::int16_t>(bestScore), bestMove};
  return bestMove;
}

// A helper's search: the same deepening from its own depth and without a word
// to the interface, until the main search stops it.
void HelperThink() {
  const SearchAlgorithm& search = AlgorithmOf(ActiveSearchStyle);
  SearchWindow window;
  Move bestMove = 0;
  int bestScore = 0;
  TablebaseHits = 0;
  const int firstDepth = search.beginRoot(window, bestMove, bestScore);
  if (firstDepth == 0) return;
  const int depthLimit = DepthLimit();
  for (IterationDepth = NextHelperDepth(firstDepth, depthLimit); IterationDepth <= depthLimit;
       IterationDepth = NextHelperDepth(IterationDepth + 1, depthLimit)) {
    const int v = search.searchDepth(IterationDepth, window, bestMove, bestScore);
    if (StopRequested()) break;
    RecordHelperIteration(IterationDepth, RootMoves[0].move, RootMoves[0].score);
    // A helper that has searched as deep as the search may go ends it: the
    // main search takes its result, unless it looks for several lines.
    if (IterationDepth >= depthLimit && RunningSearchLimits().pvLines == 1) HelpersStop = 1;
    if (RootMoves[0].move == MoveStalemate || search.mateSettled(v) || IterationDepth >= depthLimit) break;
    window = search.nextWindow(v);
  }
}
