/*
 * Checks how CheckDraw and RepetitionRisk judge draws by material, by the halfmove clock and by
 * repetition. Each test sets up a position, plays moves or writes clocks and keys straight into
 * History, then asks about the entry at HistoryTop. CheckDraw answers with a special move word or
 * 0, RepetitionRisk with a count.
 */
#include "search_fixture.h"

namespace {

const char* const Start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

TEST(CheckDraw, MaterialDrawNeedsAtMostOneMinorAndNoPawn) {
  const struct {
    const char* fen;
    Move expected;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/4K3 w - -", MoveNoMaterial},
      {"4k3/8/8/8/8/8/8/2B1K3 w - -", MoveNoMaterial},
      {"4k3/8/8/8/8/8/8/1N2K3 b - -", MoveNoMaterial},
      {"4k3/8/8/8/8/8/8/1N2KN2 w - -", 0},  // two knights: TotalMaterial 6
      {"4k3/8/8/8/8/8/4P3/4K3 w - -", 0},
      {"4k3/8/8/8/8/8/8/R3K3 w - -", 0},
  };
  for (const auto& c : cases) {
    SetUpPosition(c.fen);
    EXPECT_EQ(CheckDraw(2), c.expected) << c.fen;
  }
}

TEST(CheckDraw, FiftyMovesAtHundredPlies) {
  SetUpPosition("4k3/8/8/8/8/8/8/R3K3 w - -");
  HistoryTop->halfmoveClock = 99;
  EXPECT_EQ(CheckDraw(2), 0);
  HistoryTop->halfmoveClock = 100;
  EXPECT_EQ(CheckDraw(2), MoveFiftyMoves);
  SetUpPosition("4k3/8/8/8/8/8/8/2B1K3 w - -");
  HistoryTop->halfmoveClock = 3;
  EXPECT_EQ(CheckDraw(2), MoveNoMaterial);  // material first, whatever the clock
}

// The argument is the number of earlier occurrences needed. Four knight moves bring the start
// position back once, enough for 1 but not for 2; four more make it twice.
TEST(CheckDraw, RepetitionCountsEarlierOccurrences) {
  SetUpPosition(Start);
  PlayGameMoves("g1f3 g8f6 f3g1 f6g8");
  EXPECT_EQ(HistoryTop->halfmoveClock, 4);
  EXPECT_EQ(CheckDraw(1), MoveRepetition);
  EXPECT_EQ(CheckDraw(2), 0);
  PlayGameMoves("g1f3 g8f6 f3g1 f6g8");
  EXPECT_EQ(CheckDraw(2), MoveRepetition);
}

// The rooks and knight return after four plies, so the earlier position is exactly four entries
// back. A clock of 3 puts it out of reach.
TEST(CheckDraw, NoScanWithinFourPliesOfAnIrreversibleMove) {
  SetUpPosition("r3k3/8/8/8/8/8/8/R3K1N1 w - -");
  PlayGameMoves("g1f3 a8b8 f3g1 b8a8");
  EXPECT_EQ(CheckDraw(1), MoveRepetition);
  HistoryTop->halfmoveClock = 3;  // as if a capture had been made three plies ago
  EXPECT_EQ(CheckDraw(1), 0);
}

TEST(CheckDraw, ScanStopsAtTheBottomOfARebasedHistory) {
  SetUpPosition("4k3/8/8/8/8/8/8/R3K3 w - -");
  // A History re-based in a long game: its first entry lies well after the
  // last irreversible move, so the clocks do not run down to zero.
  for (int i = 0; i <= 6; ++i) {
    // Even entries get key 1000 and odd ones 1001. The top entry's clock of 66 would allow 66
    // steps back, but only six entries lie below it.
    History[i].key = 1000 + (i % 2);
    History[i].halfmoveClock = static_cast<std::uint16_t>(60 + i);
  }
  HistoryTop = History + 6;
  EXPECT_EQ(CheckDraw(2), MoveRepetition);  // entries 2 and 0, then the scan ends
  HashKey = 1001;
  EXPECT_EQ(RepetitionRisk(0), 2);  // a8-a8 keeps the key: entries 3 and 1
  SetUpPosition("4k3/8/8/8/8/8/8/R3K3 w - -");
}

// The rook shuffle makes b1a1 lead to an earlier position, so the zeros for the pawn move, the
// capture and castling come from the kind of move.
TEST(RepetitionRisk, IrreversibleMovesCarryNoRisk) {
  SetUpPosition("r3k2r/pppq1ppp/8/3p4/8/8/PPPQ1PPP/R3K2R w KQkq -");
  PlayGameMoves("a1b1 a8b8 b1a1 b8a8 a1b1 a8b8");
  EXPECT_EQ(RepetitionRisk(MoveOf("b2b3")), 0);
  EXPECT_EQ(RepetitionRisk(MoveOf("d2d5")), 0);
  EXPECT_EQ(RepetitionRisk(MoveCastleWhiteShort), 0);
  EXPECT_GT(RepetitionRisk(MoveOf("b1a1")), 0);
}

TEST(RepetitionRisk, CountsEarlierPositionsTheMoveLeadsTo) {
  SetUpPosition(Start);
  PlayGameMoves("g1f3 g8f6 f3g1");
  EXPECT_EQ(RepetitionRisk(MoveOf("f6g8")), 1);
  EXPECT_EQ(RepetitionRisk(MoveOf("f6h5")), 0);
  PlayGameMoves("f6g8 g1f3 g8f6 f3g1");
  EXPECT_EQ(RepetitionRisk(MoveOf("f6g8")), 2);
  // The question must leave the game state as it was, since the move is only asked about.
  const HistoryEntry* top = HistoryTop;
  std::uint64_t key = HashKey;
  RepetitionRisk(MoveOf("f6g8"));
  EXPECT_EQ(HistoryTop, top);
  EXPECT_EQ(HashKey, key);
}

// No position has occurred before here, so the clock alone gives the result: 0 at 74, 1 from 75,
// and 2 at 99, where the move would complete the hundred plies.
TEST(RepetitionRisk, NearTheFiftyMoveLimitWithoutScan) {
  SetUpPosition("4k3/8/8/8/8/8/8/R3K1N1 w - -");
  HistoryTop->halfmoveClock = 75;
  EXPECT_EQ(RepetitionRisk(MoveOf("g1f3")), 1);
  HistoryTop->halfmoveClock = 74;
  EXPECT_EQ(RepetitionRisk(MoveOf("g1f3")), 0);
  HistoryTop->halfmoveClock = 99;
  EXPECT_EQ(RepetitionRisk(MoveOf("g1f3")), 2);
  HistoryTop->halfmoveClock = 0;
}

}  // namespace
