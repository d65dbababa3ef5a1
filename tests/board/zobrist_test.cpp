// The key table and the composition of the keys at setup.
#include <set>

#include "board_test_util.h"
#include "book/positionsetup.h"

using namespace boardtest;

TEST(Zobrist, EveryUsedEntryIsDistinct) {
  std::set<std::uint64_t> used;
  for (int code = 1; code <= 12; ++code)
    for (int sq = 0; sq < 64; ++sq) used.insert(Zobrist[code][sq]);
  for (int sq = 16; sq <= 23; ++sq) used.insert(Zobrist[0][sq]);
  for (int sq = 40; sq <= 47; ++sq) used.insert(Zobrist[0][sq]);
  for (int sq : {ZobristCastleWhiteShort, ZobristCastleWhiteLong, ZobristCastleBlackShort, ZobristCastleBlackLong})
    used.insert(Zobrist[0][sq]);
  EXPECT_EQ(used.size(), 12u * 64u + 20u);
  EXPECT_EQ(used.count(0), 0u);
  // The castling-right keys sit on g1, c1, g8 and c8.
  EXPECT_EQ(ZobristCastleWhiteShort, 62);
  EXPECT_EQ(ZobristCastleWhiteLong, 58);
  EXPECT_EQ(ZobristCastleBlackShort, 6);
  EXPECT_EQ(ZobristCastleBlackLong, 2);
}

TEST(Zobrist, KeysAreWellMixed) {
  // Every bit is set in roughly half of the entries, in the 64-bit keys and in
  // the low halves that make the pawn key.
  for (int bit = 0; bit < 64; ++bit) {
    int ones = 0;
    for (int code = 0; code <= 12; ++code)
      for (int sq = 0; sq < 64; ++sq) ones += (Zobrist[code][sq] >> bit) & 1;
    EXPECT_GT(ones, 832 / 2 - 80) << bit;
    EXPECT_LT(ones, 832 / 2 + 80) << bit;
  }
}

TEST(Zobrist, SetupKeysHoldThePiecesOnly) {
  EnsureTables();
  ASSERT_TRUE(SetPosition("r3k2r/8/8/8/3pP3/8/8/R3K2R b KQkq e3", false));
  std::uint64_t key = 0;
  std::uint32_t pawnKey = 0;
  for (int sq = 0; sq < 64; ++sq) {
    if (!Board[sq]) continue;
    key ^= Zobrist[Board[sq]][sq];
    if (IsPawn(Board[sq])) pawnKey ^= static_cast<std::uint32_t>(Zobrist[Board[sq]][sq]);
  }
  EXPECT_EQ(HashKey, key);
  EXPECT_EQ(PawnKey, pawnKey);
  EXPECT_EQ(History[0].key, key);
  // The same placement with other rights and no en-passant square: same key.
  ASSERT_TRUE(SetPosition("r3k2r/8/8/8/3pP3/8/8/R3K2R w - -", false));
  EXPECT_EQ(HashKey, key);
  EXPECT_EQ(PawnKey, pawnKey);
}
