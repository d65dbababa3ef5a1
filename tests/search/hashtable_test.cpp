/*
 * Checks how search results are packed into the hash table, which entry a full bucket gives up,
 * and what a probe hands back to a node. StoreHash and FindHashEntry take the position from the
 * globals HashKey and SideToMove, so the tests steer them by setting these. HashGeneration,
 * IterationDepth and FailState are shared in the same way, and a test that needs a certain value
 * sets it first.
 */
#include "search_fixture.h"

namespace {

// Keys that share a bucket: same low 21 bits, different check bits.
constexpr std::uint64_t BucketBits = 0x0012345;
// The n + 1 at bit 40 makes the upper half of the key nonzero and different for each n: 0x100 for
// n = 0, 0x200 for n = 1. A slot holding one of these keys can therefore be told from an empty one
// by word1 alone.
std::uint64_t KeyInBucket(std::uint32_t n) { return (std::uint64_t(n + 1) << 40) | (std::uint64_t(n) << 21) | BucketBits; }

class HashTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUpPosition("4k3/8/8/8/8/8/8/4K3 w - -");
    ClearHashTable();
    SideToMove = White;
  }
  // The side to move is the index bit above the key bits, so the same key lands in a different
  // bucket for each side.
  HashBucket& Bucket() { return HashTable[(std::size_t(SideToMove) << HashTableBits) | BucketBits]; }
  // Key check of the slot: which of our keys sits there.
  std::uint32_t SlotHigh(int slot) { return Bucket().slot[slot].word1; }
  // Leaves HashKey on the stored key, so a FindHashEntry or ProbeHash that follows looks for this
  // very entry.
  void StoreAs(std::uint64_t key, int depth, int bound, Move move = 0x0D24, int score = 17) {
    HashKey = key;
    StoreHash(move, score, depth, bound);
  }
};

TEST_F(HashTableTest, EntryPacksEveryField) {
  HashKey = KeyInBucket(3);
  HashGeneration = 1;
  StoreHash(0x0D24, -25, 9, BoundLower);
  const HashEntry* entry = FindHashEntry();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->word0, (static_cast<std::uint32_t>(HashKey) & 0xFFFF0000u) | 0x0D24);
  EXPECT_EQ(entry->word1, static_cast<std::uint32_t>(HashKey >> 32));
  EXPECT_EQ(EntryMove(*entry), 0x0D24);
  EXPECT_EQ(EntryDepth(*entry), 9);
  EXPECT_EQ(EntryBound(*entry), BoundLower);
  EXPECT_EQ(EntryGeneration(*entry), 1);
  EXPECT_EQ(EntryScore(*entry), -25);
}

// The score sits in the top 14 bits of word2 with 8190 added, so -8100 is stored as 90 and 8193 as
// 16383, the largest value that fits. The table is cleared for each case because a second store of
// equal depth and bound would be ignored.
TEST_F(HashTableTest, ScoreFieldRunsFromIllegalToMate) {
  const struct {
    int score;
    std::uint32_t field;
  } cases[] = {{-8190, 0}, {8100, 16290}, {-8100, 90}, {0, 8190}, {8193, 16383}};
  for (const auto& c : cases) {
    ClearHashTable();
    StoreAs(KeyInBucket(0), 5, BoundExact, 0x0D24, c.score);
    EXPECT_EQ(Bucket().slot[0].word2 >> 18, c.field) << c.score;
    EXPECT_EQ(EntryScore(Bucket().slot[0]), c.score);
  }
}

// With equal depth and bound no newcomer displaces slot 0, so keys 0, 1 and 2 take slots 0, 1 and
// 2, and key 3 overwrites slot 2.
TEST_F(HashTableTest, EmptyBucketFillsSlotsInOrderAndSlotTwoTakesTheRest) {
  for (std::uint32_t n = 0; n < 4; ++n) StoreAs(KeyInBucket(n), 5, BoundExact);
  EXPECT_EQ(SlotHigh(0), KeyInBucket(0) >> 32);
  EXPECT_EQ(SlotHigh(1), KeyInBucket(1) >> 32);
  EXPECT_EQ(SlotHigh(2), KeyInBucket(3) >> 32);  // the third was displaced from slot 2
}

TEST_F(HashTableTest, DeeperResultPushesSlotZeroIntoSlotOne) {
  StoreAs(KeyInBucket(0), 5, BoundExact);
  StoreAs(KeyInBucket(1), 3, BoundExact);
  StoreAs(KeyInBucket(2), 7, BoundExact);
  EXPECT_EQ(SlotHigh(0), KeyInBucket(2) >> 32);
  EXPECT_EQ(SlotHigh(1), KeyInBucket(0) >> 32);  // the depth-3 entry is lost
  EXPECT_EQ(EntryDepth(Bucket().slot[1]), 5);
}

// The scores 40 to 43 serve as labels that show which store was kept.
TEST_F(HashTableTest, SamePositionInSlotZeroNeedsMoreDepthOrStrongerBound) {
  StoreAs(KeyInBucket(0), 5, BoundLower, 0x0D24, 40);
  StoreAs(KeyInBucket(0), 5, BoundUpper, 0x0D24, 41);  // weaker bound: ignored
  EXPECT_EQ(EntryScore(Bucket().slot[0]), 40);
  StoreAs(KeyInBucket(0), 4, BoundExact, 0x0D24, 42);  // shallower: ignored
  EXPECT_EQ(EntryScore(Bucket().slot[0]), 40);
  StoreAs(KeyInBucket(0), 5, BoundExact, 0x0D24, 43);
  EXPECT_EQ(EntryScore(Bucket().slot[0]), 43);
  EXPECT_EQ(EntryBound(Bucket().slot[0]), BoundExact);
  EXPECT_EQ(Bucket().slot[1].word1, 0u);  // nothing was pushed down
}

// The bounds rank exact over lower over upper. The displaced entry moves down to slot 1 and is not
// lost.
TEST_F(HashTableTest, EqualDepthGivesWayOnlyToStrongerBound) {
  StoreAs(KeyInBucket(0), 5, BoundUpper);
  StoreAs(KeyInBucket(1), 5, BoundLower);  // stronger bound replaces slot 0
  EXPECT_EQ(SlotHigh(0), KeyInBucket(1) >> 32);
  EXPECT_EQ(SlotHigh(1), KeyInBucket(0) >> 32);
}

// Generation 0 marks the book entry. By bound alone the exact book entry would hold slot 0 against
// an upper bound of the same depth, so the generation decides here.
TEST_F(HashTableTest, BookEntryGivesWayToSearchResultOfItsDepth) {
  HashGeneration = 0;
  StoreAs(KeyInBucket(0), 0, BoundExact, 0x0D24, -8190);
  HashGeneration = 1;
  StoreAs(KeyInBucket(1), 0, BoundUpper);
  EXPECT_EQ(SlotHigh(0), KeyInBucket(1) >> 32);
  EXPECT_EQ(EntryGeneration(Bucket().slot[1]), 0);
}

TEST_F(HashTableTest, EachSideToMoveHasItsOwnTable) {
  StoreAs(KeyInBucket(0), 5, BoundExact);
  EXPECT_NE(FindHashEntry(), nullptr);
  // HashKey is unchanged, so the miss comes from the side alone.
  SideToMove = Black;
  EXPECT_EQ(FindHashEntry(), nullptr);
  StoreAs(KeyInBucket(0), 6, BoundExact);
  EXPECT_EQ(EntryDepth(*FindHashEntry()), 6);
  SideToMove = White;
  EXPECT_EQ(EntryDepth(*FindHashEntry()), 5);
}

TEST_F(HashTableTest, KeyBitsBelowTwentyOneAreTheIndexOnly) {
  StoreAs(KeyInBucket(0), 5, BoundExact);
  HashKey = KeyInBucket(0) ^ (1u << 20);  // another bucket
  EXPECT_EQ(FindHashEntry(), nullptr);
  HashKey = KeyInBucket(0) ^ (1u << 21);  // same bucket, other check bits
  EXPECT_EQ(FindHashEntry(), nullptr);
  // Bit 63 is kept in word1 and bit 21 in word0, so the two misses show that both words are
  // compared.
  HashKey = KeyInBucket(0) ^ (std::uint64_t(1) << 63);
  EXPECT_EQ(FindHashEntry(), nullptr);
}

// A lower bound cuts when it reaches beta, equality included, and otherwise can only raise alpha:
// 50 turns the window -100..100 into 50..100. An upper bound mirrors this at alpha. A bound
// outside the window on its harmless side, such as a lower bound of -150, changes nothing, and a
// cut leaves the window as it was.
TEST_F(HashTableTest, ProbeCutsOrNarrowsByBound) {
  const struct {
    int bound, score, alpha, beta;
    bool cut;
    int newAlpha, newBeta;
  } cases[] = {
      {BoundExact, 50, -100, 100, true, -100, 100},
      {BoundLower, 100, -100, 100, true, -100, 100},
      {BoundLower, 50, -100, 100, false, 50, 100},
      {BoundLower, -150, -100, 100, false, -100, 100},
      {BoundUpper, -100, -100, 100, true, -100, 100},
      {BoundUpper, 50, -100, 100, false, -100, 50},
      {BoundUpper, 150, -100, 100, false, -100, 100},
  };
  for (const auto& c : cases) {
    ClearHashTable();
    StoreAs(KeyInBucket(0), 6, c.bound, 0x0D24, c.score);
    int alpha = c.alpha, beta = c.beta;
    PlyRecord& node = SearchStack[3];
    EXPECT_EQ(ProbeHash(&node, 6, alpha, beta), c.cut) << c.bound << " " << c.score;
    EXPECT_EQ(alpha, c.newAlpha);
    EXPECT_EQ(beta, c.newBeta);
    EXPECT_EQ(node.hashMove, 0x0D24);
    EXPECT_EQ(node.hashDepth, 6);
  }
}

TEST_F(HashTableTest, ShallowEntryGivesOnlyMoveAndDepth) {
  StoreAs(KeyInBucket(0), 4, BoundExact, 0x0D24, 50);
  PlyRecord& node = SearchStack[3];
  int alpha = -100, beta = 100;
  EXPECT_FALSE(ProbeHash(&node, 5, alpha, beta));
  EXPECT_EQ(node.hashMove, 0x0D24);
  EXPECT_EQ(node.hashDepth, 4);
  // A miss must zero the move and depth, or the node would keep those of the position probed
  // before.
  HashKey = KeyInBucket(1);
  EXPECT_FALSE(ProbeHash(&node, 5, alpha, beta));
  EXPECT_EQ(node.hashMove, 0);
  EXPECT_EQ(node.hashDepth, 0);
}

// Both probes meet the same depth-8 lower bound of 50. While FailState is set, the root at the
// iteration's depth must keep alpha at -100; the node at ply 2 may raise it to 50.
TEST_F(HashTableTest, ResolvingAnAspirationFailureKeepsTheRootWindow) {
  StoreAs(KeyInBucket(0), 8, BoundLower, 0x0D24, 50);
  IterationDepth = 8;
  FailState = 1;
  int alpha = -100, beta = 100;
  EXPECT_FALSE(ProbeHash(&SearchStack[0], 8, alpha, beta));
  EXPECT_EQ(alpha, -100);
  alpha = -100;
  EXPECT_FALSE(ProbeHash(&SearchStack[2], 6, alpha, beta));  // not the root's depth
  EXPECT_EQ(alpha, 50);
  FailState = 0;
}

// Depth 0 satisfies the probe and the bound is exact, which would normally cut. The book entry
// still leaves the window alone and passes on only its move.
TEST_F(HashTableTest, BookEntryOffersItsMoveButNoScore) {
  HashGeneration = 0;
  StoreAs(KeyInBucket(0), 0, BoundExact, 0x0D24, -8190);
  HashGeneration = 1;
  int alpha = -100, beta = 100;
  PlyRecord& node = SearchStack[4];
  EXPECT_FALSE(ProbeHash(&node, 0, alpha, beta));
  EXPECT_EQ(node.hashMove, 0x0D24);
  EXPECT_EQ(node.hashDepth, 0);
  EXPECT_EQ(alpha, -100);
}

TEST_F(HashTableTest, ClearEmptiesBothTables) {
  StoreAs(KeyInBucket(0), 5, BoundExact);
  SideToMove = Black;
  StoreAs(KeyInBucket(0), 5, BoundExact);
  ClearHashTable();
  EXPECT_EQ(FindHashEntry(), nullptr);
  SideToMove = White;
  EXPECT_EQ(FindHashEntry(), nullptr);
}

}  // namespace
