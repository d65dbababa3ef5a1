// Evaluate: exact scores of small positions worked out by hand from the
// evaluation's rules and tables, the draw rule for bare minors, colour
// symmetry, the pawn cache, and positions crowded with extra material.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "board/position.h"
#include "eval/evaluate.h"
#include "eval_test_util.h"

using evaltest::LoadFen;

namespace {

struct Case {
  const char* fen;
  int score;  // from the side to move
};

int EvaluateFen(const std::string& fen) {
  LoadFen(fen);
  return Evaluate();
}

TEST(Evaluate, StartingPositionIsLevelForEitherSide) {
  EXPECT_EQ(EvaluateFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"), 0);
  EXPECT_EQ(EvaluateFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -"), 0);
}

TEST(Evaluate, BareMinorMaterialIsADraw) {
  EXPECT_EQ(EvaluateFen("4k3/8/8/8/8/8/8/4K3 w - -"), 0);
  EXPECT_EQ(EvaluateFen("4k3/8/8/8/8/8/8/2B1K3 w - -"), 0);
  EXPECT_EQ(EvaluateFen("4k3/8/8/8/8/8/8/1N2K3 b - -"), 0);
  EXPECT_EQ(EvaluateFen("4k3/8/2n5/8/8/8/8/4K3 w - -"), 0);
  // A rook (material 5), or a single pawn, is played on.
  EXPECT_NE(EvaluateFen("4k3/8/8/8/8/8/8/R3K3 w - -"), 0);
  EXPECT_NE(EvaluateFen("4k3/8/8/8/8/8/4P3/4K3 w - -"), 0);
}

// Hand-worked scores. Stages: material 4 and 10 use the ending tables
// (KingPst4, PawnPst4 and the second piece tables); 35 and 37 KingPst3 and
// PawnPst3, with the king shelter and exposure only from 36 on.
TEST(Evaluate, HandWorkedScores) {
  const Case cases[] = {
      // Bishop a7 shut in by the pawn on b6: K 0, pawn -112, bishop 304, trapped -220.
      {"6k1/B7/1p6/8/8/8/8/6K1 w - -", -28},
      // The same with the pawn on g6: nothing is trapped.
      {"6k1/B7/6p1/8/8/8/8/6K1 w - -", 192},
      // Two rooks on the seventh: 24, 36 with the king on rank 7, 60 on rank 8.
      {"8/RR6/8/4k3/8/8/8/7K w - -", 1145},
      {"8/RR2k3/8/8/8/8/8/7K b - -", -1166},
      {"4k3/RR6/8/8/8/8/8/7K w - -", 1200},
      // One rook on the seventh gives 12 wherever the kings stand.
      {"4k3/R7/8/8/8/8/8/7K w - -", 623},
      {"8/R7/8/4k3/8/8/8/7K w - -", 604},
      // Material 37: shelters 30 against 36, exposures 1 and 1, pawns +2,
      // knight -318, rooks level, queens +2, minor down with queens on -100,
      // Black's tropism 6 (knight 2, queen 4) scaled to 20.
      {"r5k1/5ppp/8/8/6nq/7P/5PP1/R2Q2K1 w - -", -440},
      {"r5k1/5ppp/8/8/6nq/7P/5PP1/R2Q2K1 b - -", 440},
      // Material 35: no shelter and no exposure, but the king attack still
      // counts with weight 1.
      {"r5k1/5pp1/8/8/6nq/8/5PP1/R2Q2K1 w - -", -434},
      // A rook on h1 voids the short shelter (-30), and leaves the open a-file (-20).
      {"r5k1/5ppp/8/8/6nq/7P/5PP1/3Q2KR w - -", -490},
      // A bare white king: exposure 2 + 2 on its file, 3 + 2 on each side,
      // 1 for the queen, 15 in all: weight 4 on Black's scale 20 (-80); the
      // long black shelter counts 9 a pawn with White's queen on (-27).
      {"1k5r/ppp5/8/8/4q1n1/8/PPP5/R2Q2K1 w - -", -550},
      // With a pawn on g2: 1 on the king's file, 2 + 1 and 3 + 2 beside it,
      // 1 for the queen: 10, weight 3; the g-pawn is passed but isolated (92).
      {"1k5r/ppp5/8/8/4q1n1/8/PPP3P1/R2Q2K1 w - -", -427},
      // Exposure 3, and the enemy queen takes it to 4: weight 2.
      {"1k5r/ppp2p1p/8/8/4q1n1/8/PPP2PP1/R2Q2K1 w - -", -428},
      // Queen against rook, no minors: +60 for the only queen.
      {"4k3/8/8/8/8/8/8/r2QK3 w - -", 491},
      // Three minors against two rooks: +130, and the bishop pair +32; Black,
      // in check from the c4 bishop, is to move and sees it the other way round.
      {"rr4k1/8/8/8/2BB4/2N5/8/6K1 b - -", -105},
      // A rook behind its passed pawn: +20.
      {"4k3/8/8/P7/8/8/8/R3K3 w - -", 770},
  };
  for (const Case& c : cases) EXPECT_EQ(EvaluateFen(c.fen), c.score) << c.fen;
}

// Minor pieces against major ones, in an ending where nothing else interferes:
// kings on e1 and e8 score alike, no king attack (13 or less a side), rooks
// on open files (20). Knight b1 296, bishop c1 306, rook h1 or h8 500.
TEST(Evaluate, MaterialImbalance) {
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/1N2K2r w - -", 296 - 520 - 60},          // a minor for a rook
      {"4k3/8/8/8/8/8/8/1NB1K2r w - -", 296 + 306 - 520 + 100},  // two minors for a rook
      {"1nb1k2R/8/8/8/8/8/8/4K3 b - -", -(520 - 296 - 306 - 100)},  // the other way round, Black in check to move
      {"4k3/8/8/8/8/8/8/4K2R w - -", 492 + 20 + 100},            // a rook up, no queens
      {"4k3/8/8/8/8/8/8/3QK3 w - -", 951},                        // a queen up: unbalanced
      {"4k3/8/8/8/8/8/8/1N1QK2r w - -", 296 + 951 - 520},         // minor up, queens unbalanced
  };
  for (const Case& c : cases) EXPECT_EQ(EvaluateFen(c.fen), c.score) << c.fen;
}

TEST(Evaluate, PawnStructureTerms) {
  const Case cases[] = {
      // e5 hit by d6 and guarded by nothing: 128 - 16; d3 107; d6 -107 + 18 (isolated).
      {"4k3/8/3p4/4P3/8/3P4/8/4K3 w - -", 130},
      // Guarded by d4 and f4 the hit costs nothing; f4 is passed (+48).
      {"4k3/8/3p4/4P3/3P1P2/8/8/4K3 w - -", 319},
      // A doubled passed pair: both pay 8, only the front one is passed.
      {"4k3/8/8/4P3/4P3/8/8/4K3 w - -", 245},
      // e5 hit by d6 and f6: weight 3 (-24); guarded by f4 as well: 2 (-16).
      {"4k3/8/3p1p2/4P3/8/3P4/8/4K3 w - -", 40},
      {"4k3/8/3p1p2/4P3/5P2/3P4/8/4K3 w - -", 157},
  };
  for (const Case& c : cases) {
    LoadFen(c.fen);
    EXPECT_EQ(ComputePawnStructure(MaterialStage()), c.score) << c.fen;
  }
}

Bitboard Squares(std::initializer_list<const char*> names) {
  Bitboard set = 0;
  for (const char* name : names) set |= 0x8000000000000000ULL >> evaltest::Sq(name);
  return set;
}

// Each open file weighs more the more open files there already are.
TEST(Evaluate, KingExposureCounts) {
  LoadFen("4k3/8/8/8/8/8/8/4K3 w - -");
  struct Exposure {
    const char* king;
    Bitboard own;
    Bitboard enemy;
    bool enemyQueen;
    int count;
  };
  const Exposure cases[] = {
      {"g1", 0, 0, false, 14},  // 2 + 2, then 3 + 2 on either side
      {"g1", 0, 0, true, 15},
      {"g1", Squares({"f2", "g2", "h2"}), Squares({"f7", "g7", "h7"}), false, 0},
      {"g1", Squares({"g2"}), 0, false, 9},                  // 1, then 2 + 1, then 3 + 2
      {"g1", Squares({"g2", "h2"}), Squares({"f7"}), true, 5},  // 1, 1, 2, queen
      {"g1", 0, Squares({"g7", "h7"}), false, 9},            // 2, then 2, then 3 + 2
      {"a1", 0, 0, false, 9},                                // one side only
      {"h8", Squares({"h7"}), Squares({"g2", "h2"}), false, 2},
  };
  for (const Exposure& e : cases)
    EXPECT_EQ(KingExposure(evaltest::Sq(e.king), e.own, e.enemy, e.enemyQueen), e.count) << e.king << " " << e.count;
}

// Black pieces other than the king read the tables turned through 180
// degrees, the kings read them unchanged, and the king shelter is worth more
// on the short side than on the long one. So swapping the colours of a
// position and turning it through 180 degrees gives the same score for the
// new side to move while the king tables in use are symmetric both ways and
// no shelter counts (material below 36); flipping only the ranks does so
// while every table in use is symmetric left to right (material 15 to 46).
// Either breaks where a rook stands on a file with two or more pawns of its
// own: White looks at the rearmost of them, Black at the most advanced.
TEST(Evaluate, ColourSymmetry) {
  const char* turnable[] = {
      "8/5pk1/6p1/3P4/1p6/1P3NP1/5PK1/2r5 b - -",
      "4k3/8/8/8/8/8/8/4K2R w - -",
      "6k1/r4ppp/8/8/3q4/8/2Q2PPP/R5K1 w - -",
      "6k1/B7/1p6/8/8/8/8/6K1 w - -",
      "8/RR6/8/4k3/8/8/8/7K w - -",
      "r5k1/5pp1/8/8/6nq/8/5PP1/R2Q2K1 w - -",
      "4k3/8/8/P7/8/8/8/R3K3 w - -",
      "rr4k1/8/8/8/2BB4/2N5/8/6K1 b - -",
      "4k3/8/8/4P3/4P3/8/8/4K3 w - -",
      "4k3/8/3p1p2/4P3/5P2/3P4/8/4K3 w - -",
  };
  for (const char* fen : turnable) {
    const int score = EvaluateFen(fen);
    EXPECT_EQ(EvaluateFen(evaltest::ColourSwappedFen(fen, false)), score) << fen;
  }
  const char* flippable[] = {
      "r1b2rk1/pp3ppp/2n1p3/3p4/3P4/2NBP3/PP3PPP/R4RK1 w - -",
      "8/5pk1/6p1/3P4/1p6/1P3NP1/5PK1/2r5 b - -",
      "r5k1/5ppp/8/8/6nq/7P/5PP1/R2Q2K1 w - -",
      "2kr3r/ppp2ppp/2n5/8/3P4/2N2N2/PP3PPP/2KR3R w - -",
  };
  for (const char* fen : flippable) {
    const int score = EvaluateFen(fen);
    EXPECT_EQ(EvaluateFen(evaltest::ColourSwappedFen(fen, true)), score) << fen;
  }
}

// The kings share one table read at their own squares, and the opening one
// is not quite symmetric top to bottom: a white king on c1 stands 2 better
// than a black king on c8. Everything else in this position (no doubled
// pawns, bishops off the back ranks) mirrors exactly.
TEST(Evaluate, KingTablesAreNotMirroredForBlack) {
  const std::string fen = "r4rk1/pppq1ppp/2nbbn2/4p3/4P3/2NBBN2/PPPQ1PPP/2KR3R w - -";
  const int white = EvaluateFen(fen);
  const int mirrored = EvaluateFen(evaltest::ColourSwappedFen(fen, true));
  EXPECT_EQ(white - mirrored, KingPst1[evaltest::Sq("c1")] - KingPst1[evaltest::Sq("c8")]);
  EXPECT_EQ(white - mirrored, 2);
}

}  // namespace
