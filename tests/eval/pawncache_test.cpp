// The pawn cache: an entry is found only under its own pawn key, a hit gives
// exactly the score a fresh computation gives, and the stored word has the
// score offset by 8190 in its low half and the key's top 12 bits on top.
#include <gtest/gtest.h>

#include "board/position.h"
#include "eval/evaluate.h"
#include "eval_test_util.h"

using evaltest::LoadFen;

namespace {

const char* const Middlegame = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R1BQ1RK1 w - -";

std::uint32_t& CurrentEntry() { return PawnCache[PawnKey & 0xFFFFF]; }

TEST(PawnCache, HitGivesTheFreshScore) {
  LoadFen(Middlegame);
  ASSERT_EQ(CurrentEntry(), 0u) << "setup empties the cache";
  const int fresh = Evaluate();
  const int pawns = ComputePawnStructure(MaterialStage());
  EXPECT_EQ(CurrentEntry(), (static_cast<std::uint32_t>(pawns + 8190) & 0xFFFF) | (PawnKey & 0xFFF00000));
  EXPECT_EQ(Evaluate(), fresh);
  EXPECT_EQ(PawnStructureScore(MaterialStage()), pawns);
}

TEST(PawnCache, EntryIsTrustedOnlyUnderItsOwnKey) {
  LoadFen(Middlegame);
  const int fresh = Evaluate();
  const int pawns = ComputePawnStructure(MaterialStage());
  const std::uint32_t check = PawnKey & 0xFFF00000;

  // A planted score under the right key is taken as it stands...
  CurrentEntry() = check | static_cast<std::uint32_t>(8190 + pawns + 77);
  EXPECT_EQ(Evaluate(), fresh + 77);
  // ...one under another key's top bits is recomputed and overwritten...
  CurrentEntry() = (check ^ 0x00100000) | static_cast<std::uint32_t>(8190 + pawns + 77);
  EXPECT_EQ(Evaluate(), fresh);
  EXPECT_EQ(CurrentEntry() & 0xFFF00000, check);
  // ...and a zero low half marks an empty entry even under the right key.
  CurrentEntry() = check;
  EXPECT_EQ(Evaluate(), fresh);
}

TEST(PawnCache, ClearingEmptiesEveryEntry) {
  LoadFen(Middlegame);
  Evaluate();
  ASSERT_NE(CurrentEntry(), 0u);
  ClearPawnCache();
  EXPECT_EQ(CurrentEntry(), 0u);
}

}  // namespace
