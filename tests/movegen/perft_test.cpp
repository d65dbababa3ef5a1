// Perft totals against the published values, at depths that keep the suite
// fast (the deep totals are checked by hand with "velkor perft"), and the
// perft command of the program driven as a user would.

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/zobrist.h"
#include "movegen/perft.h"
#include "harness/run_velkor.h"
#include "movegen_test_util.h"

using namespace movegentest;

namespace {

struct PerftCase {
  const char* fen;
  int depth;
  // Only positions reached after exactly depth moves count: a line that ends sooner in mate or
  // stalemate adds nothing.
  std::uint64_t leaves;
};

// A failing depth 1 row points at move generation in the root itself, while a deeper row also
// depends on moves being made and taken back correctly. The mirror row is the position above it
// with colours and side to move swapped, so the same tactics run through the other side's code.
// Its depth is 3 rather than 4, so the two totals differ.
const PerftCase PerftCases[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 1, 20},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4, 197281},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 1, 48},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 3, 97862},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 5, 674624},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4, 422333},
    {"r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", 3, 9467},  // the mirror
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 62379},
    {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 3, 89890},
};

TEST(Perft, PublishedTotals) {
  for (const PerftCase& c : PerftCases) {
    SetUpPosition(c.fen);
    // Perft plays its moves on the global position, so the key is taken first. A wrong total and a
    // position left changed are then reported separately.
    const std::uint64_t key = HashKey;
    EXPECT_EQ(Perft(c.depth), c.leaves) << c.fen << " depth " << c.depth;
    EXPECT_EQ(HashKey, key) << "position not restored: " << c.fen;
  }
}

TEST(Perft, DepthLimits) {
  SetUpPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  // At depth 0 the position itself is the single leaf.
  EXPECT_EQ(Perft(0), 1u);
  // A depth past the limit gives 0, not the count of a shallower tree. The stalemate below gives 0
  // as well, so the number alone does not tell the two apart.
  EXPECT_EQ(Perft(MaxPerftDepth + 1), 0u);
  SetUpPosition("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");  // stalemate
  EXPECT_EQ(Perft(1), 0u);
}

// Counts occurrences of needle, resuming one character after each hit. This equals the number of
// matching lines when needle ends in a newline, since a line holds only one.
int CountLines(const std::string& text, const std::string& needle) {
  int count = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
  return count;
}

TEST(PerftCommand, StartingPositionDividedByRootMove) {
  const ProgramRun run = RunVelkor("perft 2");
  ASSERT_EQ(run.status, 0) << run.output;
  // White has 20 first moves and Black 20 replies to each, hence 20 lines and 20 * 20 = 400 nodes.
  // The newline in the needle keeps a count such as 200 from matching.
  EXPECT_EQ(CountLines(run.output, ": 20\n"), 20) << run.output;
  EXPECT_NE(run.output.find("e2e4: 20\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("g1f3: 20\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Nodes: 400\n"), std::string::npos) << run.output;
  // Timings vary from run to run, so only the labels are checked.
  EXPECT_NE(run.output.find("Time: "), std::string::npos);
  EXPECT_NE(run.output.find("Nodes per second: "), std::string::npos);
}

TEST(PerftCommand, PositionGivenAsSeparateWordsOrOneWord) {
  ProgramRun run = RunVelkor("perft 2 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Nodes: 191\n"), std::string::npos) << run.output;
  run = RunVelkor("perft 1 'r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -'");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Nodes: 48\n"), std::string::npos) << run.output;
  // At depth 1 each root move is its own single leaf. Castling is printed as the king's two-square
  // move.
  EXPECT_NE(run.output.find("e1g1: 1\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("e1c1: 1\n"), std::string::npos) << run.output;
}

TEST(PerftCommand, RefusesBadArguments) {
  // Depth 0 is refused here although Perft(0) itself returns 1.
  const char* const bad[] = {
      "perft",
      "perft 0",
      "perft x",
      "perft 3x",
      "perft 99",
      "perft 2 not-a-position",
      "perft 2 8/8/8/8/8/8/8/8 w - -",  // no kings
  };
  for (const char* arguments : bad) {
    const ProgramRun run = RunVelkor(arguments);
    EXPECT_NE(run.status, 0) << arguments << ": " << run.output;
    // A failing status is not enough: no total may be printed for refused input either.
    EXPECT_EQ(run.output.find("Nodes:"), std::string::npos) << arguments;
  }
  // Positions where a king could be taken are refused too: make and unmake
  // have no code for taking a king.
  const char* const illegal[] = {
      "perft 2 4k3/4R3/8/8/8/8/8/4K3 w - -",  // the side not to move is in check
      "perft 2 8/8/8/8/8/8/3kK3/8 w - -",     // kings side by side
  };
  for (const char* arguments : illegal) {
    const ProgramRun run = RunVelkor(arguments);
    EXPECT_NE(run.status, 0) << arguments << ": " << run.output;
  }
}

}  // namespace
