#include "engine/ucioutput.h"

#include <cstdio>
#include <cstring>

#include "board/log.h"
#include "board/notation.h"
#include "board/threadstate.h"
#include "search/hashtable.h"

namespace {

constexpr std::uint32_t HashFullAfterMs = 1000;  // how full the table is, only on long searches
constexpr std::size_t LineSize = 2048 + 256;
constexpr std::uint32_t CurrentMoveAfterMs = 3000;

bool IterationPrinted = false;  // some line of this search reached the interface

// The table is counted only once the search has run a while: the count reads
// a thousand entries.
void PrintInfo(IterationReport report) {
  static char line[LineSize];
  report.hashFull = report.elapsedMs >= HashFullAfterMs ? HashFullPermille() : -1;
  FormatUciInfo(line, sizeof line, report);
  PrintLine("%s", line);
  IterationPrinted = true;
}

void SearchStarted() { IterationPrinted = false; }

void IterationFinished(const IterationReport& report) { PrintInfo(report); }

// Once a search has run a while, the interface hears which root move it is on.
void RootMoveStarted(int depth, Move move, int number) {
  if (SearchElapsedMs() < CurrentMoveAfterMs) return;
  char text[8];
  MoveToText(text, move);
  PrintLine("info depth %d currmove %s currmovenumber %d\n", depth, text, number);
}

// The interface has heard every iteration already, and hears the result only
// if it heard nothing (a search that ended before its first iteration).
void SearchFinished(int depth, int score, std::uint64_t nodes) {
  if (IterationPrinted) return;
  const char* pv = InterfacePv(depth);
  const int selDepth = SelDepth > depth ? SelDepth : depth;
  PrintInfo(IterationReport{depth, selDepth, score, nodes, SearchElapsedMs(), -1, pv, 0, 1, ReportedTablebaseHits()});
}

}  // namespace

const SearchReporter UciReporter{SearchStarted, true, IterationFinished, RootMoveStarted, SearchFinished};

int FormatUciInfo(char* buffer, std::size_t size, const IterationReport& report) {
  char score[32];
  if (IsMateScore(report.score))
    std::snprintf(score, sizeof score, "mate %d", MateInMoves(report.score));
  else
    std::snprintf(score, sizeof score, "cp %d", report.score);
  if (report.bound) std::strncat(score, report.bound > 0 ? " lowerbound" : " upperbound", sizeof score - std::strlen(score) - 1);
  char hashFull[32] = "";
  if (report.hashFull >= 0) std::snprintf(hashFull, sizeof hashFull, " hashfull %d", report.hashFull);
  char tablebaseHits[40] = "";
  if (report.tablebaseHits >= 0) std::snprintf(tablebaseHits, sizeof tablebaseHits, " tbhits %lld", report.tablebaseHits);
  const unsigned long long nps =
      report.elapsedMs ? report.nodes * 1000ULL / report.elapsedMs : report.nodes * 1000ULL;
  return std::snprintf(buffer, size, "info depth %d seldepth %d multipv %d score %s nodes %llu nps %llu%s%s time %u%s%s\n",
                       report.depth, report.selDepth, report.line, score, static_cast<unsigned long long>(report.nodes), nps,
                       hashFull, tablebaseHits, report.elapsedMs, *report.pv ? " pv " : "", report.pv);
}
