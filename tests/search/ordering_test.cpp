/*
 * Checks the null move, the killer slots and the order in which a node's moves are picked. The
 * ordering tests write made-up moves into MoveStack and point a ply record at them.
 * MarkForOrdering then scores the hash move and killers, and SelectNextMove brings the best
 * remaining move to nextMove, once for each step. Quiet moves are ranked by HistoryScores for the
 * side to move.
 */
#include <algorithm>
#include <vector>

#include "board/zobrist.h"
#include "search_fixture.h"

namespace {

TEST(NullMove, PassesTheMoveAndRestoresEverything) {
  SetUpPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  PlayGameMoves("e2e4");
  // Square 44 is e3 (row 5 from the top, file 4). The key checks below depend on an en passant
  // square being set.
  ASSERT_EQ(EpSquare, 44);
  const std::uint64_t key = HashKey;
  const std::uint32_t pawnKey = PawnKey;
  const CastleRights castling = Castling;
  const int side = SideToMove;
  HistoryEntry* const top = HistoryTop;
  const int clock = top->halfmoveClock;
  PlyRecord* record = &SearchStack[0];

  MakeNullMove(record);
  EXPECT_EQ(SideToMove, side ^ 1);
  EXPECT_EQ(EpSquare, 0);
  // Only the en passant term leaves the key. The side to move has no term of its own, as the hash
  // table is split by side instead.
  EXPECT_EQ(HashKey, key ^ Zobrist[0][44]);
  EXPECT_EQ(PawnKey, pawnKey ^ static_cast<std::uint32_t>(Zobrist[0][44]));
  EXPECT_EQ(HistoryTop, top + 1);
  EXPECT_EQ(top->move, MoveNull);
  EXPECT_EQ(HistoryTop->key, HashKey);
  EXPECT_EQ(HistoryTop->halfmoveClock, clock + 1);

  UnmakeNullMove(record);
  EXPECT_EQ(SideToMove, side);
  EXPECT_EQ(EpSquare, 44);
  EXPECT_EQ(HashKey, key);
  EXPECT_EQ(PawnKey, pawnKey);
  EXPECT_EQ(Castling, castling);
  EXPECT_EQ(HistoryTop, top);
}

TEST(Killers, NewestFirstWithoutDuplicates) {
  PlyRecord record{};
  UpdateKillers(&record, 0x0D24);
  UpdateKillers(&record, 0x0D25);
  EXPECT_EQ(record.killer1, 0x0D25);
  EXPECT_EQ(record.killer2, 0x0D24);
  // Repeating the newest killer must not push it into the second place too, which would lose
  // 0x0D24.
  UpdateKillers(&record, 0x0D25);
  EXPECT_EQ(record.killer2, 0x0D24);
  UpdateKillers(&record, 0x0D26);
  EXPECT_EQ(record.killer1, 0x0D26);
  EXPECT_EQ(record.killer2, 0x0D25);
}

// The moves need not be playable on the board, since ordering looks only at the move words and
// scores. A score of -30000 stands for a quiet move not yet ranked, while captures carry higher
// scores.
class OrderingTest : public ::testing::Test {
 protected:
  static constexpr int Ply = 5;
  PlyRecord* record = &SearchStack[Ply];

  void SetUp() override {
    SetUpPosition("4k3/8/8/8/8/8/8/4K3 w - -");
    std::fill(std::begin(HistoryScores[White]), std::end(HistoryScores[White]), 0u);
    record->hashMove = record->killer1 = record->killer2 = 0;
  }
  static Move Quiet(int n) { return static_cast<Move>(0x100 + n); }
  void SetList(const std::vector<ScoredMove>& moves) {
    std::copy(moves.begin(), moves.end(), MoveStack);
    record->nextMove = MoveStack;
    record->listEnd = MoveStack + moves.size();
  }
  // Marking comes once, before the first selection. The loop itself advances nextMove, as
  // SelectNextMove only fills the current place. MoveStack is reordered on the way.
  std::vector<Move> SearchOrder() {
    std::vector<Move> order;
    MarkForOrdering(record);
    for (; record->nextMove < record->listEnd; ++record->nextMove) {
      SelectNextMove(record);
      order.push_back(record->nextMove->move);
    }
    return order;
  }
};

// One move is both hash move and killer; the killer mark must not replace the hash move's 30000.
TEST_F(OrderingTest, HashMoveBeatsItsOwnKillerMark) {
  SetList({{-30000, Quiet(1)}, {-30000, Quiet(2)}});
  record->hashMove = Quiet(2);
  record->killer1 = Quiet(2);
  MarkForOrdering(record);
  EXPECT_EQ(MoveStack[1].score, 30000);
}

TEST_F(OrderingTest, HashCapturesKillersThenQuietMovesByHistory) {
  std::vector<ScoredMove> list;
  for (int n = 0; n < 30; ++n) list.push_back({-30000, Quiet(n)});
  list.insert(list.begin() + 10, {-9600, 0x1F01});
  list.insert(list.begin() + 20, {-9500, 0x1F02});
  list.push_back({-30000, Quiet(40)});
  list.push_back({-30000, Quiet(41)});
  list.push_back({-30000, Quiet(42)});
  SetList(list);
  record->hashMove = Quiet(40);
  record->killer1 = Quiet(41);
  record->killer2 = Quiet(42);
  // The product is taken first, so this is 100 + (7 * n) % 30. As 7 and 30 share no factor, the 30
  // values all differ and no tie can blur the order: Quiet(17) gets 129 and comes first, Quiet(0)
  // gets 100 and comes last.
  for (int n = 0; n < 30; ++n) HistoryScores[White][Quiet(n) & 0xFFF] = static_cast<std::uint32_t>(100 + 7 * n % 30);

  std::vector<Move> order = SearchOrder();
  ASSERT_EQ(order.size(), list.size());
  std::vector<Move> expected = {Quiet(40), 0x1F02, 0x1F01, Quiet(41), Quiet(42)};
  std::vector<int> quiet(30);
  for (int n = 0; n < 30; ++n) quiet[n] = n;
  std::stable_sort(quiet.begin(), quiet.end(), [](int a, int b) { return 7 * a % 30 > 7 * b % 30; });
  for (int n : quiet) expected.push_back(Quiet(n));
  EXPECT_EQ(order, expected);
}

// With no hash move, killer or capture, the first selection already switches to history order.
// Quiet(2) had a count of 0 then, so Quiet(1) with 10 still precedes it.
TEST_F(OrderingTest, KeysAreFixedAtTheSwitchToHistoryOrder) {
  SetList({{-30000, Quiet(1)}, {-30000, Quiet(2)}, {-30000, Quiet(3)}});
  HistoryScores[White][Quiet(1)] = 10;
  HistoryScores[White][Quiet(3)] = 50;
  MarkForOrdering(record);
  SelectNextMove(record);
  EXPECT_EQ(record->nextMove->move, Quiet(3));
  ++record->nextMove;
  HistoryScores[White][Quiet(2)] = 1000;  // too late for this node
  SelectNextMove(record);
  EXPECT_EQ(record->nextMove->move, Quiet(1));
}

// Both keys lie 3000 above the history count. The first count is 1000 short of 2^32, so its sum
// wraps to 2000 and the far larger count sorts last.
TEST_F(OrderingTest, HistoryKeysWrapAtThirtyTwoBits) {
  SetList({{-30000, Quiet(1)}, {-30000, Quiet(2)}});
  HistoryScores[White][Quiet(1)] = 0xFFFFFFFFu - 999;  // key 2000 after the wrap
  HistoryScores[White][Quiet(2)] = 5000;               // key 8000
  EXPECT_EQ(SearchOrder(), (std::vector<Move>{Quiet(2), Quiet(1)}));
}

TEST_F(OrderingTest, MoreMovesThanKeysStayInsideTheRecord) {
  constexpr int Count = 200;
  std::vector<ScoredMove> list;
  for (int n = 0; n < Count; ++n) {
    list.push_back({-30000, Quiet(n)});
    HistoryScores[White][Quiet(n) & 0xFFF] = static_cast<std::uint32_t>(n);
  }
  SetList(list);
  PlyRecord& next = SearchStack[Ply + 1];
  // The record after this one is filled with a pattern, so a key written past the end of the
  // record's own storage would show up in the comparison.
  std::memset(static_cast<void*>(&next), 0xA5, sizeof next);
  PlyRecord canary = next;

  std::vector<Move> order = SearchOrder();
  EXPECT_EQ(std::memcmp(&next, &canary, sizeof next), 0);
  ASSERT_EQ(order.size(), std::size_t(Count));
  std::vector<Move> expected;
  // History grows with n, so the moves that have keys come out in reverse list order.
  for (int n = MaxOrderKeys - 1; n >= 0; --n) expected.push_back(Quiet(n));  // by history
  for (int n = MaxOrderKeys; n < Count; ++n) expected.push_back(Quiet(n));    // then in list order
  EXPECT_EQ(order, expected);
  // Clears the pattern so that later users of this ply do not find it as moves or pointers.
  std::memset(static_cast<void*>(&next), 0, sizeof next);
}

}  // namespace
