// Standard algebraic notation (Nf3, exd5, O-O, e8=Q), as PGN files and EPD
// "bm"/"am" operations write moves, read against the current Position.
#pragma once

#include "board/types.h"

// The move the text names in the Position, or 0 when it is not recognised,
// ambiguous, or names no possible piece. Lenient: annotation characters are
// dropped, and only ambiguous piece moves are tested for legality, so callers
// check the result. Leaves the Position unchanged.
Move ParseSan(const char* text);
// The piece named by text[0] that moves to square to, its from-square limited
// to fromMask.
Move ResolveSanMove(const char* text, int to, Bitboard fromMask);
// Four coordinate characters and an optional promotion letter (e2e4, e7e8q).
Move ParseLongMove(const char* text);
