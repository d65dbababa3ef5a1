// Standard algebraic notation: ParseSan against positions, and the EPD
// "bm"/"am" move check of the setup.
#include <fstream>

#include "board/board_test_util.h"
#include "book/positionsetup.h"
#include "movegen/san.h"

using namespace boardtest;

namespace {

class San : public ::testing::Test {
 protected:
  void SetUp() override { EnsureTables(); }
};

constexpr const char* Castles = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -";
constexpr const char* CastlesBlack = "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -";
constexpr const char* NoRights = "r3k2r/8/8/8/8/8/8/R3K2R w - -";
constexpr const char* PawnOnE3 = "4k3/8/8/8/8/4P3/8/4K3 w - -";
constexpr const char* PawnTakes = "4k3/8/8/3p4/4P3/8/8/4K3 w - -";
constexpr const char* EnPassantD6 = "4k3/8/8/3pP3/8/8/8/4K3 w - d6";
constexpr const char* Promotes = "8/4P3/8/8/8/8/k7/4K3 w - -";
constexpr const char* TakesAndPromotes = "4r3/3P4/8/8/8/8/k7/4K3 w - -";
constexpr const char* BlackPromotes = "4k3/8/8/8/8/8/p7/1N2K3 b - -";
constexpr const char* TwoKnights = "rn2k3/8/5n2/8/8/8/8/4K3 b - -";
constexpr const char* PinnedKnight = "1n5k/8/5n2/8/3B4/8/8/4K3 b - -";
constexpr const char* TwoRooks = "4k3/8/8/R7/8/8/8/R3K3 w - -";
constexpr const char* KnightTakes = "4k3/3p4/8/8/8/8/8/1N2K3 w - -";
constexpr const char* LoneKing = "4k3/8/8/8/8/8/8/K7 w - -";

struct SanCase {
  const char* fen;
  const char* text;
  Move expected;  // 0: the text names no move
};

Move M(const char* from, const char* to, int kind = Quiet) { return MakeMoveWord(Sq(from), Sq(to), kind); }

}  // namespace

TEST_F(San, TableOfForms) {
  const SanCase cases[] = {
      // Castling, with letters or zeros, dashes and check marks dropped.
      {Castles, "O-O", MoveCastleWhiteShort},
      {Castles, "0-0", MoveCastleWhiteShort},
      {Castles, "OO", MoveCastleWhiteShort},
      {Castles, "O-O+", MoveCastleWhiteShort},
      {Castles, "O-O-O", MoveCastleWhiteLong},
      {Castles, "0-0-0#", MoveCastleWhiteLong},
      {CastlesBlack, "O-O", MoveCastleBlackShort},
      {CastlesBlack, "O-O-O", MoveCastleBlackLong},
      {NoRights, "O-O", 0},
      {NoRights, "O-O-O", 0},
      {Castles, "e1g1", MoveCastleWhiteShort},
      {CastlesBlack, "e8c8", MoveCastleBlackLong},
      // Pawn pushes: one or two squares, found from the pawn that stands there.
      {StartFen, "e4", M("e2", "e4")},
      {StartFen, "e3", M("e2", "e3")},
      {PawnOnE3, "e4", M("e3", "e4")},
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3", "e5", M("e7", "e5")},
      {StartFen, "e1", 0},  // no square behind the first rank
      // Pawn captures, with or without the x; en passant in capture form.
      {PawnTakes, "exd5", M("e4", "d5", Capture)},
      {PawnTakes, "ed5", M("e4", "d5", Capture)},
      {PawnTakes, "cxd5", 0},
      {EnPassantD6, "exd6", M("e5", "d6", EnPassant)},
      {EnPassantD6, "ed6", M("e5", "d6", EnPassant)},
      {EnPassantD6, "exd6e.p.", 0},
      // Promotions in every form.
      {Promotes, "e8=Q", M("e7", "e8", PromoQueen)},
      {Promotes, "e8Q", M("e7", "e8", PromoQueen)},
      {Promotes, "e8q", M("e7", "e8", PromoQueen)},
      {Promotes, "e8=N+", M("e7", "e8", PromoKnight)},
      {Promotes, "e8=R", M("e7", "e8", PromoRook)},
      {Promotes, "e8=B", M("e7", "e8", PromoBishop)},
      {Promotes, "e7e8q", M("e7", "e8", PromoQueen)},
      {Promotes, "e7e8n", M("e7", "e8", PromoKnight)},
      {TakesAndPromotes, "dxe8=N", M("d7", "e8", CapturePromoKnight)},
      {TakesAndPromotes, "dxe8=Q+", M("d7", "e8", CapturePromoQueen)},
      {TakesAndPromotes, "de8Q", M("d7", "e8", CapturePromoQueen)},
      {TakesAndPromotes, "d7e8r", M("d7", "e8", CapturePromoRook)},
      {TakesAndPromotes, "bxe8=Q", 0},  // not from a neighbouring file
      {BlackPromotes, "axb1=Q", M("a2", "b1", CapturePromoQueen)},
      {BlackPromotes, "a1=R", M("a2", "a1", PromoRook)},
      // Pieces, with disambiguation by file and by rank.
      {StartFen, "Nf3", M("g1", "f3")},
      {StartFen, "Ng1f3", M("g1", "f3")},
      {StartFen, "Nf3!?", M("g1", "f3")},
      {StartFen, "Nd4", 0},
      {KnightTakes, "Nxd7", 0},
      {KnightTakes, "Nc3", M("b1", "c3")},
      {"4k3/3p4/1N6/8/8/8/8/4K3 w - -", "Nxd7+", M("b6", "d7", Capture)},
      {TwoKnights, "Nbd7", M("b8", "d7")},
      {TwoKnights, "Nfd7", M("f6", "d7")},
      {TwoKnights, "Nd7", 0},       // both knights can go: ambiguous
      {PinnedKnight, "Nd7", M("b8", "d7")},  // the f6 knight is pinned
      {PinnedKnight, "Nfd7", M("f6", "d7")}, // named explicitly, it is not tested
      {TwoRooks, "R1a3", M("a1", "a3")},
      {TwoRooks, "R5a3", M("a5", "a3")},
      {TwoRooks, "Ra3", 0},
      {TwoRooks, "Rxa3", 0},
      {TwoRooks, "Ra1a3", M("a1", "a3")},
      // The king is found wherever it stands; the callers check the move.
      {LoneKing, "Kg2", M("a1", "g2")},
      {LoneKing, "Kb2", M("a1", "b2")},
      // Forms that name nothing.
      {StartFen, "Pe4", 0},
      {StartFen, "nf3", 0},
      {StartFen, "Nf3e5g6", 0},
      {StartFen, "", 0},
      {StartFen, "i4", 0},
      {StartFen, "e9", 0},
      {StartFen, "Zf3", 0},
      {StartFen, "Ni3", 0},
      {StartFen, "N9f3", 0},
      {StartFen, "+!?#", 0},
  };
  for (const SanCase& c : cases) {
    ASSERT_TRUE(SetPosition(c.fen, false)) << c.fen;
    const Snapshot before = TakeSnapshot();
    EXPECT_EQ(ParseSan(c.text), c.expected) << c.text << " in " << c.fen;
    EXPECT_TRUE(SameSnapshot(before, TakeSnapshot())) << c.text;
  }
}

// SAN as a PGN writer puts it: piece letter, the fewest disambiguating
// characters, x for a capture, the target, =Q for a promotion.
std::string WriteSan(Move move, const std::vector<Move>& legal) {
  const int kind = MoveKindOf(move), from = MoveFrom(move), to = MoveTo(move);
  if (kind == CastleWhiteShort || kind == CastleBlackShort) return "O-O";
  if (kind == CastleWhiteLong || kind == CastleBlackLong) return "O-O-O";
  auto square = [](int sq) { return std::string{char('a' + FileOf(sq)), char('8' - RowOf(sq))}; };
  const bool capture = kind == Capture || kind == EnPassant || kind >= CapturePromoQueen;
  std::string san;
  if (IsPawn(Board[from])) {
    if (capture) san = std::string{char('a' + FileOf(from)), 'x'};
    san += square(to);
    if (kind >= PromoQueen) san += std::string{'=', "QNRB"[kind & 3]};
    return san;
  }
  bool rival = false, fileShared = false, rankShared = false;
  for (Move other : legal) {
    if (other == move || MoveTo(other) != to || Board[MoveFrom(other)] != Board[from]) continue;
    rival = true;
    fileShared |= FileOf(MoveFrom(other)) == FileOf(from);
    rankShared |= RowOf(MoveFrom(other)) == RowOf(from);
  }
  san = std::string{".PPNNBBRRQQKK"[Board[from]]};
  if (rival && !fileShared) san += char('a' + FileOf(from));
  else if (rival && !rankShared) san += char('8' - RowOf(from));
  else if (rival) san += square(from);
  return san + (capture ? "x" : "") + square(to);
}

// Every legal move of some crowded positions, written as SAN and as
// coordinates, reads back as itself: the parser agrees with the generator.
TEST_F(San, ReadsBackEveryLegalMoveOfCrowdedPositions) {
  const char* fens[] = {
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq -",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
      "r1bq1rk1/pp2ppbp/2np2p1/2n5/P3PP2/N1P2N2/1PB3PP/R1B1QRK1 b - -",
      "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - -",
      "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N w - -",
      "7k/8/8/1Q1Q1Q2/8/1Q1Q1Q2/8/K7 w - -",
      "4k3/8/8/2pP4/8/8/8/4K3 w - c6",
  };
  PlyRecord ply{};
  for (const char* fen : fens) {
    ASSERT_TRUE(SetPosition(fen, false)) << fen;
    const std::vector<Move> legal = LegalMoves(&ply);
    for (Move move : legal) {
      char text[8];
      MoveToText(text, move);
      EXPECT_EQ(ParseSan(text), move) << text << " in " << fen;
      const std::string san = WriteSan(move, legal);
      EXPECT_EQ(ParseSan(san.c_str()), move) << san << " in " << fen;
    }
  }
}

// A classic test suite of 24 positions, each with its best move in SAN: every
// move is recognised, and is a legal move of its position.
TEST_F(San, ClassicEpdSuiteReadsEveryBestMove) {
  std::ifstream suite(VELKOR_SOURCE_DIR "/tests/data/bratko_kopec.epd");
  ASSERT_TRUE(suite.good());
  std::string line;
  int positions = 0;
  PlyRecord ply{};
  while (std::getline(suite, line)) {
    if (line.empty()) continue;
    ++positions;
    ASSERT_TRUE(SetPosition(line.c_str(), false)) << line;
    ASSERT_TRUE(EpdMoveCounts) << line;
    const Move move = ParseSan(EpdMoveText);
    const std::vector<Move> legal = LegalMoves(&ply);
    EXPECT_NE(std::find(legal.begin(), legal.end(), move), legal.end()) << line;
  }
  EXPECT_EQ(positions, 24);
}

TEST_F(San, SetupChecksTheEpdMove) {
  testing::internal::CaptureStdout();
  EXPECT_TRUE(SetPosition("6k1/8/8/8/8/8/8/3Q2K1 w - - bm Qd8+; id \"check\";", false));
  EXPECT_FALSE(SetPosition("6k1/8/8/8/8/8/8/3Q2K1 w - - bm Nf3; id \"no knight\";", false));
  // Refused by its move, the position is still set up.
  EXPECT_TRUE(PositionValid);
  EXPECT_EQ(Fen(), "6k1/8/8/8/8/8/8/3Q2K1 w - -");
  EXPECT_TRUE(SetPosition("6k1/8/8/8/8/8/8/3Q2K1 w - - id \"bad\"; bm Nf3;", false));  // the b of "bad"
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Warning cannot recognize move: Nf3\r\n");
}
