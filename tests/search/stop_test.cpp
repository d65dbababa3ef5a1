// A search stopped in the middle of a deep iteration comes back at once. Bare
// endings are where it matters: their iterations run past 100 plies within a
// second, and a stopped node that still ran its internal deepening and its
// first move, whose child did the same, would search on for minutes (the work
// grows with every ply of the iteration) while the interface waits for the
// move.
//
// The stop comes from inside: the search raises it itself when its node
// limit is reached, so it falls on a known node of a known iteration. Every
// node counted after that one is work the stop failed to prevent.
#include <cstdint>
#include <ostream>

#include "search/classic.h"
#include "search/modern/modern.h"
#include "search/search_fixture.h"
#include "search/searchstop.h"

namespace {

struct StoppedSearch {
  const char* name;
  SearchStyle style;
};

void PrintTo(const StoppedSearch& search, std::ostream* out) { *out << search.name; }

// One iteration of the given depth at the root with a full window, as the
// iterative deepening of each search starts it.
void SearchIteration(SearchStyle style, int depth) {
  IterationDepth = depth;
  if (style == SearchStyle::Classic) {
    RootSearch(-MateScore, MateScore);
    return;
  }
  GenerateModernRootMoves();
  ModernRootSearch(depth, -ScoreInfinite, ScoreInfinite);
}

class StopTest : public ::testing::TestWithParam<StoppedSearch> {
 protected:
  void TearDown() override {
    ThreadNodeLimit = NoNodeLimit;
    StopFlag = 0;
  }
};

// The unwinding after the stop makes at most a move or so at each node of the
// line it stopped on: a few hundred nodes for an iteration of any depth.
constexpr std::uint64_t NodesAfterStopLimit = 300;

TEST_P(StopTest, ADeepIterationEndsSoonAfterTheStop) {
  const struct {
    const char* fen;
    int depth;
    std::uint64_t stopAtNode;
  } cases[] = {
      // Pawns blocked on both wings: no capture ends a line.
      {"8/8/3k4/1p1p1p2/1P1P1P2/3K4/8/8 w - - 0 1", 40, 3000},
      {"8/8/3k4/1p1p1p2/1P1P1P2/3K4/8/8 b - - 0 1", 44, 20000},
      // King and pawn against king, from the games that waited for a move.
      {"8/5k2/8/5P2/8/8/8/5K2 w - - 0 1", 40, 500},
      {"8/8/8/2k5/8/8/3P4/3K4 w - - 0 1", 42, 5000},
      {"8/8/8/2k5/8/8/3P4/3K4 b - - 0 1", 40, 60000},
      // Two pawns against one.
      {"8/8/4k3/4p3/3PP3/8/8/4K3 w - - 0 1", 40, 10000},
      // Rook against bare king: the null move is allowed here.
      {"8/8/8/4k3/8/8/8/R3K3 w - - 0 1", 40, 2000},
      {"8/8/8/4k3/8/8/8/R3K3 w - - 0 1", 48, 50000},
  };
  const StoppedSearch search = GetParam();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fen << " depth " << c.depth << " stop at node " << c.stopAtNode);
    SetUpPosition(c.fen);
    ClearSearchResults();
    ThreadNodeLimit = c.stopAtNode;
    SearchIteration(search.style, c.depth);
    ASSERT_EQ(StopFlag.load(), 1) << "the iteration ended before its stop";
    EXPECT_LT(NodeCount - c.stopAtNode, NodesAfterStopLimit);
  }
}

INSTANTIATE_TEST_SUITE_P(BothSearches, StopTest,
                         ::testing::Values(StoppedSearch{"Classic", SearchStyle::Classic},
                                           StoppedSearch{"Modern", SearchStyle::Modern}),
                         [](const ::testing::TestParamInfo<StoppedSearch>& info) { return info.param.name; });

}  // namespace
