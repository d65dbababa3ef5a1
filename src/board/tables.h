// Geometry looked up, never computed during play: step attacks, rotated-bitboard
// line attacks, pawn-structure masks and the bit scan.
#pragma once

#include "board/position.h"
#include "board/types.h"

extern Bitboard KingAttacks[64];
extern Bitboard KnightAttacks[64];
extern Bitboard WhitePawnAttacks[64];  // squares a white pawn on sq attacks
extern Bitboard BlackPawnAttacks[64];
extern Bitboard RankAttacks[64][256];
extern Bitboard FileAttacks[64][256];
extern Bitboard DiagA1H8Attacks[64][256];
extern Bitboard DiagA8H1Attacks[64][256];
extern Bitboard SquareBit[64];
extern Bitboard BitR90[64];
extern Bitboard BitA1H8[64];
extern Bitboard BitA8H1[64];
extern Bitboard FileMask[64];
extern Bitboard AdjacentFiles[64];
extern Bitboard WhitePassedMask[64];
extern Bitboard BlackPassedMask[64];
extern Bitboard WhiteFrontSpan[64];
extern Bitboard BlackFrontSpan[64];
extern Bitboard QueenEmpty[64];
extern Bitboard RookEmpty[64];
extern Bitboard BishopEmpty[64];
extern Bitboard EpMaskR90[64];
extern Bitboard EpMaskA1H8[64];
extern Bitboard EpMaskA8H1[64];

extern const std::uint8_t ShiftA1H8[64];
extern const std::uint8_t ShiftA8H1[64];
extern const std::uint8_t MaskA1H8[64];
extern const std::uint8_t MaskA8H1[64];

// Fills the tables above, once however often it is called, and starts the
// calling thread's board: an empty History, CurrentPly at the first record.
void InitBoardTables();

Bitboard RotateR90(Bitboard bb);
Bitboard RotateA1H8(Bitboard bb);
Bitboard RotateA8H1(Bitboard bb);

// The square of the lowest set bit: the highest-numbered square, nearest h1.
// Square sq is bit 63 - sq, and the processor counts the trailing zeros.
inline int FirstSquare(Bitboard bb) { return 63 - __builtin_ctzll(bb); }

// Sliding attacks with the current occupancy.
inline Bitboard RookAttacksFrom(int sq) {
  return RankAttacks[sq][(Occupied >> (8 * (7 - RowOf(sq)))) & 0xFF] |
         FileAttacks[sq][(OccupiedR90 >> (8 * FileOf(sq))) & 0xFF];
}
inline Bitboard BishopAttacksFrom(int sq) {
  return DiagA1H8Attacks[sq][(OccupiedA1H8 >> ShiftA1H8[sq]) & MaskA1H8[sq]] |
         DiagA8H1Attacks[sq][(OccupiedA8H1 >> ShiftA8H1[sq]) & MaskA8H1[sq]];
}
inline Bitboard QueenAttacksFrom(int sq) { return RookAttacksFrom(sq) | BishopAttacksFrom(sq); }

inline constexpr Bitboard Rank8 = 0xFF00000000000000ULL;
inline constexpr Bitboard Rank7 = 0x00FF000000000000ULL;
inline constexpr Bitboard Rank6 = 0x0000FF0000000000ULL;
inline constexpr Bitboard Rank5 = 0x000000FF00000000ULL;
inline constexpr Bitboard Rank4 = 0x00000000FF000000ULL;
inline constexpr Bitboard Rank3 = 0x0000000000FF0000ULL;
inline constexpr Bitboard Rank2 = 0x000000000000FF00ULL;
inline constexpr Bitboard Rank1 = 0x00000000000000FFULL;
inline constexpr Bitboard FileA = 0x8080808080808080ULL;
inline constexpr Bitboard FileH = 0x0101010101010101ULL;
