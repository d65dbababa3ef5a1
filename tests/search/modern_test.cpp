// The Modern search at the level of the table and the root: mate scores kept
// relative to the node, and the root's result.
#include "search/modern.h"
#include "search/nodelimits.h"
#include "search_fixture.h"

namespace {

using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

Move ThinkModern(int maxDepth) {
  ActiveSearchStyle = SearchStyle::Modern;
  EngineState = Thinking;
  MaxDepth = maxDepth;
  CaptureStdout();
  const Move move = ThinkInStyle();
  GetCapturedStdout();
  EngineState = Waiting;
  ActiveSearchStyle = SearchStyle::Classic;
  return move;
}

// After a mate in 3 (five plies) is searched, the position two plies down the
// line holds a mate in 3 plies from itself, not in 5 from the root: a search
// that meets it at another ply reads the true distance.
// The depth leaves room to spare: a pruned search may show a longer mate first.
TEST(Modern, TheTableKeepsMatesRelativeToTheNode) {
  SetUpPosition("1k6/8/3K4/8/8/8/8/7R w - -");
  EXPECT_EQ(MoveText(ThinkModern(20)), "d6c6");
  EXPECT_EQ(RootMoves[0].score, MateScore - 5);
  PlayGameMoves("d6c6 b8a7");
  const HashEntry* entry = FindHashEntry();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(EntryScore(*entry), MateScore - 3);
  EXPECT_EQ(MoveText(EntryMove(*entry)), "h1h8");
}

TEST(Modern, MatedAndStalematedRootsReportTheirResult) {
  SetUpPosition("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq -");
  EXPECT_EQ(ThinkModern(6), MoveMated);
  SetUpPosition("7k/5Q2/6K1/8/8/8/8/8 b - -");
  EXPECT_EQ(ThinkModern(6), MoveStalemate);
}

// A root limited to some moves searches only those.
TEST(Modern, TheRootKeepsToTheMovesItIsGiven) {
  SetUpPosition("r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq -");
  RootMoveFilter[0] = MoveOf("a2a3");
  RootMoveFilterCount = 1;
  EXPECT_EQ(MoveText(ThinkModern(5)), "a2a3");
  RootMoveFilterCount = 0;
  EXPECT_EQ(MoveText(ThinkModern(5)), "h5f7");
}

}  // namespace
