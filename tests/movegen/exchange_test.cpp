// Static exchange evaluation: the result bands (good captures near -9500,
// even exchanges at -29985, losing ones near -30000, a king stepping into a
// defended square at -32767), the positional term, promotions, the x-rays
// that bring in the pieces standing behind a capturer, and the per-side scan
// start that decides which of them can still take part.
#include <gtest/gtest.h>

#include <string>

#include "board/fen.h"
#include "board/position.h"
#include "board/tables.h"
#include "book/positionsetup.h"
#include "eval/evaluate.h"
#include "eval/inittables.h"
#include "movegen/exchange.h"

namespace {

void LoadExchangeFen(const std::string& fen) {
  static bool tablesBuilt = false;
  if (!tablesBuilt) {
    InitTables();
    tablesBuilt = true;
  }
  ASSERT_TRUE(SetPosition(fen.c_str(), false)) << fen;
}

int At(const char* name) { return (name[0] - 'a') + 8 * ('8' - name[1]); }

// The evaluation's table value of a piece at a square, read at the square
// itself for both colours.
int Pst(int piece, const char* square) { return PstByPiece[piece][MaterialStage()][At(square)]; }

int Exchange(const char* from, const char* to) {
  const Bitboard rooksQueens = WhiteRooks | BlackRooks | WhiteQueens | BlackQueens;
  const Bitboard bishopsQueens = WhiteBishops | BlackBishops | WhiteQueens | BlackQueens;
  return StaticExchangeScore(Board[At(from)], At(from), At(to), rooksQueens, bishopsQueens);
}

// What the moving piece gains by going from one square to the other.
int Travel(int piece, const char* from, const char* to) { return Pst(piece, to) - Pst(piece, from); }

TEST(ExchangeValue, PieceValues) {
  const int values[13] = {0, 100, 100, 310, 310, 315, 315, 500, 500, 950, 950, 2000, 2000};
  for (int piece = 0; piece < 13; ++piece) EXPECT_EQ(ExchangeValue[piece], values[piece]) << piece;
}

TEST(StaticExchange, UndefendedVictimIsWonWithTheSquareValues) {
  LoadExchangeFen("4k3/8/8/3p4/8/2N5/8/4K3 w - -");
  EXPECT_EQ(Exchange("c3", "d5"), 100 + Pst(BlackPawn, "d5") + Travel(WhiteKnight, "c3", "d5") - 9500);
  LoadExchangeFen("4k3/8/8/8/8/8/4n3/3K4 w - -");
  EXPECT_EQ(Exchange("d1", "e2"), 310 + Pst(BlackKnight, "e2") + Travel(WhiteKing, "d1", "e2") - 9500);
}

TEST(StaticExchange, QueenTakingAGuardedPawnIsCutOffAtTheRecapture) {
  LoadExchangeFen("4k3/8/4p3/3p4/8/8/8/3QK3 w - -");
  EXPECT_EQ(Exchange("d1", "d5"), 50 - 850 - 30000 + Travel(WhiteQueen, "d1", "d5"));
}

TEST(StaticExchange, KingMayNotTakeADefendedPiece) {
  const char* defended[] = {
      "8/8/8/8/8/4k3/4n3/3K4 w - -",     // by the enemy king
      "4k3/8/8/8/6b1/8/4n3/3K4 w - -",  // by a bishop
  };
  for (const char* fen : defended) {
    LoadExchangeFen(fen);
    EXPECT_EQ(Exchange("d1", "e2"), -32767) << fen;
  }
  LoadExchangeFen("3k4/4N3/4K3/8/8/8/8/8 b - -");
  EXPECT_EQ(Exchange("d8", "e7"), -32767);
}

TEST(StaticExchange, PushPromotion) {
  // Covered by a rook: the new queen is lost for the rook, 800 - 950 = -150.
  LoadExchangeFen("7r/1P6/8/8/8/8/8/4K2k w - -");
  const int queenForPawn = Pst(WhiteQueen, "b8") - Pst(WhitePawn, "b7");
  EXPECT_EQ(Exchange("b7", "b8"), -150 - 30000 + queenForPawn);
  LoadExchangeFen("8/1P6/8/8/8/8/8/4K2k w - -");
  EXPECT_EQ(Exchange("b7", "b8"), 800 + queenForPawn - 9500);
  LoadExchangeFen("4k2K/8/8/8/8/8/1p6/8 b - -");
  EXPECT_EQ(Exchange("b2", "b1"), 800 + Pst(BlackQueen, "b1") - Pst(BlackPawn, "b2") - 9500);
}

TEST(StaticExchange, EvenExchangeLeavesOutTheVictimsSquare) {
  // Rook for rook, the pawn taking back: nothing won, nothing lost.
  LoadExchangeFen("6k1/4p3/3r4/8/8/8/8/3R2K1 w - -");
  EXPECT_EQ(Exchange("d1", "d6"), Travel(WhiteRook, "d1", "d6") - 29985);
}

TEST(StaticExchange, SideToMoveStopsWhenItIsAhead) {
  // Rxd5 Qxd5 exd5: White is a queen up after the pawn recapture and stops
  // there, keeping the knight it took first.
  LoadExchangeFen("3q2k1/8/8/3n4/4P3/8/8/3R2K1 w - -");
  EXPECT_EQ(Exchange("d1", "d5"), 310 + Pst(BlackKnight, "d5") + Travel(WhiteRook, "d1", "d5") - 9500);
}

TEST(StaticExchange, XraysBringInThePiecesBehind) {
  // Rd2xd7 Rxd7 Rd1xd7: the second rook behind the first wins the exchange.
  LoadExchangeFen("3r2k1/3r4/8/8/8/8/3R4/3R2K1 w - -");
  EXPECT_EQ(Exchange("d2", "d7"), 500 + Pst(BlackRook, "d7") + Travel(WhiteRook, "d2", "d7") - 9500);
  // Bd4xe5 Rxe5 Qc3xe5: the queen behind the bishop turns a loss into a win.
  LoadExchangeFen("4r1k1/8/8/4p3/3B4/2Q5/8/6K1 w - -");
  EXPECT_EQ(Exchange("d4", "e5"), 100 + Pst(BlackPawn, "e5") + Travel(WhiteBishop, "d4", "e5") - 9500);
}

TEST(StaticExchange, QueenTakingDiagonallyStillUncoversTheBishopBehind) {
  // Qb3xd5 Rd3xd5 Ba2xd5: the queen's look along its rank meets the d3 rook,
  // which already attacks d5 and adds nothing, so the a2 bishop behind the
  // queen still joins and White comes out 50 up.
  LoadExchangeFen("6k1/8/8/3r4/8/1Q1r4/B7/6K1 w - -");
  EXPECT_EQ(Exchange("b3", "d5"), 50 + Pst(BlackRook, "d5") + Travel(WhiteQueen, "b3", "d5") - 9500);
  // The black mirror.
  LoadExchangeFen("6k1/b7/1q1R4/8/3R4/8/8/6K1 b - -");
  EXPECT_EQ(Exchange("b6", "d4"), 50 + Pst(WhiteRook, "d4") + Travel(BlackQueen, "b6", "d4") - 9500);
}

TEST(StaticExchange, ScanStartDecidesWhichUncoveredPieceJoins) {
  // Rxe5 Qxe5 Rxe5: the black rook on e1 comes into view behind the white
  // rook, but Black last took with its queen and scans only from the queen
  // on, so the exchange ends there: White keeps the pawn, 100.
  LoadExchangeFen("1q5k/8/8/R3p3/8/8/4R2K/4r3 w - -");
  EXPECT_EQ(Exchange("a5", "e5"), 100 + Pst(BlackPawn, "e5") + Travel(WhiteRook, "a5", "e5") - 9500);
  // With the rook behind the black queen itself, the queen's x-ray lowers the
  // scan start to the rooks: Rxe5 Qxe5 Rxe5 Rxe5 leaves White 50 up.
  LoadExchangeFen("4r1k1/4q3/8/R3p3/8/8/4R2K/8 w - -");
  EXPECT_EQ(Exchange("a5", "e5"), 50 + Pst(BlackPawn, "e5") + Travel(WhiteRook, "a5", "e5") - 9500);
  // The same along a diagonal: the bishop behind the queen joins.
  LoadExchangeFen("6k1/2b5/3q4/R3p3/8/8/4R2K/8 w - -");
  EXPECT_EQ(Exchange("a5", "e5"), 50 + Pst(BlackPawn, "e5") + Travel(WhiteRook, "a5", "e5") - 9500);
}

// A board crowded with queens and knights around d4 gives an exchange of more
// captures than the swap list holds; it is cut off where the list ends
// instead of writing past it (the sanitizer build would report that).
TEST(StaticExchange, CrowdedSquareStaysInsideTheSwapList) {
  LoadExchangeFen("k2q3q/q2q2q1/1QnQNq2/1nQqQN2/QqQqqQQq/1NqQQN2/KQnQnq2/Q2q2q1 w - -");
  const int score = Exchange("d6", "d4");
  EXPECT_EQ(Exchange("d6", "d4"), score);
  EXPECT_GT(score, -32767);
}

}  // namespace
