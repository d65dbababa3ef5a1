// Who gives check, whether a move just made left the king attacked (castling
// paths included), and whether a move could be played at all.

#include "movegen_test_util.h"

using namespace movegentest;

namespace {

CheckInfo Checks() {
  CheckInfo info{};
  FindCheckers(info);
  return info;
}

// Makes the move and reports what KingLeftInCheck says about it.
bool Rejected(Move move) { return !SurvivesCheckTest(move); }

TEST(FindCheckers, ScholarsMateQueenChecksAndOtherQueenMovesAreRefused) {
  // 1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7
  SetUpPosition("r1bqkb1r/pppp1Qpp/2n2n2/4p3/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 0 4");
  EXPECT_EQ(Checks().Checkers, Bits({"f7"}));
  EXPECT_TRUE(Rejected(Mv("d8", "e7", Quiet)));
  EXPECT_TRUE(Rejected(Mv("e8", "f7", Capture)));  // the queen is defended by c4
}

TEST(FindCheckers, EveryKindOfCheckerAndTheLineSets) {
  struct Case {
    const char* fen;
    Bitboard checkers;
  };
  const Case cases[] = {
      {"4r2k/8/8/8/8/3n4/8/4K3 w - - 0 1", Bits({"e8", "d3"})},  // rook and knight
      {"7k/8/8/8/8/8/3p4/4K3 w - - 0 1", Bits({"d2"})},            // black pawn
      {"4k3/5P2/8/8/8/8/8/4K3 b - - 0 1", Bits({"f7"})},           // white pawn
      {"7k/8/8/8/1q6/8/8/4K3 w - - 0 1", Bits({"b4"})},            // queen on a diagonal
      {"7k/8/8/8/8/8/8/q3K3 w - - 0 1", Bits({"a1"})},             // queen on the rank
      {"7k/8/8/8/1b6/8/8/r3K3 w - - 0 1", Bits({"b4", "a1"})},     // bishop and rook
      {"4k3/8/8/8/8/8/8/r2NK3 w - - 0 1", 0},                      // blocked rook
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0},
  };
  for (const Case& c : cases) {
    SetUpPosition(c.fen);
    EXPECT_EQ(Checks().Checkers, c.checkers) << c.fen;
  }

  // A lone checker on a diagonal leaves KingLines empty even when a rook
  // stands on the king's rank behind a blocker; a checker on a file fills it
  // with the king's rank-and-file set.
  SetUpPosition("7k/8/8/8/8/8/3b4/4K1Nr w - - 0 1");
  CheckInfo info{};
  info.KingLines = ~0ULL;
  FindCheckers(info);
  EXPECT_EQ(info.Checkers, Bits({"d2"}));
  EXPECT_EQ(info.KingLines, 0u);
  EXPECT_NE(info.KingDiagonals & Bits({"d2"}), 0u);
  SetUpPosition("4r2k/8/8/8/8/8/8/4K3 w - - 0 1");
  info = Checks();
  const Bitboard expectedLines = Bits({"e2", "e3", "e4", "e5", "e6", "e7", "e8", "a1", "b1", "c1", "d1", "f1", "g1", "h1"});
  EXPECT_EQ(info.KingLines, expectedLines);
}

TEST(KingLeftInCheck, KingMovesAndCaptures) {
  // Stepping away along the checking rank stays in check.
  SetUpPosition("4k3/8/8/8/8/8/8/r3K3 w - - 0 1");
  EXPECT_TRUE(Rejected(Mv("e1", "f1", Quiet)));
  EXPECT_FALSE(Rejected(Mv("e1", "e2", Quiet)));
  // The enemy king is no attacker here: a capture next to it passes; the
  // generators never offer it.
  SetUpPosition("8/8/8/8/8/3k4/3p4/4K3 w - - 0 1");
  EXPECT_FALSE(Rejected(Mv("e1", "d2", Capture)));
  // En passant that uncovers the king along the rank.
  SetUpPosition("8/8/8/K1pP3r/8/8/8/7k w - c6 0 1");
  EXPECT_TRUE(Rejected(Mv("d5", "c6", EnPassant)));
  SetUpPosition("8/8/8/8/k2Pp2R/8/8/7K b - d3 0 1");
  EXPECT_TRUE(Rejected(Mv("e4", "d3", EnPassant)));
  // A pinned piece moving along its line is fine; off it, not.
  SetUpPosition("4r2k/8/8/8/8/8/4Q3/4K3 w - - 0 1");
  EXPECT_FALSE(Rejected(Mv("e2", "e3", Quiet)));
  EXPECT_FALSE(Rejected(Mv("e2", "e8", Capture)));
  EXPECT_TRUE(Rejected(Mv("e2", "d2", Quiet)));
}

TEST(KingLeftInCheck, CastlingPaths) {
  struct Case {
    const char* fen;
    Move castling;
    bool rejected;
  };
  const Case cases[] = {
      {"4k3/8/8/8/8/4n3/8/R3K2R w KQ - 0 1", MoveCastleWhiteShort, true},   // f1 attacked
      {"4k3/8/8/8/8/4n3/8/R3K2R w KQ - 0 1", MoveCastleWhiteLong, true},    // d1 attacked
      {"4k3/8/8/8/4b3/8/8/R3K2R w KQ - 0 1", MoveCastleWhiteLong, false},   // only b1 attacked
      {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", MoveCastleWhiteShort, false},
      {"4k3/8/8/8/8/8/7r/R3K2R w KQ - 0 1", MoveCastleWhiteShort, false},   // h2 rook: rank 2 and the h-file only
      {"4k3/8/8/8/8/8/6p1/R3K2R w KQ - 0 1", MoveCastleWhiteShort, true},   // pawn g2 attacks f1
      {"8/8/8/8/8/8/6k1/4K2R w K - 0 1", MoveCastleWhiteShort, true},       // enemy king on g2
      {"8/8/8/8/8/8/1k6/R3K3 w Q - 0 1", MoveCastleWhiteLong, true},        // enemy king on b2
      {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", MoveCastleWhiteLong, false},
      {"4k3/8/8/8/8/8/4r3/R3K2R w KQ - 0 1", MoveCastleWhiteShort, true},   // castling out of check
      {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", MoveCastleBlackShort, false},
      {"r3k2r/8/8/8/1B6/8/8/4K3 b kq - 0 1", MoveCastleBlackShort, true},   // bishop on f8's diagonal
      {"r3k2r/8/8/8/2B5/8/8/4K3 b kq - 0 1", MoveCastleBlackShort, true},   // bishop covers g8
      {"r3k2r/8/8/8/8/8/8/3RK3 b kq - 0 1", MoveCastleBlackLong, true},     // rook on the d-file
      {"r3k2r/1K6/8/8/8/8/8/8 b kq - 0 1", MoveCastleBlackLong, true},      // enemy king on b7
      {"r3k2r/1K6/8/8/8/8/8/8 b kq - 0 1", MoveCastleBlackShort, false},
      {"r3k2r/8/8/8/8/8/8/1R2K3 b kq - 0 1", MoveCastleBlackLong, false},   // b8 attacked only
  };
  for (const Case& c : cases) {
    SetUpPosition(c.fen);
    EXPECT_EQ(Rejected(c.castling), c.rejected) << c.fen << " " << MoveName(c.castling);
  }
}

TEST(IsPseudoLegal, TableOfMoves) {
  struct Case {
    const char* fen;
    Move move;
    bool expected;
  };
  const char* const enPassant = "4k3/8/8/3pP3/8/8/P7/4K3 w - d6 0 1";
  const char* const start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
  const char* const pieces = "r3k2r/1P6/8/7p/p7/8/1p4N1/R3K2R w KQkq - 0 1";
  const Case cases[] = {
      {enPassant, Mv("e5", "d6", EnPassant), true},
      {enPassant, Mv("a2", "d6", EnPassant), false},  // no pawn next to the square
      {enPassant, Mv("e5", "f6", EnPassant), false},  // not the en-passant square
      {enPassant, Mv("e5", "e6", Quiet), true},
      {enPassant, Mv("a2", "a4", Quiet), true},
      {enPassant, Mv("a2", "a5", Quiet), false},
      {start, MoveCastleWhiteShort, false},
      {start, MoveCastleWhiteLong, false},
      {start, Mv("g1", "e2", Quiet), false},  // own piece there
      {start, Mv("g1", "f3", Quiet), true},
      {start, Mv("g1", "f3", Capture), false},
      {start, Mv("e7", "e5", Quiet), false},  // not the side to move
      {start, Mv("e4", "e5", Quiet), false},  // empty square
      {start, Mv("c1", "e3", Quiet), false},  // bishop blocked
      {start, MoveNull, false},
      {start, MoveMated, false},
      {pieces, Mv("b7", "b8", PromoQueen), true},
      {pieces, Mv("b7", "a8", CapturePromoKnight), true},
      {pieces, Mv("b7", "c8", CapturePromoKnight), false},  // nothing to take
      {pieces, Mv("a1", "a4", Capture), true},
      {pieces, Mv("a1", "a4", Quiet), false},
      {pieces, Mv("a1", "a5", Quiet), false},  // through the a4 pawn
      {pieces, Mv("e1", "f2", Quiet), true},
      {pieces, Mv("e1", "g1", Quiet), false},
      {pieces, MoveCastleWhiteShort, false},
      {pieces, Mv("g2", "h4", Quiet), true},
      // pawn "captures" whose square numbers fit but which wrap round the board's edge
      {"4k3/8/8/7p/8/P7/8/4K3 w - - 0 1", Mv("a3", "h5", Capture), false},
      {"4k3/8/8/8/p6P/8/8/4K3 w - - 0 1", Mv("h4", "a4", Capture), false},
      {"4k3/8/8/7p/8/P7/8/4K3 b - - 0 1", Mv("h5", "a3", Capture), false},
      {"4k3/8/8/8/p6P/8/8/4K3 b - - 0 1", Mv("a4", "h4", Capture), false},
      {"4k3/8/8/8/p7/1P6/8/4K3 b - - 0 1", Mv("a4", "b3", Capture), true},
      {"4k3/p7/8/8/8/8/8/4K3 b - - 0 1", Mv("a7", "a5", Quiet), true},
      {"4k3/8/8/8/8/8/1p6/4K3 b - - 0 1", Mv("b2", "b1", PromoRook), true},
  };
  for (const Case& c : cases) {
    SetUpPosition(c.fen);
    EXPECT_EQ(IsPseudoLegal(c.move), c.expected) << c.fen << " " << MoveName(c.move);
  }
}

// Every generated move passes IsPseudoLegal, in both colours.
TEST(IsPseudoLegal, AcceptsEveryGeneratedMoveButCastling) {
  for (const char* fen : {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
                          "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq -",
                          "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
                          "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1"}) {
    SetUpPosition(fen);
    for (const ScoredMove& entry : GenerateAllMoves())
      EXPECT_EQ(IsPseudoLegal(entry.move), MoveKindOf(entry.move) < CastleBlackShort) << fen << " "
                                                                                       << MoveName(entry.move);
  }
}

}  // namespace
