// The patterns the learned terms count: each found where a player sees it,
// counted for the side that has it, and the colour-swapped twin of a position
// counting the same for the other side.
#include <gtest/gtest.h>

#include <string>

#include "eval/learnedterms.h"
#include "eval/phase.h"
#include "eval_test_util.h"

using evaltest::LoadFen;

namespace {

// Loads the position into the shared board state, has CountTerms fill a local array, and picks out
// one entry. The array starts uninitialised, so the patterns that expect 0 rely on CountTerms
// writing every entry, including those for patterns that do not occur.
int CountIn(const std::string& fen, int term) {
  LoadFen(fen);
  short counts[LearnedTermCount];
  CountTerms(counts);
  return counts[term];
}

struct Pattern {
  const char* fen;
  // Index into the counts: either a single term or the base of a family plus an offset. For passed
  // pawns the offset is the steps from the start square, so White's pawn on d5 is at +3 and
  // Black's on c3, four steps from c7, at +4.
  int term;
  int count;  // White's minus Black's
  const char* why;
};

// Checks one entry per position; other terms may be nonzero there without failing the test. For
// the knight on d4 facing pawns on c6 and e6, its eight squares lose b5 and f5, which the pawns
// guard, while c6 and e6 themselves still count, giving +6.
TEST(LearnedTerms, EachPatternIsCountedWhereAPlayerSeesIt) {
  const Pattern patterns[] = {
      {"4k3/8/8/8/8/8/8/N3K3 w - -", KnightReachTerms + 2, 1, "a knight in the corner reaches two squares"},
      {"4k3/8/8/8/3N4/8/8/4K3 w - -", KnightReachTerms + 8, 1, "a centred knight reaches eight"},
      {"4k3/8/2p1p3/8/3N4/8/8/4K3 w - -", KnightReachTerms + 6, 1, "squares enemy pawns guard do not count"},
      {"4k3/8/8/8/8/8/P7/R3K3 w - -", RookReachTerms + 3, 1, "a rook behind its pawn: b1, c1, d1"},
      {"4k3/8/8/8/8/8/8/R3K3 w - -", RookOpenFileTerm, 1, "no pawn on the rook's file"},
      {"4k3/p7/8/8/8/8/8/R3K3 w - -", RookHalfOpenFileTerm, 1, "only an enemy pawn on the rook's file"},
      {"4k3/8/8/8/8/8/8/2B1KB2 w - -", BishopPairTerm, 1, "two bishops"},
      {"4k3/8/8/3P4/8/8/8/4K3 w - -", PassedPawnTerms + 3, 1, "a passed pawn three steps from its start"},
      {"4k3/1P6/8/8/8/8/8/4K3 b - -", PassedPawnTerms + 5, 1, "a passed pawn one step from queening"},
      {"4k3/8/8/8/8/2p5/8/4K3 w - -", PassedPawnTerms + 4, -1, "Black's passed pawn counts for Black"},
      {"4k3/3p4/8/8/8/8/3P4/4K3 w - -", PassedPawnTerms, 0, "pawns that block each other are not passed"},
      {"4k3/8/8/8/8/8/P1P5/4K3 w - -", IsolatedPawnTerm, 2, "no pawn on a neighbouring file"},
      {"4k3/8/8/8/8/2P5/2P5/4K3 w - -", DoubledPawnTerm, 1, "the rear pawn of two on a file"},
      {"4k3/8/8/8/8/8/2PP4/4K3 w - -", PawnPhalanxTerm, 2, "pawns side by side"},
      {"4k3/8/8/8/8/3P4/2P5/4K3 w - -", SupportedPawnTerm, 1, "a pawn its neighbour defends"},
      {"6k1/8/8/8/8/8/5PPP/6K1 w - -", KingShieldTerms + 3, 1, "three pawns in front of the king"},
      {"6k1/6p1/8/8/8/8/5P1P/6K1 w - -", KingOpenFileTerm, 1, "no pawn on the king's file"},
      {"4k3/8/2p5/3N4/4P3/8/8/4K3 w - -", KnightOutpostTerm, 0, "a pawn can still drive the knight off"},
      {"4k3/8/8/3N4/4P3/8/8/4K3 w - -", KnightOutpostTerm, 1, "a defended knight no pawn can chase"},
      {"4k3/8/8/3r4/8/4N3/8/4K3 w - -", MinorAttacksMajorTerm, 1, "a knight attacks a rook"},
      {"4k3/8/8/3q4/8/8/3R4/4K3 w - -", RookAttacksQueenTerm, 1, "a rook attacks the queen"},
      {"4k3/8/8/3b4/8/4N3/8/4K3 w - -", MinorAttacksMinorTerm, 1, "knight and bishop attack each other"},
      {"4k3/8/8/3n4/8/4N3/8/4K3 w - -", HangingPieceTerm, 0, "knights that attack each other, neither defended"},
      {"4k3/8/8/3n4/8/8/3R4/4K3 w - -", HangingPieceTerm, 1, "a knight the rook attacks, nothing defends"},
      {"4k3/4p3/3n4/8/8/8/3R4/4K3 w - -", HangingPieceTerm, 0, "the pawn defends it"},
      {"4k3/8/8/3p4/8/8/3R4/4K3 w - -", HangingPawnTerm, 1, "a pawn the rook attacks, nothing defends"},
      {"6k1/5ppp/8/6Q1/8/8/8/6K1 w - -", KingAttackTerms + 2, 0, "a lone queen is no attack on the king"},
  };
  for (const Pattern& p : patterns) EXPECT_EQ(CountIn(p.fen, p.term), p.count) << p.why << ": " << p.fen;
}

TEST(LearnedTerms, TwoPiecesNearTheKingAreCountedByTheirPressure) {
  // Of the king's zone (g8 and the squares around it) the queen on g5
  // attacks g7 (4 a square) and the knight on e5 f7 (2): pressure 6. A bishop
  // on d5 adds f7 (2 more).
  EXPECT_EQ(CountIn("6k1/5ppp/8/4N1Q1/8/8/8/6K1 w - -", KingAttackTerms + 6), 1);
  // Pressure chooses the entry instead of raising the count: 4 + 2 + 2 = 8 is found at offset 8
  // and still counts once.
  EXPECT_EQ(CountIn("6k1/5ppp/8/3BN1Q1/8/8/8/6K1 w - -", KingAttackTerms + 8), 1);
}

TEST(LearnedTerms, ColourSwappedTwinCountsTheSameForTheOtherSide) {
  const char* positions[] = {
      "r1bq1rk1/ppp2ppp/2n2n2/3pp3/1bPP4/2N1PN2/PP3PPP/R1BQKB1R w - - 0 1",
      "2kr3r/ppp2ppp/2n5/8/3P4/2N2N2/PP3PPP/2KR3R w - -",
      "r4rk1/ppp2ppp/8/3N1bQ1/8/2B5/PP3PPP/R5K1 w - -",
      "8/1P3k2/8/3p4/8/5K2/8/8 w - -",
  };
  for (const char* fen : positions) {
    // Flipping the ranks keeps each piece on its file, and the twin also has the other side to
    // move.
    const std::string twin = evaltest::ColourSwappedFen(fen, true);
    short counts[LearnedTermCount], twinCounts[LearnedTermCount];
    LoadFen(fen);
    CountTerms(counts);
    // Taken before the twin is loaded, because LoadFen replaces the position that the score is
    // computed from.
    const int score = LearnedTermsScore();
    LoadFen(twin);
    CountTerms(twinCounts);
    for (int term = 0; term < LearnedTermCount; ++term) EXPECT_EQ(twinCounts[term], -counts[term]) << term << ": " << fen;
    // The side to move changes as well, so a negated score means LearnedTermsScore speaks for
    // White, not for the mover. Exact equality also needs rounding that treats both signs alike:
    // 10.5 and -10.5 may become 10 and -10, but not 10 and -11.
    EXPECT_EQ(LearnedTermsScore(), -score) << fen;
  }
}

// Rebuilds the score from the counts and the two value tables. No bonus for the side to move
// enters the expected sum.
TEST(LearnedTerms, TheScoreIsEachCountTimesItsValueBlendedByThePiecesLeft) {
  const char* positions[] = {
      "r1bq1rk1/ppp2ppp/2n2n2/3pp3/1bPP4/2N1PN2/PP3PPP/R1BQKB1R w - - 0 1",
      "4k3/8/8/3N4/4P3/8/8/4K3 w - -",
      "8/1P3k2/8/3p4/8/5K2/8/8 w - -",
  };
  for (const char* fen : positions) {
    LoadFen(fen);
    short counts[LearnedTermCount];
    CountTerms(counts);
    double middlegame = 0, ending = 0;
    for (int term = 0; term < LearnedTermCount; ++term) {
      middlegame += counts[term] * LearnedTermMiddlegame[term];
      ending += counts[term] * LearnedTermEnding[term];
    }
    // A phase of 24 gives share 1 and leaves only the middlegame sum, 0 leaves only the ending
    // sum, and 12 would take half of each.
    const double share = PiecePhase() / 24.0;
    // The expected value keeps its fraction, so the tolerance of one point leaves room for
    // rounding: for 37.6 both 37 and 38 pass.
    EXPECT_NEAR(LearnedTermsScore(), share * middlegame + (1 - share) * ending, 1.0) << fen;
  }
}

}  // namespace
