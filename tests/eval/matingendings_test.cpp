// A bare king against mating material: scored as won for the strong side
// whichever side is to move and whatever its colour, with bishop and knight
// driving the king toward a corner of the bishop's colour; and no such score
// where the material cannot force mate or the defender has more than a king.
#include <gtest/gtest.h>

#include <string>

#include "eval/matingendings.h"
#include "eval_test_util.h"

using evaltest::ColourSwappedFen;
using evaltest::LoadFen;

namespace {

// The score of a FEN, or a value no score takes when it is not such an ending.
constexpr int NotKnown = 99999;

int ScoreOf(const std::string& fen) {
  LoadFen(fen);
  int score = NotKnown;
  return MatingEndingScore(score) ? score : NotKnown;
}

std::string WithOtherSideToMove(const std::string& fen) {
  std::string swapped = fen;
  const std::size_t side = swapped.find(' ') + 1;
  swapped[side] = swapped[side] == 'w' ? 'b' : 'w';
  return swapped;
}

TEST(MatingEndings, WonForTheStrongSideWhoeverMoves) {
  const char* const positions[] = {
      "8/8/8/4k3/8/8/8/3QK3 w - -",    // queen
      "8/8/8/4k3/8/8/8/R3K3 w - -",    // rook
      "8/8/8/4k3/8/8/8/2B1KB2 w - -",  // bishops of both colours
      "8/8/8/4k3/8/8/8/1N2KB2 w - -",  // bishop and knight
      "8/8/8/4k3/8/8/8/1NN1K1N1 w - -",  // three knights
      "8/8/8/4k3/8/8/8/RQ2KBN1 w - -",   // more than enough
      "NNNNNNNN/NNNNNNNN/8/8/8/8/8/k6K w - -",  // absurdly much: still below the ceiling
  };
  for (const char* fen : positions) {
    const int score = ScoreOf(fen);
    EXPECT_GT(score, WonEndingFloor) << fen;
    EXPECT_LE(score, WonEndingCeiling) << fen;
    EXPECT_EQ(ScoreOf(WithOtherSideToMove(fen)), -score) << fen;
    // Black as the strong side, the board turned either way, Black to move.
    EXPECT_EQ(ScoreOf(ColourSwappedFen(fen, true)), score) << fen;
    EXPECT_EQ(ScoreOf(ColourSwappedFen(fen, false)), score) << fen;
    EXPECT_EQ(ScoreOf(WithOtherSideToMove(ColourSwappedFen(fen, true))), -score) << fen;
  }
}

TEST(MatingEndings, NothingToSayWithoutAForcedMate) {
  const char* const positions[] = {
      "8/8/8/4k3/8/8/8/4K3 w - -",          // kings alone
      "8/8/8/4k3/8/8/8/4KB2 w - -",         // a lone bishop
      "8/8/8/4k3/8/8/8/4KN2 w - -",         // a lone knight
      "8/8/8/4k3/8/8/8/1N2K1N1 w - -",      // two knights
      "8/8/8/4k3/8/8/8/3BKB2 w - -",        // bishops of one colour (d1 and f1 light)
      "8/8/8/4k3/8/8/8/1B1BKB2 w - -",      // three of them, still one colour
      "8/8/8/4k3/8/8/4P3/3QK3 w - -",       // a pawn on the board
      "8/8/8/4k3/4p3/8/8/3QK3 w - -",       // the defender's pawn
      "8/8/8/4k3/4n3/8/8/3QK3 w - -",       // the defender keeps a piece
      "8/8/8/4k3/4q3/8/8/3QK3 w - -",       // both sides with material
  };
  for (const char* fen : positions) {
    EXPECT_EQ(ScoreOf(fen), NotKnown) << fen;
    EXPECT_EQ(ScoreOf(ColourSwappedFen(fen, true)), NotKnown) << fen;
  }
}

// Bishop and knight mate only in a corner of the bishop's colour: walking
// the defending king along the first rank, with the attacking king two
// squares above it, the score rises toward that corner at every step, so
// that a king caught in the other corner is driven all the way across.
TEST(MatingEndings, BishopAndKnightDriveToTheBishopsCorner) {
  const struct {
    const char* pieces;  // the eighth rank: the bishop and the knight
    bool towardH1;       // h1 is of the bishop's colour
  } cases[] = {
      {"2B4N", true},   // c8 is light, as h1
      {"3B3N", false},  // d8 is dark, as a1
  };
  for (const auto& c : cases) {
    int previous = 0;
    for (int file = 0; file < 8; ++file) {
      const std::string kingRow = (file ? std::to_string(file) : "") + "%" + (file < 7 ? std::to_string(7 - file) : "");
      std::string third = kingRow, first = kingRow;
      third.replace(third.find('%'), 1, "K");
      first.replace(first.find('%'), 1, "k");
      const std::string fen = std::string(c.pieces) + "/8/8/8/8/" + third + "/8/" + first + " w - -";
      const int score = ScoreOf(fen);
      ASSERT_NE(score, NotKnown) << fen;
      if (file > 0) {
        if (c.towardH1)
          EXPECT_GT(score, previous) << fen;
        else
          EXPECT_LT(score, previous) << fen;
      }
      previous = score;
    }
  }
}

// The search sees no stalemate at a leaf: the evaluation must, or a queen
// that takes the last squares from a king to move is thought to win.
TEST(MatingEndings, AStalemateIsADraw) {
  const char* const stalemates[] = {
      "k7/2Q5/1K6/8/8/8/8/8 b - -",     // the queen takes a7, b7 and b8
      "7k/5K2/8/8/8/8/8/NB6 b - -",      // the king takes g8 and g7, the bishop h7
  };
  for (const char* fen : stalemates) {
    EXPECT_EQ(ScoreOf(fen), 0) << fen;
    EXPECT_GT(ScoreOf(WithOtherSideToMove(fen)), WonEndingFloor) << fen;
  }
  // Mate is no stalemate; nor is a king with a square to go to.
  EXPECT_LT(ScoreOf("k7/1Q6/1K6/8/8/8/8/8 b - -"), -WonEndingFloor);
  EXPECT_LT(ScoreOf("k7/8/1KQ5/8/8/8/8/8 b - -"), -WonEndingFloor);
}

TEST(MatingEndings, AnyEdgeServesTheOtherMates) {
  // With a rook the king is as well mated in any corner and better on the
  // edge than in the middle; the attacking king helps by coming close.
  const int centre = ScoreOf("8/8/8/4k3/8/2K5/8/R7 w - -");
  const int edge = ScoreOf("8/8/8/7k/8/5K2/8/R7 w - -");
  const int corner = ScoreOf("7k/8/5K2/8/8/8/8/R7 w - -");
  const int otherCorner = ScoreOf("R7/8/8/8/8/5K2/8/7k w - -");
  EXPECT_GT(edge, centre);
  EXPECT_GT(corner, edge);
  EXPECT_EQ(corner, otherCorner);
  EXPECT_GT(ScoreOf("8/8/8/7k/5K2/8/8/R7 w - -"), ScoreOf("8/8/8/7k/8/8/2K5/R7 w - -"));
}

}  // namespace
