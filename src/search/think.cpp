#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "board/fen.h"
#include "board/log.h"
#include "board/makemove.h"
#include "board/notation.h"
#include "board/position.h"
#include "movegen/attacks.h"
#include "movegen/generators.h"
#include "search/draw.h"
#include "search/hashtable.h"
#include "search/scores.h"
#include "search/search.h"
#include "search/searchstop.h"
#include "search/staticscore.h"
#include "search/searchthreads.h"
#include "search/searchcontrol.h"
#include "search/searchreport.h"
#include "search/iterations.h"
#include "search/modern.h"
#include "search/pvlines.h"
#include "search/strength.h"
#include "search/window.h"

char PvText[2048];
bool SearchDrawnRoots = false;
SearchStyle ActiveSearchStyle = SearchStyle::Classic;

namespace {

constexpr int MateAlphaLimit = 8050;
constexpr int DeepestDepth = 127;  // the table keeps 7 bits of depth
constexpr int FirstQuietReport = 7;  // shallower iterations print only mates

std::uint32_t ThinkStartMs;  // when this search began
int LastFinishedDepth;       // the deepest iteration this search finished
char PvMoves[sizeof PvText];  // the moves of PvText, for the interface
const SearchReporter* Reporter = nullptr;

bool MateWithinReach(int v) {
  return v <= IterationDepth - MateScore || v >= MateScore - IterationDepth;
}

int DepthLimit() { return static_cast<int>(std::min<std::uint32_t>(MaxDepth.load(), DeepestDepth)); }

// A table move is played on the board only if the position really has it:
// an entry of another position with the same stored key bits must not
// corrupt the board.
bool PlayablePvMove(Move move) {
  if (CurrentPly + 1 >= SearchStack + SearchStackSize) return false;
  ScoredMove* end = MoveGenerators[GenerateAll + SideToMove](PvCheckList, *CurrentPly);
  return std::any_of(PvCheckList, end, [move](const ScoredMove& entry) { return entry.move == move; });
}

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

// The principal variation of at most n moves, for the log (PvText) and for
// the interface (PvMoves).
void BuildPv(int n) {
  BuildRootPvText(PvText, n);
  PvMovesOnly(PvMoves, sizeof PvMoves, PvText);
}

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

// The move of the thread that finished the deepest iteration is played; where
// depths tie, the main search's.
// A search for several lines keeps its own: the lines it reported are those
// of its move.
void AdoptDeeperHelperResult(Move& bestMove, int& bestScore) {
  if (PvLinesKept() > 1) return;
  const HelperResult helper = DeepestHelperResult();
  if (helper.depth <= LastFinishedDepth || !FitsRoot(helper.move)) return;
  bestMove = helper.move;
  bestScore = helper.score;
  LastFinishedDepth = helper.depth;
}

// A further best line is searched with a full window: its score is exact.
int SearchPvLine() { return RootSearch(FullWindow.alpha, FullWindow.beta); }

// Every search of the root, the main one and each helper's, starts with its
// counters at zero at iteration 2, and takes what the table knows of the root.
void BeginRootSearch(SearchWindow& window, Move& bestMove, int& bestScore) {
  NodeCount = 0;
  SelDepth = 0;
  CheckCount[0] = CheckCount[1] = 0;
  RootMoves[0].move = 0;
  SearchStack[0].listEnd = nullptr;
  IterationDepth = 2;
  window = SearchWindow{-MateScore, MateScore};
  if (RootMoveFilterCount == 0) SeedFromTable(window, bestMove, bestScore);
}

}  // namespace

// Whether the root has the move; for the words of a finished game, whether
// the root is so. A table entry may belong to another position with the same
// stored key bits, or, with several search threads, be read while another
// thread writes it: only what fits the root is taken from it.
bool FitsRoot(Move move) {
  PlyRecord* root = SearchStack;
  ScoredMove* end = MoveGenerators[GenerateAll + SideToMove](PvCheckList, *root);
  bool anyLegal = false;
  for (ScoredMove* entry = PvCheckList; entry < end; ++entry) {
    if (anyLegal && entry->move != move) continue;
    SaveSnapshot(root);
    MakeMove(entry->move, root);
    bool legal = !KingLeftInCheck(entry->move, SideToMove ^ 1);
    UnmakeMove(entry->move, root);
    if (entry->move == move) return legal;
    anyLegal = anyLegal || legal;
  }
  if (anyLegal) return false;
  FindCheckers(*root);
  return move == (root->Checkers ? MoveMated : MoveStalemate);
}

// The log keeps the engine's own record of the deeper iterations and of
// mates; a reporter may ask to hear of every iteration.
void ReportIteration(int v, bool logged) {
  if (!logged && !(Reporter && Reporter->everyIteration)) return;
  if (logged && SearchIsPondering()) LogLine("-PONDER:");
  BuildPv(IterationDepth);
  if (logged) LogLine("-E: %d:\t%d\t%s", IterationDepth, v, PvText);
  if (!Reporter) return;
  if (PvLinesKept() > 1) {
    ReportPvLines();
    return;
  }
  ReportPvLine(1, v, PvMoves);
}

void ReportPvLine(int line, int v, const char* pv) {
  const int selDepth = SelDepth > IterationDepth ? SelDepth : IterationDepth;
  Reporter->iteration(
      IterationReport{IterationDepth, selDepth, v, TotalNodes(), SearchElapsedMs(), -1, pv, 0, line});
}

// A root without a legal move fails its windows too, but a bound says nothing
// there: the interface hears only the final score, mate or draw.
void ReportBound(int v, int bound) {
  if (!Reporter || !Reporter->everyIteration || HelperIndex >= 0 || StopRequested()) return;
  if (Progress.moveCount.load(std::memory_order_relaxed) == 0) return;
  BuildPv(IterationDepth);
  const int selDepth = SelDepth > IterationDepth ? SelDepth : IterationDepth;
  Reporter->iteration(
      IterationReport{IterationDepth, selDepth, v, TotalNodes(), SearchElapsedMs(), -1, PvMoves, bound});
}

void BeginSearchReport() {
  ThinkStartMs = ClockTicks();
  ForgetPvLines();
  if (Reporter) Reporter->started();
}

void EndSearchReport(int depth, int score) {
  if (Reporter) Reporter->finished(depth, score, TotalNodes());
}

// The legal moves of the root, the moves it is limited to only.
int CountLegalRootMoves() {
  PlyRecord* root = SearchStack;
  ScoredMove* end = MoveGenerators[GenerateAll + SideToMove](PvCheckList, *root);
  int count = 0;
  for (ScoredMove* entry = PvCheckList; entry < end; ++entry) {
    if (!RootSearchesMove(entry->move)) continue;
    SaveSnapshot(root);
    MakeMove(entry->move, root);
    count += !KingLeftInCheck(entry->move, SideToMove ^ 1);
    UnmakeMove(entry->move, root);
  }
  return count;
}

void NoteIterationStart(int depth) {
  if (HelperIndex < 0) Progress.depth.store(depth, std::memory_order_relaxed);
}

void NoteRootMoveCount(int count) {
  if (HelperIndex >= 0) return;
  Progress.moveCount.store(count, std::memory_order_relaxed);
  Progress.mainNodes.store(&NodeCount, std::memory_order_relaxed);
}

void NoteRootMove(Move move, int number) {
  if (HelperIndex >= 0) return;
  Progress.move.store(move, std::memory_order_relaxed);
  Progress.moveNumber.store(number, std::memory_order_relaxed);
  if (Reporter && Reporter->rootMove) Reporter->rootMove(IterationDepth, move, number);
}

void LogSearchRoot() {
  char fen[128];
  WriteFen(fen);
  LogLine("-FEN:\t%s", fen);
}

void SetSearchReporter(const SearchReporter* reporter) { Reporter = reporter; }

const char* InterfacePv(int depth) {
  BuildPv(depth);
  return PvMoves;
}

std::uint32_t SearchElapsedMs() { return ClockTicks() - ThinkStartMs; }

// The table's root entry speaks for the whole position; a root limited to
// some moves begins its line with the best of its own.
void BuildRootPvText(char* text, int n) {
  if (!RootLimited()) {
    BuildPvText(text, n);
    return;
  }
  BuildPvTextFrom(RootMoves[0].move, text, n);
}

void BuildPvTextFrom(Move first, char* text, int n) {
  if (n <= 0 || first == 0 || MoveKindOf(first) == Special) {
    BuildPvText(text, n);
    return;
  }
  SaveSnapshot(CurrentPly);
  MakeMove(first, CurrentPly);
  ++CurrentPly;
  char* end = MoveToText(text, first);
  *end++ = ' ';
  BuildPvText(end, n - 1);
  --CurrentPly;
  UnmakeMove(first, CurrentPly);
}

void BuildPvText(char* text, int n) {
  *text = 0;
  if (n <= 0) return;
  const HashEntry* entry = FindHashEntry();
  if (!entry) {
    std::strcpy(text, "NOE ");
    return;
  }
  Move move = EntryMove(*entry);
  if (move == MoveMated) {
    std::strcpy(text, "# ");
    return;
  }
  if (move == MoveStalemate) {
    std::strcpy(text, "1/2 - 1/2 (stalemate)");
    return;
  }
  if (!PlayablePvMove(move)) return;
  SaveSnapshot(CurrentPly);
  MakeMove(move, CurrentPly);
  ++CurrentPly;
  bool legal = !KingLeftInCheck(move, SideToMove ^ 1);
  if (legal) {
    char* end = MoveToText(text, move);
    *end++ = ' ';
    BuildPvText(end, n - 1);
  }
  --CurrentPly;
  UnmakeMove(move, CurrentPly);
}

Move Think() {
  Move bestMove = 0;
  int bestScore = 0;
  BeginSearchReport();
  Move draw = CheckDraw(2);
  RootMoves[0].move = draw;
  if (draw != 0 && !SearchDrawnRoots) {
    RootMoves[0].score = 0;
    return draw;
  }
  SearchWindow window;
  BeginRootSearch(window, bestMove, bestScore);
  // Only iteration 2 always finishes: a deeper first iteration, seeded from
  // the table, may be stopped before it has.
  LastFinishedDepth = IterationDepth - 1;
  LogSearchRoot();
  FindCheckers(SearchStack[0]);
  const int rootMoves = CountLegalRootMoves();
  NoteRootMoveCount(rootMoves);
  const int lines = PvLinesFor(rootMoves);
  ThreadNodeLimit = NodeLimit == NoNodeLimit ? NoNodeLimit : std::max<std::uint64_t>(1, NodeLimit / SearchThreads());
  StartHelpers();
  int depthLimit = DepthLimit();
  int v = 0;
  while (IterationDepth <= depthLimit) {
    NoteIterationStart(IterationDepth);
    v = RootSearch(window.alpha, window.beta);
    if (v <= window.alpha || v >= window.beta) v = ResolveAspirationFailure(v, window, bestMove, bestScore);
    if (StopRequested()) break;
    LastFinishedDepth = IterationDepth;
    if (RootMoves[0].move == MoveStalemate) {
      // The result word must reach the caller, which turns it into the
      // stalemate line; the last finished iteration has no move to offer.
      bestMove = MoveStalemate;
      bestScore = 0;
      break;
    }
    bool mate = MateWithinReach(v);
    if (lines > 1) SearchFurtherPvLines(lines, v, SearchPvLine);
    ReportIteration(v, IterationDepth >= FirstQuietReport || mate);
    bestMove = RootMoves[0].move;
    bestScore = RootMoves[0].score;
    if (mate) {
      LogLine("--- MATE: %d", v);
      break;
    }
    window = NextIterationWindow(v);
    ++IterationDepth;
  }
  StopHelpers();
  AdoptDeeperHelperResult(bestMove, bestScore);
  LogRootDiagnostics(bestMove, window, v);
  PlayLimitedChoice(bestMove, bestScore);
  EndSearchReport(LastFinishedDepth, bestScore);
  RootMoves[0] = ScoredMove{static_cast<std::int16_t>(bestScore), bestMove};
  return bestMove;
}

// A helper's search: iterative deepening as in Think, from its own depth and
// without a word to the interface, until the main search stops it.
void HelperThink() {
  Move bestMove = 0;
  int bestScore = 0;
  SearchWindow window;
  BeginRootSearch(window, bestMove, bestScore);
  const int depthLimit = DepthLimit();
  IterationDepth = NextHelperDepth(IterationDepth, depthLimit);
  FindCheckers(SearchStack[0]);
  while (IterationDepth <= depthLimit) {
    int v = RootSearch(window.alpha, window.beta);
    if (v <= window.alpha || v >= window.beta) v = ResolveAspirationFailure(v, window, bestMove, bestScore);
    if (StopRequested()) break;
    RecordHelperIteration(IterationDepth, RootMoves[0].move, RootMoves[0].score);
    // A helper that has searched as deep as the search may go ends it: the
    // main search takes its result, unless it looks for several lines.
    if (IterationDepth >= depthLimit && PvLinesWanted == 1) HelpersStop = 1;
    if (RootMoves[0].move == MoveStalemate || MateWithinReach(v) || IterationDepth >= depthLimit) break;
    window = NextIterationWindow(v);
    IterationDepth = NextHelperDepth(IterationDepth + 1, depthLimit);
  }
}

// A search of limited strength plays one of its lines by chance, weighed by
// how far each falls short of the best.
void PlayLimitedChoice(Move& bestMove, int& bestScore) {
  if (!PlayingStrength.on || PvLinesKept() < 2) return;
  const ScoredMove choice = ChooseLimitedMove(PlayingStrength.elo, HashKey ^ (std::uint64_t(ClockTicks()) << 32));
  if (choice.move == 0) return;
  bestMove = choice.move;
  bestScore = choice.score;
}

Move ThinkInStyle() { return ActiveSearchStyle == SearchStyle::Modern ? ModernThink() : Think(); }

void HelperThinkInStyle() {
  if (ActiveSearchStyle == SearchStyle::Modern)
    ModernHelperThink();
  else
    HelperThink();
}
