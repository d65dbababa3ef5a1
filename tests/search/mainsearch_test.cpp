#include "movegen/generators.h"
#include "search_fixture.h"

namespace {

const ScoredMove* EntryOf(int ply, Move move) {
  for (const ScoredMove* entry = SearchStack[ply - 1].listEnd; entry < SearchStack[ply].listEnd; ++entry)
    if (entry->move == move) return entry;
  return nullptr;
}

void PrepareSearch(const char* fen, int ply) {
  SetUpPosition(fen);
  IterationDepth = 20;
  EnterNode(ply);
}

TEST(Search, MatedNodeScoresByPlyAndStoresTheMate) {
  PrepareSearch("R5k1/5ppp/8/8/8/8/8/6K1 b - -", 6);
  EXPECT_EQ(Search(3, 6, -8100, 8100, true), -8094);
  const HashEntry* entry = FindHashEntry();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(EntryMove(*entry), MoveMated);
  EXPECT_EQ(EntryScore(*entry), -8094);
  EXPECT_EQ(CheckCount[Black], 0);
}

TEST(Search, StalematedNodeStoresStalemate) {
  PrepareSearch("7k/5Q2/6K1/8/8/8/8/8 b - -", 4);
  EXPECT_EQ(Search(2, 4, -8100, 8100, true), 0);
  const HashEntry* entry = FindHashEntry();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(EntryMove(*entry), MoveStalemate);
  EXPECT_EQ(EntryScore(*entry), 0);
  EXPECT_EQ(EntryBound(*entry), BoundExact);
}

// The null move's child stores its result under the same key with the other
// side to move, at the reduced depth. Searched with beta far below the score,
// every line ends at once, and the depth of that entry tells the reduction.
TEST(Search, NullMoveReductionFollowsDepthAndMaterial) {
  const struct {
    const char* fen;
    int depth;
    int childDepth;  // -1: no search below the null move
  } cases[] = {
      {"4k3/p7/P7/8/8/8/8/Q3K3 w - -", 7, 3},     // queen: R = 3
      {"4k3/p7/P7/8/8/8/8/R1B1K3 w - -", 7, 4},   // rook and bishop (8): R = 2
      {"4k3/p7/P7/8/8/8/8/1N2K3 w - -", 7, 2},    // knight: only the internal depth-5 search tries it
      {"4k3/p7/P7/8/8/8/8/Q3K3 w - -", 3, -1},    // depth 3: the child is a quiescence search
      {"4k3/p7/P7/8/8/8/4P3/4K3 w - -", 7, -1},   // king and pawns: never
  };
  for (const auto& c : cases) {
    PrepareSearch(c.fen, 1);
    Search(c.depth, 1, -8100, -8000, true);
    const HashEntry* child = NullChildEntry();
    int depth = child ? EntryDepth(*child) : -1;
    if (c.childDepth < 0)
      EXPECT_LE(depth, 0) << c.fen << " depth " << c.depth;
    else
      EXPECT_EQ(depth, c.childDepth) << c.fen << " depth " << c.depth;
  }
}

TEST(Search, SecondCheckOnTheLineExtends) {
  const char* fen = "4k3/8/8/8/8/8/4r3/R3K3 w - -";
  PrepareSearch(fen, 3);
  Search(1, 3, -8100, 8100, false);
  std::uint32_t withoutExtension = NodeCount;
  EXPECT_EQ(CheckCount[White], 0);

  PrepareSearch(fen, 3);
  CheckCount[White] = 1;  // white was in check earlier on this line
  Search(1, 3, -8100, 8100, false);
  EXPECT_GT(NodeCount, withoutExtension);  // the children were searched, not quiesced
  EXPECT_EQ(CheckCount[White], 1);
}

TEST(Search, ReturningToAPositionOfTheLineScoresZero) {
  PrepareSearch("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 1);
  PlayGameMoves("g1f3 g8f6 f3g1");
  EnterNode(1);
  Search(1, 1, -8100, 8100, false);
  const ScoredMove* back = EntryOf(1, MoveOf("f6g8"));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->score, 0);
}

TEST(Search, HashCutoffNeedsAHashMoveWithoutRepetitionRisk) {
  PrepareSearch("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 1);
  PlayGameMoves("g1f3 g8f6 f3g1");
  StoreHash(MoveOf("f6g8"), 777, 5, BoundExact);
  EnterNode(1);
  EXPECT_NE(Search(2, 1, -8100, 8100, true), 777);
  EXPECT_GT(NodeCount, 0u);

  ClearHashTable();
  StoreHash(MoveOf("f6h5"), 777, 5, BoundExact);
  NodeCount = 0;
  EnterNode(1);
  EXPECT_EQ(Search(2, 1, -8100, 8100, true), 777);
  EXPECT_EQ(NodeCount, 0u);
}

TEST(Search, CaptureCutoffFeedsHistoryButNotKillers) {
  PrepareSearch("4k3/8/8/3q4/8/8/3R4/4K3 w - -", 1);
  SearchStack[1].killer1 = SearchStack[1].killer2 = 0;
  Move capture = MoveOf("d2d5");
  EXPECT_GE(Search(2, 1, -8100, 100, false), 100);
  EXPECT_EQ(HistoryScores[White][capture & 0xFFF], 4u);
  EXPECT_EQ(SearchStack[1].killer1, 0);
  const HashEntry* entry = FindHashEntry();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(EntryMove(*entry), capture);
  EXPECT_EQ(EntryBound(*entry), BoundLower);
}

TEST(Search, QuietCutoffBecomesKiller) {
  PrepareSearch("6k1/5ppp/8/8/8/8/8/R5K1 w - -", 1);
  SearchStack[1].killer1 = SearchStack[1].killer2 = 0;
  EXPECT_GE(Search(2, 1, -8100, 8000, false), 8000);  // Ra8 mates
  EXPECT_EQ(SearchStack[1].killer1, MoveOf("a1a8"));
}

// Many queens give lists of well over a hundred moves and long capture
// chains: the searches must stay inside the move buffer, the ordering keys
// and the search stack whatever the line.
const char* const QueenSwarm = "k7/1q1q1q2/8/q1q1q1q1/1Q1Q1Q1Q/8/2Q1Q1Q1/7K w - -";
const char* const MostMoves = "R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - -";  // 218 legal moves
const char* const Crowds[] = {QueenSwarm, MostMoves};

struct LineState {
  PlyRecord* ply = CurrentPly;
  HistoryEntry* top = HistoryTop;
  std::uint64_t key = HashKey;
  int side = SideToMove;
};

void ExpectRestored(const LineState& before) {
  EXPECT_EQ(CurrentPly, before.ply);
  EXPECT_EQ(HistoryTop, before.top);
  EXPECT_EQ(HashKey, before.key);
  EXPECT_EQ(SideToMove, before.side);
}

TEST(SearchLimits, ACrowdNeedsMoreThanTheOrderingKeys) {
  SetUpPosition(MostMoves);
  CheckInfo info{};
  ScoredMove* end = MoveGenerators[GenerateAll + SideToMove](MoveStack, info);
  EXPECT_GT(end - MoveStack, MaxOrderKeys);
}

TEST(SearchLimits, FullMoveBufferTurnsTheNodeIntoALeaf) {
  for (const char* fen : Crowds) {
    PrepareSearch(fen, 1);
    EnterNode(1, MoveStack + MoveStackSize - 300);
    LineState before;
    int score = Search(3, 1, -8100, 8100, true);
    EXPECT_GE(score, -8100);
    EXPECT_LE(score, 8100);
    ExpectRestored(before);
  }
}

TEST(SearchLimits, NodeThatFitsLeavesNoRoomForItsChildren) {
  for (const char* fen : Crowds) {
    PrepareSearch(fen, 1);
    EnterNode(1, MoveStack + MoveStackSize - 800);
    LineState before;
    Search(2, 1, -8100, 8100, true);
    ExpectRestored(before);
    EXPECT_LE(SearchStack[1].listEnd, MoveStack + MoveStackSize);
  }
}

TEST(SearchLimits, CrowdedNodesSearchFromTheRoot) {
  for (const char* fen : Crowds) {
    PrepareSearch(fen, 1);
    LineState before;
    Search(3, 1, -8100, 8100, true);
    ExpectRestored(before);
  }
}

TEST(SearchLimits, DeepestPliesHandOverToQuiescenceAndEvaluation) {
  for (int ply : {125, 127, 128, 133, 135}) {
    PrepareSearch(QueenSwarm, ply);
    LineState before;
    Search(2, ply, -8100, 8100, true);
    ExpectRestored(before);
    EnterNode(ply);
    Quiesce(0, ply, -8100, 8100);
    ExpectRestored(before);
  }
  CurrentPly = SearchStack;
}

}  // namespace
