// How far a game has gone toward the ending, by the pieces left on the board.
#pragma once

#include "board/position.h"

inline constexpr int FullPiecePhase = 24;

// 0 with only kings and pawns left, 24 with every piece of the start (a minor
// piece counts 1, a rook 2, a queen 4; promoted pieces never go beyond 24).
inline int PiecePhase() {
  const int minors = __builtin_popcountll(WhiteKnights | BlackKnights | WhiteBishops | BlackBishops);
  const int rooks = __builtin_popcountll(WhiteRooks | BlackRooks);
  const int queens = __builtin_popcountll(WhiteQueens | BlackQueens);
  const int phase = minors + 2 * rooks + 4 * queens;
  return phase < FullPiecePhase ? phase : FullPiecePhase;
}
