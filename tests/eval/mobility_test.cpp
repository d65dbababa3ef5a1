// The pieces' mobility: the colour-swapped twin of a position (ranks
// flipped) scores the same for the other side, and more useful squares score
// more, as a player would expect.
#include <gtest/gtest.h>

#include <string>

#include "eval/mobility.h"
#include "eval_test_util.h"

using evaltest::LoadFen;

namespace {

int MobilityOf(const std::string& fen) {
  LoadFen(fen);
  return MobilityScore();
}

TEST(Mobility, ColourSwappedTwinScoresTheSameForTheOtherSide) {
  const char* positions[] = {
      "r1bq1rk1/ppp2ppp/2n2n2/3pp3/1bPP4/2N1PN2/PP3PPP/R1BQKB1R w KQ - 0 1",
      "6k1/5ppp/8/8/3q4/8/2Q2PPP/R5K1 w - -",
      "2kr3r/ppp2ppp/2n5/8/3P4/2N2N2/PP3PPP/2KR3R w - -",
      "4k3/8/8/8/3B4/8/8/4K2R w - -",
  };
  for (const char* fen : positions) {
    EXPECT_EQ(MobilityOf(evaltest::ColourSwappedFen(fen, true)), -MobilityOf(fen)) << fen;
  }
}

TEST(Mobility, MoreUsefulSquaresScoreMore) {
  struct Comparison {
    const char* better;  // for White
    const char* worse;
    const char* why;
  } cases[] = {
      {"4k3/8/8/8/3N4/8/8/4K3 w - -", "4k3/8/8/8/8/8/8/N3K3 w - -", "a centred knight reaches more"},
      {"4k3/8/8/8/8/8/8/R3K3 w - -", "4k3/8/8/8/8/8/P7/R3K3 w - -", "a rook behind its own pawn is shut in"},
      {"4k3/8/8/8/3N4/8/8/4K3 w - -", "4k3/8/2p1p3/8/3N4/8/8/4K3 w - -", "squares enemy pawns guard are no use"},
  };
  for (const Comparison& c : cases) EXPECT_GT(MobilityOf(c.better), MobilityOf(c.worse)) << c.why;
}

}  // namespace
