// Zobrist keys: one fixed random value per piece code and square. Row 0 (the
// empty square) supplies the en-passant keys and the castling-right keys.
#pragma once

#include "board/types.h"

extern const std::uint64_t Zobrist[13][64];

inline constexpr int ZobristCastleWhiteShort = 62;  // g1
inline constexpr int ZobristCastleWhiteLong = 58;   // c1
inline constexpr int ZobristCastleBlackShort = 6;   // g8
inline constexpr int ZobristCastleBlackLong = 2;    // c8
