/*
 * Chooses what the process does from its first argument: a tool, a short text or, with no argument
 * at all, the command loop. A tool gets argc and argv unshifted, so its name is still at argv[1],
 * and its return value becomes the exit status. A word that matches nothing ends in the usage
 * text.
 */
#include <cstdio>
#include <cstring>

#include "engine/session.h"
#include "engine/version.h"
#include "gamefiles/commands.h"
#include "movegen/perft.h"
#include "engine/bench.h"
#include "engine/datagen.h"

namespace {

const char* const UsageText =
    "usage: velkor                      a chess engine on standard input and output: the first word\n"
    "                                   \"xboard\" opens an xboard session, \"uci\" a UCI session\n"
    "       velkor perft DEPTH [FEN]\n"
    "       velkor bench [DEPTH [THREADS [Classic|Modern]]]\n"
    "       velkor pgn2game|pgnlist2game|game2pgn|game2pos INPUT OUTPUT\n"
    "       velkor makebook INPUT.pgn OUTPUT.book [PLIES]\n"
    "       velkor datagen OUTPUT [--threads N] [--nodes N] [--positions N] [--seed N] [--openings FILE]...\n"
    "                                   self-play training positions for the evaluation network\n"
    "       velkor --version | --help\n"
    "\n"
    "Threads and memory: in an xboard session \"cores N\" sets the search threads and \"memory N\"\n"
    "the megabytes for the whole engine; in a UCI session \"setoption name Threads value N\" and\n"
    "\"setoption name Hash value N\" (megabytes for the table). Interfaces send these; by hand, type\n"
    "them after \"xboard\" or \"uci\". Without them the engine searches on one thread, 144 MB table.\n";

// Without arguments the program is an engine for an interface; with them it
// runs one of its tools, and a word it does not know is a mistake worth saying.
int Usage(const char* word) {
  std::fprintf(stderr, "velkor: unknown command '%s'\n%s", word, UsageText);
  // Status 2 keeps a mistyped command apart from the 1 that a failed --version or --help print
  // returns.
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "perft") == 0) return PerftCommand(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "bench") == 0) return BenchCommand(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "datagen") == 0) return DatagenCommand(argc, argv);
  if (argc > 1 && IsGameFileCommand(argv[1])) return GameFileCommand(argc, argv);
  // printf returns a negative number on failure, so the comparison yields 0 when the text was
  // written and 1 when it was not. The exact count matters: "--version x" has argc 3, falls
  // through and is reported as unknown.
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) return std::printf("%s\n", EngineName) < 0;
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) return std::printf("%s", UsageText) < 0;
  if (argc > 1) return Usage(argv[1]);
  CommandLoop();
  return 0;
}
