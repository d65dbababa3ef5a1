#include "search/pvlines.h"

#include <algorithm>

#include "search/searchreport.h"
#include "search/scores.h"
#include "search/searchstop.h"
#include "search/staticscore.h"
#include "search/search.h"
#include "search/searchreport.h"

namespace {

struct PvLine {
  Move move;
  int score;
  int depth;  // of the iteration that found it
  char pv[2048];
};

PvLine Lines[MaxPvLines];
int LinesKept = 0;
PvLine EarlierLines[MaxPvLines];  // the lines of the iteration before
int EarlierKept = 0;

void KeepPvLine(int v) {
  PvLine& line = Lines[LinesKept++];
  line.move = RootMoves[0].move;
  line.score = v;
  line.depth = IterationDepth;
  char text[sizeof line.pv];
  // Each line begins with its own move: the table's root entry may hold
  // another thread's.
  BuildPvTextFrom(line.move, text, IterationDepth);
  PvMovesOnly(line.pv, sizeof line.pv, text);
  RootSkipMoves[RootSkipCount++] = line.move;
}

// A line's search should not score above a better line's, but the search's
// own instability (and the table) can make it. The first line stays first:
// its move is the one the whole root chose, and the table's principal
// variation and the move played follow it. The others stand in the order of
// their exact scores.
void PutLinesFirst() {
  std::stable_sort(Lines + 1, Lines + LinesKept, [](const PvLine& a, const PvLine& b) { return a.score > b.score; });
  ScoredMove* end = SearchStack[0].listEnd;
  for (int i = 0; i < LinesKept; ++i) {
    ScoredMove* entry = std::find_if(RootMoves + i, end, [&](const ScoredMove& m) { return m.move == Lines[i].move; });
    if (entry == end) continue;
    entry->score = static_cast<std::int16_t>(std::clamp(Lines[i].score, -32000, 32000));
    std::rotate(RootMoves + i, entry, entry + 1);
  }
}

// An iteration stopped before it found every line keeps the lines of the
// iteration before for the rest, with their scores at that depth.
void KeepEarlierLines(int lines) {
  for (int i = 0; i < EarlierKept && LinesKept < lines; ++i) {
    const Move move = EarlierLines[i].move;
    if (std::none_of(Lines, Lines + LinesKept, [move](const PvLine& line) { return line.move == move; }))
      Lines[LinesKept++] = EarlierLines[i];
  }
}

}  // namespace

int PvLinesFor(int rootMoves) { return std::max(1, std::min({RunningSearchLimits().pvLines, rootMoves, MaxPvLines})); }

void SearchFurtherPvLines(int lines, int v, int (*searchLine)()) {
  std::copy(Lines, Lines + LinesKept, EarlierLines);
  EarlierKept = LinesKept;
  LinesKept = 0;
  RootSkipCount = 0;
  KeepPvLine(v);
  while (LinesKept < lines) {
    const int score = searchLine();
    if (StopRequested()) break;
    KeepPvLine(score);
  }
  RootSkipCount = 0;
  KeepEarlierLines(lines);
  PutLinesFirst();
}

int PvLinesKept() { return LinesKept; }

Move PvLineMove(int index) { return Lines[index].move; }

int PvLineScore(int index) { return Lines[index].score; }

void ForgetPvLines() { LinesKept = EarlierKept = 0; }

// Lines kept from the iteration before are not this iteration's to report.
void ReportPvLines() {
  int rank = 0;
  for (int i = 0; i < LinesKept; ++i)
    if (Lines[i].depth == IterationDepth) ReportPvLine(++rank, Lines[i].score, Lines[i].pv);
}
