// The Modern search at the level of the table and the root: mate scores kept
// relative to the node, and the root's result.
#include "search/modern/modern.h"
#include "search/scores.h"
#include "search/searchstop.h"
#include "search/staticscore.h"
#include "search/search_fixture.h"

namespace {

using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

Move ThinkModern(int maxDepth) {
  ActiveSearchStyle = SearchStyle::Modern;
  EngineState = Thinking;
  CaptureStdout();
  const Move move = Think(DepthLimits(maxDepth));
  GetCapturedStdout();
  EngineState = Waiting;
  ActiveSearchStyle = SearchStyle::Classic;
  return move;
}

// After a mate in 3 (five plies) is searched, the position two plies down the
// line holds its mate measured from itself, not from the root: a search that
// meets it at another ply must read the true distance. The search stops once
// the depth is twice the mate's length; the entry left at that position may
// be an exact mate in 2, or a null window's lower bound: a mate through the
// entry's move, never shorter than the shortest one there, and an odd number
// of plies, as every mate the side to move gives. How much longer a bound's
// mate may be depends on which windows the tree met; the true distance read
// through the table at another ply is the whole-program test's
// (MatesAreReportedAtTheirTrueDistanceThroughTheTable).
TEST(Modern, TheTableKeepsMatesRelativeToTheNode) {
  SetUpPosition("1k6/8/3K4/8/8/8/8/7R w - -");
  EXPECT_EQ(MoveText(ThinkModern(20)), "d6c6");
  EXPECT_EQ(RootMoves[0].score, MateScore - 5);
  PlayGameMoves("d6c6 b8a7");
  const HashEntry* entry = FindHashEntry();
  ASSERT_NE(entry, nullptr);
  const int pliesToMate = MateScore - EntryScore(*entry);
  const Move tableMove = EntryMove(*entry);
  if (EntryBound(*entry) == BoundExact) {
    EXPECT_EQ(pliesToMate, 3);
    return;
  }
  ASSERT_EQ(EntryBound(*entry), BoundLower);
  SetUpPosition("8/k7/2K5/8/8/8/8/7R w - -");
  PlayGameMoves(MoveText(tableMove).c_str());
  ClearHashTable();
  ThinkModern(20);
  const int shortestThroughTableMove = 1 + (MateScore + RootMoves[0].score);
  EXPECT_GE(pliesToMate, shortestThroughTableMove) << MoveText(tableMove);
  EXPECT_EQ(pliesToMate % 2, 1) << MoveText(tableMove);
}

}  // namespace
