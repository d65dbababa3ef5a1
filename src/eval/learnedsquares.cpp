#include "eval/learnedsquares.h"

#include <cstdint>

#include "board/position.h"
#include "eval/phase.h"

// clang-format off
// Fitted by tools/tune_eval.cpp to 2,093 games of Modern against itself
// (4 s and 1.2 s a game), 134,257 positions.
constexpr short LearnedMiddlegame[LearnedKinds][LearnedSquares] = {
  {0, 0, 0, 0,  4, 7, 7, -17,  16, 18, 7, 5,  3, -10, 4, 5,  -27, 5, 9, 4,  29, -14, 30, -7,  -3, -16, -6, 2,  0, 0, 0, 0},
  {-16, -28, -29, -26,  -20, -30, -26, -16,  -21, -21, -20, 5,  -11, -26, -7, -6,  -16, -10, 19, -15,  6, -22, -5, 29,  -17, 18, 8, -17,  -31, -2, 1, 7},
  {21, 10, 9, 16,  28, 32, -15, 10,  29, 30, 23, 2,  5, -11, 14, 8,  -11, 3, -21, -14,  27, 18, 22, 18,  -18, 8, 16, -14,  6, 4, 3, -11},
  {-11, 3, 5, 13,  -23, -19, -7, -27,  0, 7, 15, -15,  -32, -27, -27, -26,  9, 15, 2, -3,  21, 21, 24, -11,  19, -20, 24, -12,  -6, -8, 2, -17},
  {23, -13, 3, 14,  -17, 6, 17, 21,  5, 3, 15, 1,  2, 0, -20, -2,  9, -9, 13, 8,  -21, 2, 31, 21,  11, 17, -19, 18,  12, 8, -8, 4},
  {-29, -18, 8, 9,  -10, 25, 22, 26,  -6, 6, 26, 18,  24, 22, 13, -17,  -2, 10, 6, -13,  2, 7, 6, -7,  -7, 13, 6, 2,  2, 0, 5, 1},
};
constexpr short LearnedEnding[LearnedKinds][LearnedSquares] = {
  {0, 0, 0, 0,  12, 19, 17, 26,  -7, -4, -9, 21,  12, 1, 6, 6,  4, 5, 11, -14,  -9, -23, -16, -13,  -32, -5, -4, -26,  0, 0, 0, 0},
  {-3, -24, -25, -9,  2, -7, -4, -29,  -27, -6, -10, -9,  -21, -9, 0, -1,  11, 21, 13, 23,  -13, -5, -11, 11,  -13, 10, -10, 6,  -28, 3, 13, 8},
  {10, -15, 1, 5,  4, -4, -1, 22,  10, 28, 5, 25,  -2, 27, -6, 6,  22, 24, 8, 1,  -3, -1, 19, 27,  -9, 23, 20, 24,  11, 18, 12, 15},
  {4, -30, -12, -33,  -7, -9, -11, -23,  14, 4, -1, -7,  -28, 3, -2, -10,  -2, 7, -3, -6,  18, -27, 19, -5,  -16, -15, -19, -19,  -12, 1, -3, -9},
  {16, -22, 4, -18,  -6, -17, -11, -25,  14, -16, 28, 9,  12, 2, 30, 24,  -7, 9, 22, 28,  15, 26, 31, 27,  -1, 2, 18, 27,  9, 12, -1, 13},
  {-26, -14, -21, -24,  0, -5, -13, -6,  -7, -5, 6, 11,  25, 15, 23, 8,  -1, 19, 8, 7,  15, 27, 21, 2,  -22, 26, 22, 1,  -11, 0, 12, -7},
};
constexpr short LearnedTempo[2] = {7, 2};
// clang-format on

namespace {

// The middlegame and ending values packed into one number, so that one sum
// adds both: the middlegame's in the high half, the ending's in the low.
constexpr int Pack(int middlegame, int ending) { return middlegame * 65536 + ending; }
int EndingOf(int packed) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(packed & 0xFFFF)); }
int MiddlegameOf(int packed) { return (packed - EndingOf(packed)) / 65536; }

// By piece code and square, White's view: a black piece's values count
// against White.
struct ByPiece {
  int packed[13][64];
};

constexpr ByPiece UnfoldTables() {
  ByPiece table{};
  for (int piece = WhitePawn; piece <= BlackKing; ++piece) {
    const int side = piece & 1 ? White : Black;
    const int kind = (piece - 1) / 2;
    const int sign = side == White ? 1 : -1;
    for (int square = 0; square < 64; ++square) {
      const int index = LearnedSquareOf(square, side);
      table.packed[piece][square] = sign * Pack(LearnedMiddlegame[kind][index], LearnedEnding[kind][index]);
    }
  }
  return table;
}

constexpr ByPiece Learned = UnfoldTables();

// A bitboard holds a8 in its highest bit and h1 in its lowest.
int SumOf(Bitboard pieces, const int* values) {
  int sum = 0;
  for (; pieces; pieces &= pieces - 1) sum += values[63 - __builtin_ctzll(pieces)];
  return sum;
}

}  // namespace

int LearnedScore() {
  int sum = SideToMove == White ? Pack(LearnedTempo[0], LearnedTempo[1]) : -Pack(LearnedTempo[0], LearnedTempo[1]);
  for (int piece = WhitePawn; piece <= BlackQueen; ++piece) sum += SumOf(PieceBitboard[piece], Learned.packed[piece]);
  // A set-up position for a test may lack a king.
  if (WhiteKingSquare < 64) sum += Learned.packed[WhiteKing][WhiteKingSquare];
  if (BlackKingSquare < 64) sum += Learned.packed[BlackKing][BlackKingSquare];
  const int phase = PiecePhase();
  return (MiddlegameOf(sum) * phase + EndingOf(sum) * (FullPiecePhase - phase)) / FullPiecePhase;
}
