/*
 * Turns the state of a running search into reports for an installed reporter, progress values for
 * a status line and log lines. A principal variation is first built as text in PvText, then cut
 * down to its coordinate moves in PvMoves, and both buffers are overwritten by each build.
 * BeginSearchReport has to come first, since elapsed times count from the start it records.
 * Progress and bounds come from the main search alone: a HelperIndex of 0 or more turns them away.
 */
#include "search/searchreport.h"

#include <cstring>

#include "board/fen.h"
#include "board/log.h"
#include "board/threadstate.h"
#include "search/search.h"
#include "search/searchcontrol.h"
#include "search/searchstop.h"
#include "search/tablebases.h"
#include "search/searchthreads.h"

namespace {

std::uint32_t ThinkStartMs;   // when this search began
char PvMoves[2048];           // the moves of PvText, for the interface
const SearchReporter* Reporter = nullptr;

// The principal variation of at most n moves, for the log (PvText) and for
// the interface (PvMoves).
void BuildPv(int n) {
  BuildRootPvText(PvText, n);
  PvMovesOnly(PvMoves, sizeof PvMoves, PvText);
}

// SelDepth can lag behind the iteration's depth, so the larger of the two is reported.
int ReportedSelDepth() { return SelDepth > IterationDepth ? SelDepth : IterationDepth; }

// A coordinate move: two squares and an optional promotion letter.
bool IsMoveWord(const char* word, std::size_t length) {
  if (length != 4 && length != 5) return false;
  for (std::size_t i = 0; i < 4; ++i) {
    const char c = word[i];
    // Even places hold a file letter, odd ones a rank digit.
    if (i % 2 == 0 ? (c < 'a' || c > 'h') : (c < '1' || c > '8')) return false;
  }
  return length == 4 || std::strchr("qrbn", word[4]) != nullptr;
}

}  // namespace

int MateInMoves(int score) {
  // Plies are rounded up to the mating side's moves: 8099 gives (1 + 1) / 2 = 1, and 8097 gives (3
  // + 1) / 2 = 2.
  if (score > MateScoreFloor) return (MateScore - score + 1) / 2;
  // A score of -8098 leaves 2 plies, so -1; -8100 leaves none, so 0.
  const int plies = score + MateScore;  // the mated side moves at even plies
  return plies > 0 ? -(plies / 2) : 0;
}

void PvMovesOnly(char* out, std::size_t size, const char* pv) {
  std::size_t used = 0;
  out[0] = '\0';
  for (const char* word = pv; *word;) {
    while (*word == ' ') ++word;
    std::size_t length = std::strcspn(word, " ");
    const std::size_t blank = used > 0;
    // Only whole words are copied, and >= keeps a byte for the terminator: "e2e4 e7e5" needs a
    // size of 10, and with 9 only "e2e4" is kept. Words such as "NOE" or "#" end the line here.
    if (length == 0 || !IsMoveWord(word, length) || used + blank + length >= size) break;
    if (blank) out[used++] = ' ';
    std::memcpy(out + used, word, length);
    used += length;
    out[used] = '\0';
    word += length;
  }
}

void BeginSearchReport() {
  ThinkStartMs = ClockTicks();
  if (Reporter) Reporter->started();
}

bool ReporterInstalled() { return Reporter != nullptr; }

bool ReporterHearsEveryIteration() { return Reporter && Reporter->everyIteration; }

void ReportPvLine(int line, int v, const char* pv) {
  // Reporter is used unchecked, so callers ask ReporterInstalled first.
  Reporter->iteration(IterationReport{IterationDepth, ReportedSelDepth(), ShownRootScore(v), TotalNodes(),
                                      SearchElapsedMs(), -1, pv, 0, line, ReportedTablebaseHits()});
}

// A root without a legal move fails its windows too, but a bound says nothing
// there: the interface hears only the final score, mate or draw.
void ReportBound(int v, int bound) {
  if (!Reporter || !Reporter->everyIteration || HelperIndex >= 0 || StopRequested()) return;
  if (Progress.moveCount.load(std::memory_order_relaxed) == 0) return;
  BuildPv(IterationDepth);
  Reporter->iteration(IterationReport{IterationDepth, ReportedSelDepth(), ShownRootScore(v), TotalNodes(),
                                      SearchElapsedMs(), -1, PvMoves, bound, 1, ReportedTablebaseHits()});
}

void EndSearchReport(int depth, int score) {
  if (Reporter) Reporter->finished(depth, score, TotalNodes());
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
  // rootMove may be null in a reporter, unlike its other callbacks, which are called without a
  // test.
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

long long ReportedTablebaseHits() {
  if (!TablebasesLoaded()) return -1;
  return static_cast<long long>(TotalTablebaseHits() + RootTablebaseHits());
}

// The unsigned subtraction stays right when ClockTicks wraps during a search.
std::uint32_t SearchElapsedMs() { return ClockTicks() - ThinkStartMs; }
