#include "engine/bench.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/fen.h"
#include "board/notation.h"
#include "board/position.h"
#include "board/tables.h"
#include "book/positionsetup.h"
#include "engine/enginethread.h"
#include "eval/inittables.h"
#include "search/search.h"
#include "search/searchstack.h"
#include "search/searchthreads.h"

namespace {

constexpr int DefaultBenchDepth = 10;

// Openings, middlegames with tactics, endgames, positions in check, and
// finished positions (mate, stalemate, bare kings).
const char* const BenchPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
    "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6",
    "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq -",
    "rnbqkb1r/ppp2ppp/4pn2/3p4/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq -",
    "rnbq1rk1/ppp1ppbp/3p1np1/8/2PPP3/2N2N2/PP2BPPP/R1BQK2R b KQ -",
    "r1bqk2r/pp2bppp/2n1pn2/2pp4/3P1B2/2P1PN2/PP1N1PPP/R2QKB1R w KQkq -",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -",
    "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ -",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -",
    "2rq1rk1/pp1bppbp/2np1np1/8/3NP3/1BN1BP2/PPPQ2PP/2KR3R b - -",
    "r1bq1rk1/pp2nppp/2n1p3/3pP3/1b1P4/2NB1N2/PP3PPP/R1BQK2R w KQ -",
    "4rr2/5ppk/1n6/1pQ4p/p2P3P/2P4R/1q3PP1/R5K1 w - -",
    "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - -",
    "5rk1/1ppb3p/p1pb4/6q1/3P1p1r/2P1R2P/PP1BQ1P1/5RKN w - -",
    "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq -",
    "rnbqk1nr/pppp1ppp/8/4p3/1b1P4/8/PPP1PPPP/RNBQKBNR w KQkq -",
    "r1bqk1nr/pppp1Bpp/2n5/2b1p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq -",
    "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq -",
    "7k/5Q2/6K1/8/8/8/8/8 b - -",
    "8/7p/5k2/5p2/p1p2P2/Pr1pPK2/1P1R3P/8 b - -",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
    "8/8/1p1r1k2/p1pPN1p1/P3KnP1/1P6/8/3R4 b - -",
    "8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - -",
    "1K1k4/1P6/8/8/8/8/r7/2R5 w - -",
    "8/8/8/4k3/8/8/4P3/4K3 w - -",
    "8/8/8/8/4k3/8/8/K1Q5 w - -",
    "8/8/4k3/8/8/8/8/R3K3 w - -",
    "8/1P6/8/8/8/8/6p1/K6k w - -",
    "8/8/8/8/4k3/8/3B4/4K3 w - -",
};

void ResultText(char* text, Move move) {
  switch (move) {
    case MoveMated: std::snprintf(text, 16, "mated"); break;
    case MoveStalemate: std::snprintf(text, 16, "stalemate"); break;
    case MoveRepetition:
    case MoveFiftyMoves:
    case MoveNoMaterial: std::snprintf(text, 16, "draw"); break;
    case 0: std::snprintf(text, 16, "none"); break;
    default: MoveToText(text, move);
  }
}

// The argument at index as a number from low to high, fallback when it is
// not given, and 0 when it is no such number.
int NumberArgument(int argc, char** argv, int index, long low, long high, int fallback) {
  if (argc <= index) return fallback;
  char* end = nullptr;
  const long value = std::strtol(argv[index], &end, 10);
  if (end == argv[index] || *end != '\0' || value < low || value > high) return 0;
  return static_cast<int>(value);
}

// The search named by the argument at index, Classic when it is not given;
// false for any other word.
bool StyleArgument(int argc, char** argv, int index, SearchStyle& style) {
  style = SearchStyle::Classic;
  if (argc <= index || std::strcmp(argv[index], "Classic") == 0) return true;
  style = SearchStyle::Modern;
  return std::strcmp(argv[index], "Modern") == 0;
}

}  // namespace

// Each position is searched from a cleared table, so the node total depends
// only on the search and the evaluation: it is the signature of the search.
// With more than one thread the helpers search beside the main search, and
// the node total varies from run to run: only one thread gives the signature.
int BenchCommand(int argc, char** argv) {
  const int depth = NumberArgument(argc, argv, 2, 2, 127, DefaultBenchDepth);
  const int threads = NumberArgument(argc, argv, 3, 1, MaxSearchThreads, 1);
  SearchStyle style;
  if (depth == 0 || threads == 0 || !StyleArgument(argc, argv, 4, style) || argc > 5) {
    std::fprintf(stderr, "usage: velkor bench [depth 2..127 [threads 1..%d [Classic|Modern]]]\n", MaxSearchThreads);
    return 2;
  }
  ActiveSearchStyle = style;
  InitTables();
  SetSearchThreads(threads);
  CurrentPly = SearchStack;
  // No reporter is installed: the searches print nothing.
  EngineState = Thinking;
  StopFlag = 0;
  SearchLimits limits;
  limits.depth = depth;
  std::uint64_t totalNodes = 0;
  auto start = std::chrono::steady_clock::now();
  int number = 0;
  for (const char* fen : BenchPositions) {
    ++number;
    if (!SetPosition(fen, false)) {
      std::printf("%2d  cannot set up %s\n", number, fen);
      continue;
    }
    NodeCount = 0;
    Move move = Think(limits);
    const std::uint64_t nodes = TotalNodes();
    char text[16];
    ResultText(text, move);
    totalNodes += nodes;
    bool drawnAtRoot = move == MoveRepetition || move == MoveFiftyMoves || move == MoveNoMaterial;
    int reached = drawnAtRoot ? 0 : IterationDepth > depth ? depth : IterationDepth;
    std::printf("%2d  depth %3d  score %6d  move %-9s nodes %10llu\n", number, reached, RootMoves[0].score, text,
                static_cast<unsigned long long>(nodes));
  }
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  unsigned long long ms = static_cast<unsigned long long>(elapsed.count());
  unsigned long long nps = totalNodes * 1000ULL / (ms ? ms : 1);
  std::printf("Bench: %llu nodes %llu ms %llu nps\n", static_cast<unsigned long long>(totalNodes), ms, nps);
  EngineState = Idle;
  SetSearchThreads(1);
  return 0;
}
