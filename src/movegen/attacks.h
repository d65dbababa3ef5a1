// King safety and move validity: who gives check, whether a move just made left
// the mover's king attacked (or castled across an attacked square), and whether
// a move could be played at all in the position.
#pragma once

#include "board/tables.h"
#include "board/types.h"

void FindCheckers(CheckInfo& info);
bool KingLeftInCheck(Move m, int side);
// The side that has just moved may not stand in check, nor may the kings
// touch: neither can arise in a game, and a search would capture a king.
bool KingsSafeForSideToMove();

// The squares that a piece of the side to move cannot leave without a look at
// its king afterwards; info is the CheckInfo of the position. In check that is
// every square. Otherwise it is the king's own square (the king, castling
// included, can always step into an attack) and the first piece on each line
// of the king beyond which an enemy slider of that line's kind may stand: only
// by leaving such a square can another piece uncover an attack.
Bitboard ExposingSquares(const CheckInfo& info);

// Whether a move of the side to move, not made yet, can leave its king
// attacked at all. An en-passant capture takes a second pawn off the board,
// and that pawn may be the one shielding the king. A move for which this is
// false needs no KingLeftInCheck after it is made.
inline bool MoveMayExposeKing(Move m, Bitboard exposing) {
  return (exposing & SquareBit[MoveFrom(m)]) || MoveKindOf(m) == EnPassant;
}
bool IsPseudoLegal(Move m);
