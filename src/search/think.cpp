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
#include "search/nodelimits.h"
#include "search/searchthreads.h"
#include "search/thinkingoutput.h"
#include "search/window.h"

thread_local int IterationDepth;
char PvText[2048];
bool SearchDrawnRoots = false;

namespace {

constexpr int MateAlphaLimit = 8050;
constexpr int DeepestDepth = 127;  // the table keeps 7 bits of depth
constexpr int FirstQuietReport = 7;  // shallower iterations print only mates
constexpr std::uint32_t HashFullAfterMs = 1000;  // how full the table is, only on long searches

std::uint32_t ThinkStartMs;  // when this search began
int LastFinishedDepth;       // the deepest iteration this search finished
bool IterationPrinted;       // some line of this search reached the interface
char PvMoves[sizeof PvText];  // the moves of PvText, for the interface
// A ponder search that ends by itself before the opponent has moved keeps its
// final lines for the move it may yet become.
bool FinalLinesHeld = false;
int HeldScore = 0;
std::uint64_t HeldNodes = 0;

// Scratch list for checking the principal variation's moves and the table's
// root move; the walk checks one position at a time, so one list serves every
// level. Each search thread checks its own root.
thread_local ScoredMove PvCheckList[MaxNodeMoves];

bool MateWithinReach(int v) {
  return v <= IterationDepth - MateScore || v >= MateScore - IterationDepth;
}

bool IsPondering() { return EngineState.load(std::memory_order_relaxed) == Pondering; }
bool IsAnalyzing() { return EngineState.load(std::memory_order_relaxed) == Analyzing; }

// Pondering is silent; analysis always shows its lines; a search for a move
// shows them unless the interface said "nopost". A UCI interface is always
// told, also while the engine ponders.
bool ShowsThinking() {
  if (UciOutput) return true;
  if (IsPondering()) return false;
  return IsAnalyzing() || ThinkingOutput.load(std::memory_order_relaxed) != 0;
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
  v = RootSearch(window.alpha, window.beta);
  if (v <= window.alpha || v >= window.beta) {
    window = FullWindow;
    v = RootSearch(window.alpha, window.beta);
  }
  FailState = 0;
  return v;
}

// The principal variation of at most n moves, for the log (PvText) and for
// the interface (PvMoves).
void BuildPv(int n) {
  BuildPvText(PvText, n);
  PvMovesOnly(PvMoves, sizeof PvMoves, PvText);
}

// The line for a finished iteration of the given depth, with the principal
// variation last built and the nodes of every search thread.
void PrintThinkingLine(int depth, int v, std::uint64_t nodes) {
  static char line[sizeof PvText + 256];
  const std::uint32_t elapsedMs = ClockTicks() - ThinkStartMs;
  if (UciOutput) {
    const int hashFull = elapsedMs >= HashFullAfterMs ? HashFullPermille() : -1;
    const int selDepth = SelDepth > depth ? SelDepth : depth;
    FormatUciInfo(line, sizeof line, IterationReport{depth, selDepth, v, nodes, elapsedMs, hashFull, PvMoves});
  } else {
    FormatThinkingLine(line, sizeof line, depth, v, elapsedMs / 10, nodes, PvMoves);
  }
  PrintLine("%s", line);
  IterationPrinted = true;
}

// The log keeps the engine's own record of the deeper iterations and of
// mates; a UCI interface hears of every iteration.
void ReportIteration(int v, bool logged) {
  if (!logged && !UciOutput) return;
  if (logged && IsPondering()) LogLine("-PONDER:");
  BuildPv(IterationDepth);
  if (logged) LogLine("-E: %d:\t%d\t%s", IterationDepth, v, PvText);
  if (ShowsThinking()) PrintThinkingLine(IterationDepth, v, TotalNodes());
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

// xboard takes the last thinking line before a move for the move's score,
// depth and time: it repeats the last finished iteration. The kibitz line
// tells the opponent of a game; analysis has none. A UCI interface has heard
// every iteration already, and hears the result only if it heard nothing.
void PrintFinalLines(int bestScore, std::uint64_t nodes) {
  const int depth = LastFinishedDepth;
  if (UciOutput && IterationPrinted) return;
  BuildPv(depth);
  if (ShowsThinking()) PrintThinkingLine(depth, bestScore, nodes);
  if (!UciOutput && !IsAnalyzing())
    PrintLine("tellics kibitz    %d     %.2f     %s\n", depth, bestScore * 0.01, PvMoves);
}

// The move of the thread that finished the deepest iteration is played; where
// depths tie, the main search's.
void AdoptDeeperHelperResult(Move& bestMove, int& bestScore) {
  const HelperResult helper = DeepestHelperResult();
  if (helper.depth <= LastFinishedDepth || !FitsRoot(helper.move)) return;
  bestMove = helper.move;
  bestScore = helper.score;
  LastFinishedDepth = helper.depth;
}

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

void PrintHeldFinalLines() {
  if (!FinalLinesHeld) return;
  FinalLinesHeld = false;
  PrintFinalLines(HeldScore, HeldNodes);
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
  ThinkStartMs = ClockTicks();
  IterationPrinted = false;
  FinalLinesHeld = false;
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
  char fen[128];
  WriteFen(fen);
  LogLine("-FEN:\t%s", fen);
  FindCheckers(SearchStack[0]);
  ThreadNodeLimit = NodeLimit == NoNodeLimit ? NoNodeLimit : std::max<std::uint64_t>(1, NodeLimit / SearchThreads());
  StartHelpers();
  int depthLimit = DepthLimit();
  int v = 0;
  while (IterationDepth <= depthLimit) {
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
  if (!IsPondering() || UciOutput) {
    PrintFinalLines(bestScore, TotalNodes());
  } else {
    FinalLinesHeld = true;
    HeldScore = bestScore;
    HeldNodes = TotalNodes();
  }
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
    // main search takes its result.
    if (IterationDepth >= depthLimit) HelpersStop = 1;
    if (RootMoves[0].move == MoveStalemate || MateWithinReach(v) || IterationDepth >= depthLimit) break;
    window = NextIterationWindow(v);
    IterationDepth = NextHelperDepth(IterationDepth + 1, depthLimit);
  }
}
