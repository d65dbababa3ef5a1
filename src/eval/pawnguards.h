// The squares a side's pawns attack, all at once.
#pragma once

#include "board/tables.h"
#include "board/types.h"

inline Bitboard WhitePawnGuard(Bitboard pawns) { return ((pawns & ~FileA) << 9) | ((pawns & ~FileH) << 7); }
inline Bitboard BlackPawnGuard(Bitboard pawns) { return ((pawns & ~FileA) >> 7) | ((pawns & ~FileH) >> 9); }
inline Bitboard PawnGuard(Bitboard pawns, int side) {
  return side == White ? WhitePawnGuard(pawns) : BlackPawnGuard(pawns);
}
