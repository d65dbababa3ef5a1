// The piece-square tables keep the values and ranges they were designed
// with, and PstByMaterial hands out the right table for each game stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "eval/evaluate.h"
#include "eval_test_util.h"

namespace {

using evaltest::Sq;

// Row of a rank, a-file first, as the tables are written.
std::vector<int> Rank(const PstTable& table, int rank) {
  // Tables start with rank 8 at index 0, so rank 7 is row 1, entries 8 to 15, and rank 1 is row 7,
  // entries 56 to 63.
  const int row = 8 - rank;
  return std::vector<int>(table + 8 * row, table + 8 * row + 8);
}

// Both bounds are inclusive and both must occur in the table: the test compares them with the real
// minimum and maximum, so a range that is merely wide enough fails.
struct Range {
  const char* name;
  const std::int16_t* table;
  int low;
  int high;
};

TEST(PieceSquareTables, RangesAreReachedAndKept) {
  const Range ranges[] = {
      {"KingPst1", KingPst1, -55, 12},    {"KingPst2", KingPst2, -35, 6},
      {"KingPst3", KingPst3, -8, 4},      {"KingPst4", KingPst4, -26, 9},
      {"PawnPst1", PawnPst1, -9, 99},     {"PawnPst2", PawnPst2, -9, 199},
      {"PawnPst3", PawnPst3, -9, 299},    {"PawnPst4", PawnPst4, -9, 499},
      {"KnightPst1", KnightPst1, -20, 17}, {"KnightPst2", KnightPst2, -19, 15},
      {"BishopPst1", BishopPst1, -27, 13}, {"BishopPst2", BishopPst2, -15, 13},
      {"RookPst1", RookPst1, -10, 12},    {"RookPst2", RookPst2, -8, 12},
      {"QueenPst1", QueenPst1, -4, 9},    {"QueenPst2", QueenPst2, -4, 9},
  };
  for (const Range& r : ranges) {
    EXPECT_EQ(*std::min_element(r.table, r.table + 64), r.low) << r.name;
    EXPECT_EQ(*std::max_element(r.table, r.table + 64), r.high) << r.name;
  }
}

TEST(PieceSquareTables, GivenRowsAndSquares) {
  using Row = std::vector<int>;
  EXPECT_EQ(Rank(KingPst1, 1), (Row{4, 12, -2, -6, -6, -2, 12, 4}));
  // Differs from rank 1 on c8 and f8 only, -4 against -2; these are the two pairs that the Shapes
  // test lists for KingPst1.
  EXPECT_EQ(Rank(KingPst1, 8), (Row{4, 12, -4, -6, -6, -4, 12, 4}));
  EXPECT_EQ(Rank(KingPst2, 1), (Row{0, 6, -2, -3, -3, -2, 6, 0}));
  EXPECT_EQ(Rank(PawnPst1, 7), (Row{18, 31, 33, 40, 40, 33, 31, 18}));
  EXPECT_EQ(Rank(PawnPst2, 7), (Row{29, 44, 48, 53, 53, 48, 44, 29}));
  EXPECT_EQ(Rank(PawnPst3, 7), (Row{52, 64, 67, 75, 75, 67, 64, 52}));
  EXPECT_EQ(Rank(PawnPst4, 7), (Row{72, 90, 99, 104, 104, 99, 90, 72}));
  EXPECT_EQ(Rank(PawnPst4, 5), (Row{18, 24, 28, 30, 28, 24, 30, 18}));
  EXPECT_EQ(Rank(KnightPst1, 1), (Row{-20, -18, -12, -10, -10, -12, -18, -20}));
  EXPECT_EQ(Rank(KnightPst2, 1), (Row{-19, -14, -8, -6, -6, -8, -14, -19}));
  EXPECT_EQ(Rank(BishopPst1, 1), (Row{-12, -14, -9, -9, -14, -12, -15, 0}));
  EXPECT_EQ(Rank(BishopPst1, 8), (Row{-15, -12, -14, -9, -9, -14, -12, -27}));
  EXPECT_EQ(Rank(BishopPst2, 1), (Row{-15, -10, -9, -5, -5, -9, -10, -15}));
  EXPECT_EQ(Rank(RookPst1, 7), (Row{7, 9, 11, 12, 12, 11, 9, 7}));
  EXPECT_EQ(Rank(RookPst1, 1), (Row{-10, -9, 0, 1, 1, 0, -9, -10}));
  EXPECT_EQ(Rank(RookPst2, 1), (Row{-8, -6, 0, 1, 1, 0, -6, -8}));
  EXPECT_EQ(Rank(QueenPst1, 1), (Row{-4, -3, 0, 9, 9, 0, -3, -4}));
  EXPECT_EQ(Rank(QueenPst2, 7), (Row{6, 7, 8, 9, 9, 8, 7, 6}));
  EXPECT_EQ(Rank(QueenPst2, 1), (Row{-4, -3, 0, 1, 1, 0, -3, -4}));
  for (const PstTable* pawns : {&PawnPst1, &PawnPst2, &PawnPst3, &PawnPst4}) {
    // Taken from the table itself, so this loop proves only that the promotion rank is flat; the
    // values are pinned just below. Row needs parentheses here: they make eight copies, where
    // braces would make the two-element row 8, promotion.
    const int promotion = (*pawns)[0];
    EXPECT_EQ(Rank(*pawns, 8), Row(8, promotion));
  }
  // These four values are also the upper bounds in RangesAreReachedAndKept, so a change to a
  // promotion value has to be made in both tests.
  EXPECT_EQ(PawnPst1[0], 99);
  EXPECT_EQ(PawnPst2[0], 199);
  EXPECT_EQ(PawnPst3[0], 299);
  EXPECT_EQ(PawnPst4[0], 499);
  // The centre goes from the worst place for the king in the first two tables, -55 and -35, to the
  // best in the last two, 4 and 9.
  for (const char* centre : {"d4", "e4", "d5", "e5"}) {
    EXPECT_EQ(KingPst1[Sq(centre)], -55) << centre;
    EXPECT_EQ(KingPst2[Sq(centre)], -35) << centre;
    EXPECT_EQ(KingPst3[Sq(centre)], 4) << centre;
    EXPECT_EQ(KingPst4[Sq(centre)], 9) << centre;
    EXPECT_EQ(KnightPst1[Sq(centre)], 17) << centre;
    EXPECT_EQ(KnightPst2[Sq(centre)], 15) << centre;
  }
  for (const char* home : {"d2", "e2"}) {
    EXPECT_EQ(PawnPst1[Sq(home)], -9);
    EXPECT_EQ(PawnPst2[Sq(home)], -9);
  }
  for (const char* corner : {"a1", "h1", "a8", "h8"}) EXPECT_EQ(KingPst4[Sq(corner)], -26);
}

TEST(PieceSquareTables, Shapes) {
  for (int sq = 0; sq < 64; ++sq) {
    const int row = RowOf(sq), file = FileOf(sq);
    // Distance to the nearest edge, 0 to 3 in each direction. A corner gives -8 + 2 * 0 = -8 and
    // d4 gives -8 + 2 * (3 + 3) = 4, the two ends of KingPst3's range.
    const int edgeRows = std::min(row, 7 - row), edgeFiles = std::min(file, 7 - file);
    EXPECT_EQ(KingPst3[sq], -8 + 2 * (edgeRows + edgeFiles)) << sq;
    // Flipping the low three bits mirrors the files, a8 to h8; flipping the next three with 56
    // mirrors the ranks, a8 to a1.
    EXPECT_EQ(KingPst4[sq], KingPst4[sq ^ 7]) << sq;
    EXPECT_EQ(KingPst4[sq], KingPst4[sq ^ 56]) << sq;
    // Row 7 is rank 1, where the two rook tables part: a1 is -10 in the first and -8 in the
    // second.
    if (row != 7) {
      EXPECT_EQ(RookPst2[sq], RookPst1[sq]) << sq;
    }
  }
  // The opening and middlegame king tables are symmetric top to bottom
  // except on the squares where the white king's home side is favoured.
  const std::vector<int> kingPst1Differs = {Sq("c1"), Sq("f1")};
  const std::vector<int> kingPst2Differs = {Sq("c2"), Sq("d2"), Sq("e2"), Sq("f2"), Sq("c3"), Sq("f3")};
  // Squares 32 to 63 are ranks 4 to 1, and the exclusive or with 56 finds the partner in the upper
  // half, so one pass meets each pair once. The lists must therefore name squares of the lower
  // half.
  for (int sq = 32; sq < 64; ++sq) {
    const bool differs1 = std::count(kingPst1Differs.begin(), kingPst1Differs.end(), sq) != 0;
    const bool differs2 = std::count(kingPst2Differs.begin(), kingPst2Differs.end(), sq) != 0;
    // Comparing two truth values makes the lists exact: an unlisted difference fails, and so does
    // a listed square that no longer differs.
    EXPECT_EQ(KingPst1[sq] != KingPst1[sq ^ 56], differs1) << sq;
    EXPECT_EQ(KingPst2[sq] != KingPst2[sq ^ 56], differs2) << sq;
  }
}

TEST(PstByMaterial, StageBoundaries) {
  evaltest::LoadFen("4k3/8/8/8/8/8/8/4K3 w - -");  // the tables are built at start-up
  struct Expect {
    int stage;
    const std::int16_t* king;
    const std::int16_t* pawn;
    const std::int16_t* knight;
    const std::int16_t* rook;
  };
  // The first and last stage of each band: 0-14, 15-46, 47-62, 63-70 and 71-191. Kings change
  // table at 15, 47 and 71, pawns at 15, 63 and 71, knights and rooks at 71 only.
  const Expect expects[] = {
      {0, KingPst4, PawnPst4, KnightPst2, RookPst2},    {14, KingPst4, PawnPst4, KnightPst2, RookPst2},
      {15, KingPst3, PawnPst3, KnightPst2, RookPst2},   {46, KingPst3, PawnPst3, KnightPst2, RookPst2},
      {47, KingPst2, PawnPst3, KnightPst2, RookPst2},   {62, KingPst2, PawnPst3, KnightPst2, RookPst2},
      {63, KingPst2, PawnPst2, KnightPst2, RookPst2},   {70, KingPst2, PawnPst2, KnightPst2, RookPst2},
      {71, KingPst1, PawnPst1, KnightPst1, RookPst1},   {191, KingPst1, PawnPst1, KnightPst1, RookPst1},
  };
  for (const Expect& e : expects) {
    // These compare addresses, not contents, so a copy with equal values would fail. That matters
    // for the rooks, whose two tables agree on seven ranks.
    EXPECT_EQ(PstByMaterial[PstKing][e.stage], e.king) << e.stage;
    EXPECT_EQ(PstByMaterial[PstPawn][e.stage], e.pawn) << e.stage;
    EXPECT_EQ(PstByMaterial[PstKnight][e.stage], e.knight) << e.stage;
    EXPECT_EQ(PstByMaterial[PstRook][e.stage], e.rook) << e.stage;
  }
  // Bishops and queens have two tables like the knights, so the two stages around their one
  // boundary are enough.
  EXPECT_EQ(PstByMaterial[PstBishop][70], BishopPst2);
  EXPECT_EQ(PstByMaterial[PstBishop][71], BishopPst1);
  EXPECT_EQ(PstByMaterial[PstQueen][70], QueenPst2);
  EXPECT_EQ(PstByMaterial[PstQueen][71], QueenPst1);
  // Both colours of a piece reach the same array; the exchange evaluation
  // reads black pieces at their own squares.
  const PstKind kinds[13] = {PstKing,   PstPawn, PstPawn, PstKnight, PstKnight, PstBishop, PstBishop,
                             PstRook,   PstRook, PstQueen, PstQueen, PstKing,   PstKing};
  // The kinds are indexed by piece code, and the entry for code 0 only fills the unused slot. The
  // cast turns the row of stages into a pointer, so the check is that both colours share one row.
  for (int piece = 1; piece <= 12; ++piece)
    EXPECT_EQ(PstByPiece[piece], static_cast<const std::int16_t* const*>(PstByMaterial[kinds[piece]])) << piece;
}

TEST(KingAttackTerms, DesignedValues) {
  const int scale[58] = {0,   1,   3,   8,   10,  15,  20,  25,  30,  35,  40,  45,  50,  55,  60,
                         65,  70,  75,  80,  85,  90,  95,  100, 110, 115, 117, 120, 122, 125, 127,
                         130, 132, 135, 137, 140, 142, 145, 147, 150, 152, 155, 157, 160, 162, 165,
                         167, 170, 172, 165, 167, 170, 172, 175, 177, 190, 192, 195, 197};
  for (int i = 0; i < 58; ++i) EXPECT_EQ(KingAttackScale[i], scale[i]) << i;
  // One row for each kind and one column for each distance. The kind is used directly as the row
  // index, so the constants from TropismKnight to TropismQueen must stay within 0 to 3.
  const int near[4][8] = {
      {4, 5, 5, 2, 1, 0, 0, 0}, {5, 5, 4, 2, 1, 0, 0, 0}, {6, 5, 4, 2, 1, 0, 0, 0}, {9, 9, 8, 4, 2, 1, 0, 0}};
  for (int kind = TropismKnight; kind <= TropismQueen; ++kind)
    for (int distance = 0; distance < 8; ++distance)
      EXPECT_EQ(Tropism[kind][distance], near[kind][distance]) << kind << " " << distance;
}

TEST(KingAttackTerms, ScaleFallsBackOnceAndSaturates) {
  EXPECT_EQ(KingAttackScale[47], 172);
  EXPECT_EQ(KingAttackScale[48], 165);
  EXPECT_EQ(KingAttackScale[57], 197);
  // The scale never falls from one entry to the next except at 48, where it drops from 172 to 165.
  // That step is left out here because its two values are pinned above.
  for (int i = 1; i < KingAttackScaleSize; ++i)
    if (i != 48) {
      EXPECT_GE(KingAttackScale[i], KingAttackScale[i - 1]) << i;
    }
  // The listed values of DesignedValues end at index 57, and the rest of the array is the cap.
  // Exposure uses whole-number division: 0 to 3 weigh 1, and 15 weighs 1 + 3 = 4.
  for (int i = 58; i < KingAttackScaleSize; ++i) EXPECT_EQ(KingAttackScale[i], 200) << i;
  for (int exposure = 0; exposure < 16; ++exposure) EXPECT_EQ(ExposureWeight[exposure], 1 + exposure / 4);
}

}  // namespace
