#include "eval/learnedsquares.h"

#include "board/position.h"
#include "eval/packedscore.h"

// clang-format off
// Fitted by tools/tune/tune_eval.cpp to 1,020 games of Modern against itself
// (1 s + 0.01 s a side), 69,016 quiet positions, each labelled with
// Stockfish's score at depth 10 (tools/tune/label_positions.py), starting from
// the values fitted before to 2,093 games' results and Modern's own scores.
constexpr short LearnedMiddlegame[LearnedKinds][LearnedSquares] = {
  {0, 0, 0, 0,  -4, -4, -3, -19,  -4, -9, -15, -9,  4, -2, 5, 11,  -33, 0, 1, 15,  19, -16, 23, 5,  13, -23, -6, -1,  0, 0, 0, 0},
  {-16, -49, -29, -12,  -22, -25, -22, -10,  -41, -19, -15, -10,  -5, -23, -12, 8,  -14, -15, 20, 0,  7, -24, 6, 23,  -20, 11, 8, -15,  -36, -4, 2, 6},
  {21, 15, 8, -3,  21, 29, -7, 5,  12, 27, 18, 17,  6, -5, 9, 31,  -6, -14, -12, 7,  42, 28, 22, 16,  -15, 0, 8, -16,  5, 10, 3, -6},
  {-16, 0, -7, 1,  -30, -13, -30, -38,  -23, -9, -3, -18,  -21, -27, -26, -16,  14, 4, 6, 6,  27, 23, 8, -9,  37, -12, 23, -13,  7, 0, 4, -9},
  {14, -8, 6, 12,  -17, 5, 25, 18,  11, 11, 0, 0,  2, 2, -15, 7,  21, -12, 16, 4,  -12, 9, 29, 27,  17, 17, -21, 14,  7, 8, -7, 8},
  {-42, -13, -11, 15,  -4, 16, 17, 20,  -8, 4, 25, 32,  16, 22, 20, -20,  -3, 6, 10, -13,  5, 11, 8, -5,  0, 14, 11, 5,  3, 4, 6, 1},
};
constexpr short LearnedEnding[LearnedKinds][LearnedSquares] = {
  {0, 0, 0, 0,  8, 7, 20, 13,  9, -8, 12, 15,  10, -5, -7, -18,  21, -13, -11, -34,  -36, -16, -32, -29,  -66, -23, 0, -8,  0, 0, 0, 0},
  {-4, -31, -29, -12,  -15, 0, -18, -35,  -30, -18, -32, -13,  -20, -5, -16, -2,  7, 6, 15, -3,  -7, -5, -21, 3,  -13, -4, -9, 13,  -28, -2, 19, 3},
  {4, -10, 15, -5,  5, -19, 1, 6,  15, -1, 1, 11,  -14, 20, -18, -14,  18, 15, -11, -7,  -2, -4, 12, 39,  -10, 21, 28, 23,  7, 27, 20, 10},
  {-18, -34, -32, -42,  -18, -19, -17, -33,  -9, -1, -19, -23,  -7, 2, -1, -14,  7, 15, 8, 2,  24, -3, 9, 16,  -5, -12, -16, -14,  8, 27, 5, 14},
  {17, -25, 1, -15,  -8, -15, -16, -29,  18, -10, 22, 6,  15, 9, 32, 24,  4, 15, 25, 21,  20, 27, 30, 32,  7, 5, 13, 21,  11, 13, -1, 16},
  {-26, -18, -18, -33,  -20, -3, -20, -11,  -2, -2, -3, -1,  -3, 3, 14, 5,  -3, 25, 15, 12,  16, 41, 31, 8,  -6, 26, 32, 7,  -12, 14, 23, -4},
};
constexpr short LearnedTempo[2] = {33, 10};
// clang-format on

namespace {

// By piece code and square, White's view: a black piece's values count
// against White.
struct ByPiece {
  int packed[13][64];
};

constexpr ByPiece UnfoldTables() {
  ByPiece table{};
  for (int piece = WhitePawn; piece <= BlackKing; ++piece) {
    const int side = LearnedSideOf(piece);
    const int kind = LearnedKindOf(piece);
    const int sign = side == White ? 1 : -1;
    for (int square = 0; square < 64; ++square) {
      const int index = LearnedSquareOf(square, side);
      table.packed[piece][square] = sign * PackScore(LearnedMiddlegame[kind][index], LearnedEnding[kind][index]);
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
  int sum = SideToMove == White ? PackScore(LearnedTempo[0], LearnedTempo[1]) : -PackScore(LearnedTempo[0], LearnedTempo[1]);
  for (int piece = WhitePawn; piece <= BlackQueen; ++piece) sum += SumOf(PieceBitboard[piece], Learned.packed[piece]);
  // A set-up position for a test may lack a king.
  if (WhiteKingSquare < 64) sum += Learned.packed[WhiteKing][WhiteKingSquare];
  if (BlackKingSquare < 64) sum += Learned.packed[BlackKing][BlackKingSquare];
  return BlendByPhase(sum);
}
