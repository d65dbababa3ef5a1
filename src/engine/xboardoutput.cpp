#include "engine/xboardoutput.h"

#include <cstdio>

#include "board/log.h"
#include "search/searchcontrol.h"

std::atomic<std::uint8_t> ThinkingOutput{1};

namespace {

constexpr int XboardMate = 100000;
constexpr std::size_t LineSize = 2048 + 256;

// A ponder search that ends by itself before the opponent has moved keeps its
// final lines for the move it may yet become.
bool FinalLinesHeld = false;
int HeldDepth = 0;
int HeldScore = 0;
std::uint64_t HeldNodes = 0;

// Pondering is silent; analysis always shows its lines; a search for a move
// shows them unless the interface said "nopost".
bool ShowsThinking() {
  if (SearchIsPondering()) return false;
  return SearchIsAnalysis() || ThinkingOutput.load(std::memory_order_relaxed) != 0;
}

void PrintThinkingLine(int depth, int score, std::uint32_t elapsedMs, std::uint64_t nodes, const char* pv) {
  static char line[LineSize];
  FormatThinkingLine(line, sizeof line, depth, score, elapsedMs / 10, nodes, pv);
  PrintLine("%s", line);
}

// xboard takes the last thinking line before a move for the move's score,
// depth and time: it repeats the last finished iteration. The kibitz line
// tells the opponent of a game; analysis has none.
void PrintFinalLines(int depth, int score, std::uint64_t nodes) {
  const char* pv = InterfacePv(depth);
  if (ShowsThinking()) PrintThinkingLine(depth, score, SearchElapsedMs(), nodes, pv);
  if (!SearchIsAnalysis()) PrintLine("tellics kibitz    %d     %.2f     %s\n", depth, score * 0.01, pv);
}

void SearchStarted() { FinalLinesHeld = false; }

void IterationFinished(const IterationReport& report) {
  if (ShowsThinking()) PrintThinkingLine(report.depth, report.score, report.elapsedMs, report.nodes, report.pv);
}

void SearchFinished(int depth, int score, std::uint64_t nodes) {
  if (!SearchIsPondering()) {
    PrintFinalLines(depth, score, nodes);
    return;
  }
  FinalLinesHeld = true;
  HeldDepth = depth;
  HeldScore = score;
  HeldNodes = nodes;
}

}  // namespace

const SearchReporter XboardReporter{SearchStarted, false, IterationFinished, nullptr, SearchFinished};

int XboardScore(int score) {
  if (!IsMateScore(score)) return score;
  const int moves = MateInMoves(score);
  return score > 0 ? XboardMate + moves : -XboardMate + moves;
}

int FormatThinkingLine(char* buffer, std::size_t size, int depth, int score, std::uint32_t centiseconds,
                       std::uint64_t nodes, const char* pv) {
  return std::snprintf(buffer, size, "    %d     %d     %u     %llu  %s\n", depth, XboardScore(score), centiseconds,
                       static_cast<unsigned long long>(nodes), pv);
}

void PrintHeldFinalLines() {
  if (!FinalLinesHeld) return;
  FinalLinesHeld = false;
  PrintFinalLines(HeldDepth, HeldScore, HeldNodes);
}
