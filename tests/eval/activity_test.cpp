// The pieces' activity, the passed pawns of the ending and the corrections
// learned from games: the colour-swapped twin of a position (ranks flipped)
// scores the same for the other side, and each term moves the way a player
// would expect.
#include <gtest/gtest.h>

#include <string>

#include "eval/learnedsquares.h"
#include "eval/mobility.h"
#include "eval/phase.h"
#include "eval/passedpawns.h"
#include "eval_test_util.h"

using evaltest::LoadFen;

namespace {

using Term = int (*)();

int ScoreOf(Term term, const std::string& fen) {
  LoadFen(fen);
  return term();
}

struct Comparison {
  const char* better;  // for White
  const char* worse;
  const char* why;
};

void ExpectBetter(Term term, const Comparison& c) {
  EXPECT_GT(ScoreOf(term, c.better), ScoreOf(term, c.worse)) << c.why;
}

TEST(Activity, ColourSwappedTwinScoresTheSameForTheOtherSide) {
  const char* positions[] = {
      "r1bq1rk1/ppp2ppp/2n2n2/3pp3/1bPP4/2N1PN2/PP3PPP/R1BQKB1R w KQ - 0 1",
      "6k1/5ppp/8/8/3q4/8/2Q2PPP/R5K1 w - -",
      "2kr3r/ppp2ppp/2n5/8/3P4/2N2N2/PP3PPP/2KR3R w - -",
      "4k3/8/8/8/3B4/8/8/4K2R w - -",
      "r4rk1/ppp2ppp/8/3N1bQ1/8/2B5/PP3PPP/R5K1 w - -",
      "8/1P3k2/8/3p4/8/5K2/8/8 w - -",
      "4k3/2P5/8/p7/8/8/5n2/4K3 b - -",
  };
  const Term terms[] = {MobilityScore,         KingDangerScore, PawnThreatScore, PieceActivityScore,
                        PassedPawnEndingScore, LearnedScore};
  for (Term term : terms)
    for (const char* fen : positions)
      EXPECT_EQ(ScoreOf(term, evaltest::ColourSwappedFen(fen, true)), -ScoreOf(term, fen)) << fen;
}

// The learned tables hold one side of the board: a position and its mirror
// across the d/e line, and its twin turned through 180 degrees, agree.
TEST(LearnedCorrections, TheBoardIsFoldedOntoOneSide) {
  const char* positions[] = {
      "r1bq1rk1/ppp2ppp/2n2n2/3pp3/1bPP4/2N1PN2/PP3PPP/R1BQKB1R w - - 0 1",
      "2kr3r/ppp2ppp/2n5/8/3P4/2N2N2/PP3PPP/2KR3R b - -",
      "8/1P3k2/8/3p4/8/5K2/8/8 w - -",
  };
  for (const char* fen : positions) {
    const std::string turned = evaltest::ColourSwappedFen(fen, false);
    EXPECT_EQ(ScoreOf(LearnedScore, turned), -ScoreOf(LearnedScore, fen)) << fen;
    EXPECT_EQ(ScoreOf(LearnedScore, evaltest::ColourSwappedFen(turned, true)), ScoreOf(LearnedScore, fen)) << fen;
  }
  EXPECT_EQ(LearnedSquareOf(evaltest::Sq("a1"), White), 0);
  EXPECT_EQ(LearnedSquareOf(evaltest::Sq("h8"), Black), 0);
  EXPECT_EQ(LearnedSquareOf(evaltest::Sq("e4"), White), 3 * 4 + 3);
  EXPECT_EQ(LearnedSquareOf(evaltest::Sq("d5"), Black), 3 * 4 + 3);
}

// The corrections of the pieces on the board, each from its own side,
// blended by the pieces left, and the side to move's bonus.
double LearnedFromBoard() {
  double middlegame = SideToMove == White ? LearnedTempo[0] : -LearnedTempo[0];
  double ending = SideToMove == White ? LearnedTempo[1] : -LearnedTempo[1];
  for (int square = 0; square < 64; ++square) {
    if (Board[square] == Empty) continue;
    const int side = Board[square] & 1 ? White : Black;
    const int kind = (Board[square] - 1) / 2;
    const int sign = side == White ? 1 : -1;
    middlegame += sign * LearnedMiddlegame[kind][LearnedSquareOf(square, side)];
    ending += sign * LearnedEnding[kind][LearnedSquareOf(square, side)];
  }
  const double share = PiecePhase() / 24.0;
  return share * middlegame + (1 - share) * ending;
}

TEST(LearnedCorrections, EachPieceCountsFromItsOwnSquare) {
  const char* positions[] = {
      "4k3/8/8/8/8/8/4P3/4K3 w - -",
      "4k3/8/8/8/8/8/8/4K1N1 b - -",
      "r1bq1rk1/ppp2ppp/2n2n2/3pp3/1bPP4/2N1PN2/PP3PPP/R1BQKB1R w - - 0 1",
      "8/1P3k2/8/3p4/8/5K2/8/8 w - -",
  };
  for (const char* fen : positions) {
    LoadFen(fen);
    EXPECT_NEAR(LearnedScore(), LearnedFromBoard(), 1.0) << fen;
  }
}

TEST(Activity, MoreUsefulSquaresScoreMore) {
  const Comparison cases[] = {
      {"4k3/8/8/8/3N4/8/8/4K3 w - -", "4k3/8/8/8/8/8/8/N3K3 w - -", "a centred knight reaches more"},
      {"4k3/8/8/8/8/8/8/R3K3 w - -", "4k3/8/8/8/8/8/P7/R3K3 w - -", "a rook behind its own pawn is shut in"},
      {"4k3/8/8/8/3N4/8/8/4K3 w - -", "4k3/8/2p1p3/8/3N4/8/8/4K3 w - -", "squares enemy pawns guard are no use"},
  };
  for (const Comparison& c : cases) ExpectBetter(MobilityScore, c);
}

TEST(Activity, KingDangerNeedsTwoAttackersAndGrowsWithThem) {
  // A lone queen near the king is no attack; queen and knight are; more
  // pressure is more danger; without the queen the attack is half as strong.
  const char* lone = "6k1/5ppp/8/6Q1/8/8/8/6K1 w - -";
  const char* pair = "6k1/5ppp/8/4N1Q1/8/8/8/6K1 w - -";
  const char* trio = "6k1/5ppp/8/3BN1Q1/8/8/8/6K1 w - -";
  EXPECT_EQ(ScoreOf(KingDangerScore, lone), 0);
  EXPECT_GT(ScoreOf(KingDangerScore, pair), 0);
  EXPECT_GT(ScoreOf(KingDangerScore, trio), ScoreOf(KingDangerScore, pair));
  EXPECT_LT(ScoreOf(KingDangerScore, "6k1/5ppp/8/4N1R1/8/8/8/6K1 w - -"), ScoreOf(KingDangerScore, pair));
  // Fading with material: the same attack counts more with more pieces on.
  EXPECT_GT(ScoreOf(KingDangerScore, "rn4k1/5ppp/8/4N1Q1/8/8/8/R5K1 w - -"), ScoreOf(KingDangerScore, pair));
}

TEST(Activity, APieceAttackedByAPawnLosesByItsKind) {
  EXPECT_EQ(ScoreOf(PawnThreatScore, "4k3/8/8/2p5/3N4/8/8/4K3 w - -"), -30);
  EXPECT_EQ(ScoreOf(PawnThreatScore, "4k3/8/8/2p5/3R4/8/8/4K3 w - -"), -45);
  EXPECT_EQ(ScoreOf(PawnThreatScore, "4k3/8/8/2p1p3/3Q4/8/8/4K3 w - -"), -50);
  EXPECT_EQ(ScoreOf(PawnThreatScore, "4k3/8/8/3p4/3N4/8/8/4K3 w - -"), 0);  // in front, not attacking
  EXPECT_EQ(ScoreOf(PawnThreatScore, "4k3/8/2n5/1P6/8/8/8/4K3 w - -"), 30);
}

TEST(PassedPawns, TheEndingWeighsAdvanceBlockadeAndTheKingsRace) {
  const Comparison cases[] = {
      {"8/1P6/8/8/8/8/k7/7K w - -", "8/8/8/1P6/8/8/k7/7K w - -", "a pawn further on"},
      {"8/8/1P6/8/8/8/6k1/K7 w - -", "8/1k6/1P6/8/8/8/8/K7 w - -", "the enemy king far from the square in front"},
      {"8/8/8/1P6/8/8/k7/7K w - -", "8/8/1n6/1P6/8/8/k7/7K w - -", "nothing in the way"},
  };
  for (const Comparison& c : cases) ExpectBetter(PassedPawnEndingScore, c);
  EXPECT_EQ(ScoreOf(PassedPawnEndingScore, "4k3/8/8/8/8/8/4P3/4K3 w - -"), ScoreOf(PassedPawnEndingScore, "4k3/8/8/8/8/8/8/4K3 w - -"))
      << "a pawn on its start square is worth nothing more yet";
  EXPECT_EQ(ScoreOf(PassedPawnEndingScore, "rnbqkbnr/1P6/8/8/8/8/8/RNBQKBNR w - -"), 0)
      << "nothing while every piece is on";
  EXPECT_EQ(ScoreOf(PassedPawnEndingScore, "4k3/8/3p4/8/4P3/8/8/4K3 w - -"), 0) << "pawns that are not passed";
}

}  // namespace
