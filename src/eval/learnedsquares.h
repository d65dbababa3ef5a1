// Corrections to the evaluation learned from games: for each kind of piece on
// each square (the board folded onto the queen's side, seen from the piece's
// own side), one value for the middlegame and one for the ending, blended by
// how many pieces are left; and a bonus for having the move. The Modern
// search adds them to its evaluation; tools/tune/tune_eval.cpp fits them.
#pragma once

#include "board/types.h"

inline constexpr int LearnedKinds = 6;     // pawn, knight, bishop, rook, queen, king
inline constexpr int LearnedSquares = 32;  // 8 ranks from the piece's own side, times 4 files from the edge
extern const short LearnedMiddlegame[LearnedKinds][LearnedSquares];
extern const short LearnedEnding[LearnedKinds][LearnedSquares];
extern const short LearnedTempo[2];  // middlegame, ending

// The table index of a piece of side on square (a8 = 0 ... h1 = 63).
constexpr int LearnedSquareOf(int square, int side) {
  const int row = square >> 3, column = square & 7;
  const int rank = side == White ? 7 - row : row;
  return rank * 4 + (column < 4 ? column : 7 - column);
}

// A piece code's side and its row of the tables.
constexpr int LearnedSideOf(int piece) { return piece & 1 ? White : Black; }
constexpr int LearnedKindOf(int piece) { return (piece - 1) / 2; }

// The corrections for the current position, White's view, in centipawns.
int LearnedScore();
