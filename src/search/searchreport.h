// What a search tells whoever listens: each finished iteration and its end.
// The front end that speaks to the interface installs a reporter and prints
// in its protocol; the search itself prints nothing and keeps only its log.
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/types.h"
#include "search/scores.h"

// Moves to the mate: positive when the side to move mates, zero or negative
// when it is mated (zero: it is mated now).
int MateInMoves(int score);

struct IterationReport {
  int depth;
  int selDepth;
  int score;  // from the side to move
  std::uint64_t nodes;
  std::uint32_t elapsedMs;
  int hashFull;  // per mille; negative: not reported
  const char* pv;
  int bound = 0;  // 0: the score is exact; 1: a lower bound; -1: an upper bound
  int line = 1;   // among several best lines, this one's rank (from 1)
  // Endgame tablebase probes of every thread; negative without tables.
  long long tablebaseHits = -1;
};

struct SearchReporter {
  // A search of the game begins (also one that ends at once on a drawn root).
  // Called on the thread that searches the game.
  void (*started)();
  // Hears of every finished iteration; otherwise only of those the log keeps
  // (from depth 7 on, and every mate).
  bool everyIteration;
  // A finished iteration, with the nodes of every thread (hashFull not given).
  // Called on the thread that searches the game.
  void (*iteration)(const IterationReport& report);
  // The main search begins a root move: the iteration's depth, the move and
  // its number among the legal root moves.
  void (*rootMove)(int depth, Move move, int number);
  // The search is over: the deepest iteration finished, the score of the move
  // it plays and the nodes of every thread. The reporter may print now or
  // later, while the thread that searched is idle, with InterfacePv.
  void (*finished)(int depth, int score, std::uint64_t nodes);
};

// The reporter of the searches from now on; null for a silent search. Only
// while no search runs.
void SetSearchReporter(const SearchReporter* reporter);

// The principal variation of at most depth moves, as the table holds it for
// the calling thread's Position, in coordinate moves only; also written to
// the log's text of the line. Valid until the next call.
const char* InterfacePv(int depth);
// The tablebase probes of the search so far, for a report: negative while no
// tables are loaded, so that nothing is said of them.
long long ReportedTablebaseHits();
// Milliseconds since the last search of the game began.
std::uint32_t SearchElapsedMs();

// The moves of a principal-variation text (blank-separated coordinate moves),
// up to the first word that is no move: interfaces read every word as a move.
void PvMovesOnly(char* out, std::size_t size, const char* pv);

// What the searches report as they go, to the reporter and to the log.
//
// The search of the game begins: its clock starts and the reporter hears of it.
void BeginSearchReport();
// Whether a reporter is installed, and whether it hears of every iteration
// (otherwise only of those the log keeps).
bool ReporterInstalled();
bool ReporterHearsEveryIteration();
// Line number line (from 1) of a finished iteration at IterationDepth, its
// score and principal variation (coordinate moves); only with a reporter.
void ReportPvLine(int line, int v, const char* pv);
// The iteration IterationDepth fell outside its aspiration window with score
// v, a bound only: 1 above the window (a lower bound), -1 below it (an upper
// bound). Only a reporter that hears of every iteration hears of these.
void ReportBound(int v, int bound);
// The search is over: its deepest finished iteration and the score of its move.
void EndSearchReport(int depth, int score);
// The main search's progress for a status line: an iteration begins, the
// root has this many legal moves, a root move (its number counting from 1)
// begins. Helpers report nothing.
void NoteIterationStart(int depth);
void NoteRootMoveCount(int count);
void NoteRootMove(Move move, int number);
// Writes the root's FEN to the log.
void LogSearchRoot();
