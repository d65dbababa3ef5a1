// What the iterative deepening gives whichever search walks the tree: the
// results of finished games at the root, the draw test, the moves the root is
// limited to, a move when stopped early, and silence while pondering.
#include <cstdio>
#include <vector>

#include "movegen/attacks.h"
#include "movegen/generators.h"
#include "search/search_fixture.h"

namespace {

using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

class Deepening : public ::testing::TestWithParam<SearchStyle> {
 protected:
  void TearDown() override {
    ActiveSearchStyle = SearchStyle::Classic;
    StopFlag = 0;
    EngineState = Waiting;
  }

  // Searches as the engine thread does, in the style under test; returns
  // what it printed.
  std::string Searched(const SearchLimits& limits, Move& result, int state = Thinking) {
    ActiveSearchStyle = GetParam();
    EngineState = state;
    CaptureStdout();
    result = Think(limits);
    std::string printed = GetCapturedStdout();
    EngineState = Waiting;
    return printed;
  }
};

TEST_P(Deepening, MatedAndStalematedRootsReportTheirResult) {
  const struct {
    const char* fen;
    Move word;
    int score;
  } cases[] = {
      {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq -", MoveMated, -MateScore},
      {"7k/5Q2/6K1/8/8/8/8/8 b - -", MoveStalemate, 0},
  };
  for (const auto& c : cases) {
    SetUpPosition(c.fen);
    Move result = 0;
    Searched(DepthLimits(127), result);
    EXPECT_EQ(result, c.word) << c.fen;
    EXPECT_EQ(RootMoves[0].move, c.word) << c.fen;
    EXPECT_EQ(RootMoves[0].score, c.score) << c.fen;
  }
}

TEST_P(Deepening, ThirdOccurrenceEndsAtOnceWithoutOutput) {
  SetUpPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  PlayGameMoves("g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8");
  Move result = 1;
  EXPECT_EQ(Searched(DepthLimits(127), result), "");
  EXPECT_EQ(result, MoveRepetition);
  EXPECT_EQ(RootMoves[0].move, MoveRepetition);
  EXPECT_EQ(RootMoves[0].score, 0);
}

// The mate in one is left out: the root plays the one move it is given.
TEST_P(Deepening, TheRootKeepsToTheMovesItIsGiven) {
  SetUpPosition("r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq -");
  Move result = 0;
  SearchLimits limits = DepthLimits(5);
  limits.searchMoves[0] = MoveOf("a2a3");
  limits.searchMoveCount = 1;
  Searched(limits, result);
  EXPECT_EQ(MoveText(result), "a2a3");
  Searched(DepthLimits(5), result);
  EXPECT_EQ(MoveText(result), "h5f7");
  EXPECT_EQ(RootMoves[0].score, MateScore - 1);
}

// Iterations 1 and 2 always finish, so a stop raised before the search began
// still leaves a legal move, reported at the depth last finished.
TEST_P(Deepening, StopAfterIterationTwoStillGivesAMove) {
  SetUpPosition("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -");
  StopFlag = 1;
  Move result = 0;
  const std::string printed = Searched(DepthLimits(127), result);
  EXPECT_TRUE(IsLegalHere(result));
  EXPECT_EQ(RootMoves[0].move, result);
  ASSERT_FALSE(printed.empty());
  EXPECT_EQ(std::atoi(printed.c_str()), 2) << printed;
}

TEST_P(Deepening, PonderingPrintsNothing) {
  SetUpPosition("8/8/8/4k3/8/8/4P3/4K3 w - -");
  Move result = 0;
  EXPECT_EQ(Searched(DepthLimits(8), result, Pondering), "");
  EXPECT_TRUE(IsLegalHere(result));
}

INSTANTIATE_TEST_SUITE_P(BothSearches, Deepening, ::testing::Values(SearchStyle::Classic, SearchStyle::Modern),
                         [](const ::testing::TestParamInfo<SearchStyle>& info) {
                           return info.param == SearchStyle::Modern ? "Modern" : "Classic";
                         });

}  // namespace
