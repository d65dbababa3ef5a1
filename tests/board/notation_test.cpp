// Coordinate notation: MoveToText and TextToMove.
#include "board_test_util.h"
#include "book/positionsetup.h"

using namespace boardtest;

namespace {

class Notation : public ::testing::Test {
 protected:
  void SetUp() override { EnsureTables(); }
};

// MoveToText returns the position of the closing zero. Building the string from that pointer and
// not from the zero makes a wrong return value show up as a wrong text. The longest text has five
// characters.
std::string Text(Move move) {
  char buffer[8];
  char* end = MoveToText(buffer, move);
  EXPECT_EQ(*end, '\0');
  return std::string(buffer, end);
}

}  // namespace

// 0 is the answer for text that is no move. As a move word it would mean a8 to a8, so it cannot be
// mistaken for a real move. Capital file letters are refused.
TEST_F(Notation, TextToMoveCases) {
  ASSERT_TRUE(SetPosition(StartFen, false));
  EXPECT_EQ(TextToMove("e2e4"), 0x0D24);
  EXPECT_EQ(TextToMove("i2i4"), 0);
  EXPECT_EQ(TextToMove("e9e8"), 0);
  EXPECT_EQ(TextToMove("e2"), 0);
  EXPECT_EQ(TextToMove(""), 0);
  EXPECT_EQ(TextToMove("e2e"), 0);
  EXPECT_EQ(TextToMove("E2E4"), 0);
  EXPECT_EQ(TextToMove("quit"), 0);

  ASSERT_TRUE(SetPosition("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", false));
  // The kind stands above the squares: 0xF3E = 64 * 60 + 62 is e1 to g1, and 13 in the top four
  // bits is White's short castling.
  EXPECT_EQ(TextToMove("e1g1"), 0xDF3E);
  EXPECT_EQ(TextToMove("e1c1"), MoveCastleWhiteLong);
  // White is to move here, yet Black's castling is recognised: the parser goes by the piece and
  // the rights, not by the side to move.
  EXPECT_EQ(TextToMove("e8g8"), MoveCastleBlackShort);
  EXPECT_EQ(TextToMove("e8c8"), MoveCastleBlackLong);
  ASSERT_TRUE(SetPosition("r3k2r/8/8/8/8/8/8/R3K2R w kq -", false));
  // Without the right, the same text is an ordinary king move. The right must be the one for that
  // wing, as the next setup with only Q for White shows.
  EXPECT_EQ(TextToMove("e1g1"), MakeMoveWord(60, 62, Quiet));
  ASSERT_TRUE(SetPosition("r3k2r/8/8/8/8/8/8/R3K2R w Qkq -", false));
  EXPECT_EQ(TextToMove("e1g1"), MakeMoveWord(60, 62, Quiet));  // right K not held

  // One pawn promotes on the empty e8 and the other takes the knight on c8, so each letter is
  // tried with and without a capture.
  ASSERT_TRUE(SetPosition("2n4k/3PP3/8/8/8/8/8/4K3 w - -", false));
  EXPECT_EQ(MoveKindOf(TextToMove("e7e8q")), PromoQueen);
  EXPECT_EQ(MoveKindOf(TextToMove("e7e8n")), PromoKnight);
  EXPECT_EQ(MoveKindOf(TextToMove("e7e8r")), PromoRook);
  EXPECT_EQ(MoveKindOf(TextToMove("e7e8b")), PromoBishop);
  EXPECT_EQ(MoveKindOf(TextToMove("d7c8n")), CapturePromoKnight);
  EXPECT_EQ(MoveKindOf(TextToMove("d7c8q")), CapturePromoQueen);
  EXPECT_EQ(MoveKindOf(TextToMove("d7c8r")), CapturePromoRook);
  EXPECT_EQ(MoveKindOf(TextToMove("d7c8b")), CapturePromoBishop);

  ASSERT_TRUE(SetPosition("4k3/8/8/3Pp3/8/8/8/4K3 w - e6", false));
  // e6 is square 20. It is empty, so only the match with GameEpSquare can turn the diagonal pawn
  // step into en passant.
  ASSERT_EQ(GameEpSquare, 20);
  EXPECT_EQ(MoveKindOf(TextToMove("d5e6")), EnPassant);
  // A promotion letter is considered before the en passant square, and the rank is not looked at.
  EXPECT_EQ(MoveKindOf(TextToMove("d5e6q")), PromoQueen);
  EXPECT_EQ(MoveKindOf(TextToMove("d5d6")), Quiet);
}

TEST_F(Notation, TextToMoveReadsOnlyTheSnapshot) {
  ASSERT_TRUE(SetPosition(StartFen, false));
  // The search may have any position on the Board; the parser does not look.
  std::memset(Board, 0, sizeof Board);
  EXPECT_EQ(MoveKindOf(TextToMove("e2e4")), Quiet);
  // The queen's own pawn on d2 blocks this move. The parser compares only the two squares, and
  // leaves legality to others.
  EXPECT_EQ(MoveKindOf(TextToMove("d1d7")), Capture);
  // Board is shared by all tests, so the cleared one is replaced with a proper position.
  ASSERT_TRUE(SetPosition(StartFen, false));
}

TEST_F(Notation, ImplementerChoices) {
  // A pawn reaching the last rank without a letter promotes to a queen, with
  // the usual capture test; upper-case letters are read as lower-case ones.
  ASSERT_TRUE(SetPosition("2n4k/3PP3/8/8/8/8/3pp3/2N1K3 w - -", false));
  EXPECT_EQ(TextToMove("e7e8"), MakeMoveWord(Sq("e7"), Sq("e8"), PromoQueen));
  EXPECT_EQ(TextToMove("d7c8"), MakeMoveWord(Sq("d7"), Sq("c8"), CapturePromoQueen));
  // A black pawn promotes on the first rank, and this too holds with White to move.
  EXPECT_EQ(TextToMove("d2c1"), MakeMoveWord(Sq("d2"), Sq("c1"), CapturePromoQueen));
  EXPECT_EQ(TextToMove("e7e8N"), MakeMoveWord(Sq("e7"), Sq("e8"), PromoKnight));
  // Any other fifth character is no promotion letter: the usual rules apply,
  // so a capture is still made as a capture.
  EXPECT_EQ(TextToMove("d7c8x"), MakeMoveWord(Sq("d7"), Sq("c8"), CapturePromoQueen));
  ASSERT_TRUE(SetPosition("4k3/8/8/3p4/4P3/8/8/4K3 w - -", false));
  EXPECT_EQ(TextToMove("e4d5+"), MakeMoveWord(Sq("e4"), Sq("d5"), Capture));
  // For pieces other than pawns the fifth character is ignored.
  EXPECT_EQ(TextToMove("e1e2q"), MakeMoveWord(60, 52, Quiet));
}

TEST_F(Notation, MoveToText) {
  // Castling is written as the king's own two squares: 0x106 = 64 * 4 + 6, so e8 to g8.
  EXPECT_EQ(Text(0xC106), "e8g8");
  EXPECT_EQ(Text(MoveCastleWhiteShort), "e1g1");
  EXPECT_EQ(Text(MoveCastleBlackLong), "e8c8");
  EXPECT_EQ(Text(MoveCastleWhiteLong), "e1c1");
  EXPECT_EQ(Text(MakeMoveWord(Sq("a2"), Sq("b1"), CapturePromoRook)), "a2b1r");
  EXPECT_EQ(Text(MakeMoveWord(Sq("e7"), Sq("e8"), PromoQueen)), "e7e8q");
  EXPECT_EQ(Text(MakeMoveWord(Sq("e7"), Sq("e8"), PromoKnight)), "e7e8n");
  EXPECT_EQ(Text(MakeMoveWord(Sq("e7"), Sq("e8"), PromoBishop)), "e7e8b");
  EXPECT_EQ(Text(MakeMoveWord(Sq("e7"), Sq("d8"), CapturePromoQueen)), "e7d8q");
  EXPECT_EQ(Text(MakeMoveWord(Sq("e7"), Sq("d8"), CapturePromoKnight)), "e7d8n");
  EXPECT_EQ(Text(MakeMoveWord(Sq("e7"), Sq("d8"), CapturePromoBishop)), "e7d8b");
  EXPECT_EQ(Text(0x0D24), "e2e4");
  // Words that are no real moves are written from their square bits like the rest, without a
  // suffix: from and to are both 4 here and both 0 for MoveMated.
  EXPECT_EQ(Text(MoveNull), "e8e8");
  EXPECT_EQ(Text(MoveMated), "a8a8");
  // From 63 to 0 covers both ends of the square range in one text.
  EXPECT_EQ(Text(MakeMoveWord(Sq("h1"), Sq("a8"), Capture)), "h1a8");
}

TEST_F(Notation, RoundTripOfEveryGeneratedMove) {
  const char* texts[] = {
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq -",
      "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - -",
      "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N w - -",
      "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6",
      "rnbqkbnr/pp1ppppp/8/8/2pPP3/8/PPP2PPP/RNBQKBNR b KQkq d3",
  };
  for (const char* text : texts) {
    // SetPosition fills both the board that the generator reads and the snapshot that the parser
    // reads, so the two agree here.
    ASSERT_TRUE(SetPosition(text, false));
    // The text carries no kind except the promotion letter. Captures, castling and en passant must
    // be worked out again from the position, and the full word has to match.
    for (Move move : PseudoMoves()) EXPECT_EQ(TextToMove(Text(move).c_str()), move) << text << " " << Text(move);
  }
}
