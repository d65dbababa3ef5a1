/*
 * Runs Quiesce on small positions and checks what it leaves behind: the returned score, the hash
 * entry of the position and the node's scored move list. Each test sets up the position first and
 * then enters a node at ply 1 or deeper, since a node's list starts where its parent's ends.
 * Entries seeded with StoreHash come after the set-up, as they belong to the position on the
 * board.
 */
#include <vector>

#include "search_fixture.h"

namespace {

// The entry of move in the list the node at ply left behind.
const ScoredMove* EntryOf(int ply, Move move) {
  for (const ScoredMove* entry = SearchStack[ply - 1].listEnd; entry < SearchStack[ply].listEnd; ++entry)
    if (entry->move == move) return entry;
  return nullptr;
}

// The static score after move, seen from the side then to move, so the caller negates it to get
// the mover's view. The move is taken back before returning.
int EvaluateAfter(Move move) {
  SaveSnapshot(CurrentPly);
  MakeMove(move, CurrentPly);
  int score = Evaluate();
  UnmakeMove(move, CurrentPly);
  return score;
}

TEST(Quiesce, QuietPositionStandsPatAndStoresNothing) {
  SetUpPosition("4k3/8/8/8/8/8/4P3/4K3 w - -");
  EnterNode(1);
  EXPECT_EQ(Quiesce(0, 1, -8100, 8100), Evaluate());
  EXPECT_EQ(FindHashEntry(), nullptr);
}

TEST(Quiesce, MatedInCheckScoresByPly) {
  SetUpPosition("R5k1/5ppp/8/8/8/8/8/6K1 b - -");
  EnterNode(9);
  // Being mated scores -8100 plus the ply, here -8100 + 9 = -8091, and the table keeps that same
  // number.
  EXPECT_EQ(Quiesce(0, 9, -8100, 8100), -8091);
  const HashEntry* entry = FindHashEntry();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(EntryMove(*entry), MoveMated);
  EXPECT_EQ(EntryScore(*entry), -8091);
  EXPECT_EQ(EntryBound(*entry), BoundExact);
}

TEST(Quiesce, EvasionsAreStoredWithDepthOne) {
  SetUpPosition("4k3/8/8/8/8/8/4q3/R3K3 w - -");  // Kxe2 is the only move
  EnterNode(2);
  int score = Quiesce(0, 2, -8100, 8100);
  const HashEntry* entry = FindHashEntry();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(EntryMove(*entry), MoveOf("e1e2"));
  // Depth 1 sets a node in check apart from a capture cutoff, which is stored with depth 0.
  EXPECT_EQ(EntryDepth(*entry), 1);
  EXPECT_EQ(EntryScore(*entry), score);
}

TEST(Quiesce, IllegalCaptureScoresIllegal) {
  SetUpPosition("4r1k1/8/8/8/8/3q4/4B3/4K3 w - -");  // the bishop is pinned
  EnterNode(1);
  EXPECT_EQ(Quiesce(0, 1, -8100, 8100), Evaluate());
  const ScoredMove* capture = EntryOf(1, MoveOf("e2d3"));
  ASSERT_NE(capture, nullptr);
  EXPECT_EQ(capture->score, ScoreIllegal);
  EXPECT_EQ(FindHashEntry(), nullptr);
}

TEST(Quiesce, TakingTheLastPawnWithOnlyAMinorLeftIsADraw) {
  SetUpPosition("4k3/8/8/8/8/3p4/4B3/4K3 w - -");
  EnterNode(1);
  EXPECT_EQ(Quiesce(0, 1, -8100, 8100), Evaluate());
  const ScoredMove* capture = EntryOf(1, MoveOf("e2d3"));
  ASSERT_NE(capture, nullptr);
  EXPECT_EQ(capture->score, 0);
}

TEST(Quiesce, DeepestLevelScoresCapturesStatically) {
  // The rook on h1 keeps the capture from leading to the bare bishop ending that scores 0 as a
  // draw.
  SetUpPosition("4k3/8/8/8/8/3p4/4B3/4K2R w - -");
  EnterNode(1);
  Move capture = MoveOf("e2d3");
  int expected = -EvaluateAfter(capture);
  Quiesce(-8, 1, -8100, 8100);
  const ScoredMove* entry = EntryOf(1, capture);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->score, expected);
}

TEST(Quiesce, AnyExactEntryEndsTheNode) {
  SetUpPosition("4k3/8/8/8/8/3p4/4B3/4K2R w - -");
  StoreHash(MoveOf("e2d3"), 123, 0, BoundExact);
  EnterNode(1);
  EXPECT_EQ(Quiesce(0, 1, -8100, 8100), 123);
}

// The hash move comes first; the killers keep their capture scores, lifted by
// 1500 and 1000, which here puts both ahead of the rook capture. The list is
// left in the order its moves were searched.
TEST(Quiesce, HashMoveAndKillersOrderTheCaptures) {
  SetUpPosition("4k3/8/8/r2n1p1p/1P2P1P1/8/8/7K w - -");
  StoreHash(MoveOf("e4f5"), -8000, 0, BoundLower);  // a move to try first, no cutoff
  EnterNode(1);
  SearchStack[1].killer1 = MoveOf("g4h5");
  SearchStack[1].killer2 = MoveOf("e4d5");
  Quiesce(0, 1, -8100, 8100);
  // No score reaches beta 8100, so all five captures are searched and the list shows the full
  // order.
  std::vector<std::string> order;
  for (const ScoredMove* entry = SearchStack[0].listEnd; entry < SearchStack[1].listEnd; ++entry)
    order.push_back(MoveText(entry->move));
  EXPECT_EQ(order, (std::vector<std::string>{"e4f5", "g4h5", "e4d5", "b4a5", "g4f5"}));
}

TEST(Quiesce, CutoffMoveBecomesKillerAndLowerBound) {
  SetUpPosition("4k3/8/8/3q4/8/8/3R4/4K3 w - -");
  EnterNode(1);
  // Cleared killers prove that the d2d5 found below was put there by this search.
  SearchStack[1].killer1 = SearchStack[1].killer2 = 0;
  int score = Quiesce(0, 1, -8100, 100);
  EXPECT_GE(score, 100);
  EXPECT_EQ(SearchStack[1].killer1, MoveOf("d2d5"));
  const HashEntry* entry = FindHashEntry();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(EntryBound(*entry), BoundLower);
  EXPECT_EQ(EntryDepth(*entry), 0);
}

}  // namespace
