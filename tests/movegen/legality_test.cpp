// Move-by-move checks of the generators on many positions: random legal
// playouts from positions rich in checks, pins, en passant, promotions and
// castling. In every position the moves surviving KingLeftInCheck must be the
// legal moves of the reference generator; in check, the evasion generator must
// give the same legal set; the capture generator must give exactly the captures
// and queen promotions of the all-moves list that it keeps.

#include <random>
#include <set>

#include "movegen_test_util.h"

using namespace movegentest;

namespace {

const char* const SeedPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    // en passant that would open the king's rank to the rook
    "8/8/8/K1pP3r/8/8/8/7k w - c6 0 1",
    "8/8/8/8/k2Pp2R/8/8/7K b - d3 0 1",
    // a double push that checks, answered by en passant
    "7k/8/8/4Pp2/6K1/8/8/8 w - f6 0 1",
    "8/8/8/6k1/4pP2/8/8/7K b - f3 0 1",
    // double checks, and a discovered double check one move away
    "4r2k/8/8/8/8/3n4/8/1B2K3 w - - 0 1",
    "4k3/8/8/8/8/8/8/r3K2r w - - 0 1",
    "4k3/8/8/8/4N3/8/8/4R1K1 w - - 0 1",
    // capture-promotions both ways, and promotions that give or block checks
    "r1n1k3/1P4P1/8/8/8/8/1p4p1/R1N1K3 w - - 0 1",
    "n1r1r1k1/1P1P4/8/8/8/8/1p1p4/N1R1R1K1 b - - 0 1",
    // castling through attacked squares and next to the enemy king
    "r3k2r/8/8/8/8/4n3/8/R3K2R w KQkq - 0 1",
    "r6r/8/8/2b5/8/8/6k1/R3K2R w KQ - 0 1",
    "r3k2r/1K6/8/8/8/8/8/R6R b kq - 0 1",
    "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1",
    // pinned pieces in every direction
    "4k3/4r3/8/1b5q/6P1/2PBN3/r2RKN1q/8 w - - 0 1",
};

struct PositionCounts {
  int positions = 0;
  int inCheck = 0;
  int doubleCheck = 0;
  int enPassant = 0;
};

std::vector<Move> ReferenceLegal() { return reference::LegalMoves(); }

void ExpectNoDuplicates(const std::vector<ScoredMove>& list, const std::string& fen) {
  std::vector<Move> moves = MovesOf(list);
  std::sort(moves.begin(), moves.end());
  EXPECT_EQ(std::adjacent_find(moves.begin(), moves.end()), moves.end()) << fen;
}

bool IsCaptureKind(int kind) {
  return kind == Capture || kind == EnPassant || (kind >= CapturePromoQueen && kind <= CapturePromoBishop);
}

// What the capture generator must produce, read off the all-moves list:
// pawn captures of every kind, piece captures that do not lose, and queen
// promotions by a push that the exchange evaluation does not condemn.
std::set<Move> ExpectedCaptureSet(const std::vector<ScoredMove>& all) {
  std::set<Move> expected;
  const Bitboard rooksQueens = AllRooksQueens(), bishopsQueens = AllBishopsQueens();
  for (const ScoredMove& entry : all) {
    const int kind = MoveKindOf(entry.move), from = MoveFrom(entry.move), to = MoveTo(entry.move);
    const bool pawn = IsPawn(Board[from]);
    if (IsCaptureKind(kind) && (pawn || entry.score >= -10000)) expected.insert(entry.move);
    if (kind == PromoQueen && StaticExchangeScore(Board[from], from, to, rooksQueens, bishopsQueens) >= -10000)
      expected.insert(entry.move);
  }
  return expected;
}

void CheckCaptureGenerator(const std::vector<ScoredMove>& all, const std::string& fen) {
  const std::vector<ScoredMove> captures = GenerateCaptureMoves();
  ExpectNoDuplicates(captures, fen);
  const std::vector<Move> produced = MovesOf(captures);
  const std::set<Move> expected = ExpectedCaptureSet(all);
  EXPECT_EQ(std::set<Move>(produced.begin(), produced.end()), expected) << fen;
  for (const ScoredMove& entry : captures) {
    if (MoveKindOf(entry.move) == PromoQueen) continue;  // scored by the exchange evaluation here
    const ScoredMove* same = Find(all, entry.move);
    ASSERT_NE(same, nullptr) << fen;
    EXPECT_EQ(entry.score, same->score) << MoveName(entry.move) << " " << fen;
  }
}

void CheckPosition(PositionCounts& counts) {
  char fenText[128];
  WriteFen(fenText);
  const std::string fen = fenText;
  const std::vector<ScoredMove> all = GenerateAllMoves();
  ExpectNoDuplicates(all, fen);
  const std::vector<Move> legal = LegalSorted(all);
  const std::vector<Move> expected = ReferenceLegal();
  EXPECT_EQ(Names(legal), Names(expected)) << fen;

  CheckInfo info{};
  FindCheckers(info);
  ++counts.positions;
  if (EpSquare) ++counts.enPassant;
  if (info.Checkers) {
    ++counts.inCheck;
    if (info.Checkers & (info.Checkers - 1)) ++counts.doubleCheck;
    const std::vector<ScoredMove> evasions = GenerateEvasionMoves(info);
    ExpectNoDuplicates(evasions, fen);
    EXPECT_EQ(Names(LegalSorted(evasions)), Names(expected)) << "evasions " << fen;
  } else {
    CheckCaptureGenerator(all, fen);
  }
}

// Plays random legal moves from the seed position, checking every position
// on the way; the seeds are fixed so that a failure repeats.
void Playout(const char* seedFen, std::mt19937& random, int plies, PositionCounts& counts) {
  SetUpPosition(seedFen);
  if (::testing::Test::HasFatalFailure()) return;
  static PlyRecord records[256];
  for (int ply = 0; ply < plies; ++ply) {
    CheckPosition(counts);
    if (::testing::Test::HasFailure()) return;
    const std::vector<Move> legal = ReferenceLegal();
    if (legal.empty()) return;
    const Move move = legal[std::uniform_int_distribution<std::size_t>(0, legal.size() - 1)(random)];
    SaveUndoFields(records[ply]);
    MakeMove(move, &records[ply]);
  }
}

TEST(GeneratorLegality, MatchesReferenceOnRandomPlayouts) {
  std::mt19937 random(20240611);
  PositionCounts counts;
  for (const char* fen : SeedPositions) {
    for (int game = 0; game < 6 && !HasFailure(); ++game) Playout(fen, random, 50, counts);
  }
  // The playouts must actually reach the interesting cases.
  EXPECT_GT(counts.positions, 2000);
  EXPECT_GT(counts.inCheck, 150);
  EXPECT_GT(counts.doubleCheck, 5);
  EXPECT_GT(counts.enPassant, 50);
}

TEST(GeneratorLegality, SeedPositionsMatchReference) {
  PositionCounts counts;
  for (const char* fen : SeedPositions) {
    SetUpPosition(fen);
    CheckPosition(counts);
  }
}

}  // namespace
