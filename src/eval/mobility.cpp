#include "eval/mobility.h"

#include "board/position.h"
#include "board/tables.h"

namespace {

constexpr Bitboard FileA = 0x8080808080808080ULL;  // a8 is the highest bit
constexpr Bitboard FileH = 0x0101010101010101ULL;

Bitboard WhitePawnGuard(Bitboard pawns) { return ((pawns & ~FileA) << 9) | ((pawns & ~FileH) << 7); }
Bitboard BlackPawnGuard(Bitboard pawns) { return ((pawns & ~FileA) >> 7) | ((pawns & ~FileH) >> 9); }

// Per square beyond the typical count, at full material and with the board
// empty of pieces: a knight's or bishop's reach counts alike throughout, a
// rook's and a queen's more in the ending.
struct Weight {
  int typical;
  int opening;
  int ending;
};
constexpr Weight KnightWeight{4, 4, 4};
constexpr Weight BishopWeight{6, 5, 5};
constexpr Weight RookWeight{7, 2, 4};
constexpr Weight QueenWeight{13, 1, 2};

// 0 with only kings and pawns left, 24 with every piece of the start.
int PiecePhase() {
  const int minors = __builtin_popcountll(WhiteKnights | BlackKnights | WhiteBishops | BlackBishops);
  const int rooks = __builtin_popcountll(WhiteRooks | BlackRooks);
  const int queens = __builtin_popcountll(WhiteQueens | BlackQueens);
  const int phase = minors + 2 * rooks + 4 * queens;
  return phase < 24 ? phase : 24;
}

struct Reach {
  int opening = 0;
  int ending = 0;
  void Add(const Weight& weight, Bitboard attacks, Bitboard area) {
    const int beyond = __builtin_popcountll(attacks & area) - weight.typical;
    opening += beyond * weight.opening;
    ending += beyond * weight.ending;
  }
};

template <typename AttacksFrom>
void AddPieces(Reach& reach, const Weight& weight, Bitboard pieces, Bitboard area, AttacksFrom attacksFrom) {
  for (; pieces != 0; pieces &= pieces - 1) reach.Add(weight, attacksFrom(FirstSquare(pieces)), area);
}

Reach SideReach(Bitboard knights, Bitboard bishops, Bitboard rooks, Bitboard queens, Bitboard area) {
  Reach reach;
  AddPieces(reach, KnightWeight, knights, area, [](int sq) { return KnightAttacks[sq]; });
  AddPieces(reach, BishopWeight, bishops, area, BishopAttacksFrom);
  AddPieces(reach, RookWeight, rooks, area, RookAttacksFrom);
  AddPieces(reach, QueenWeight, queens, area, QueenAttacksFrom);
  return reach;
}

}  // namespace

int MobilityScore() {
  const Reach white = SideReach(WhiteKnights, WhiteBishops, WhiteRooks, WhiteQueens,
                                ~(WhitePieces | BlackPawnGuard(BlackPawns)));
  const Reach black = SideReach(BlackKnights, BlackBishops, BlackRooks, BlackQueens,
                                ~(BlackPieces | WhitePawnGuard(WhitePawns)));
  const int phase = PiecePhase();
  const int opening = white.opening - black.opening;
  const int ending = white.ending - black.ending;
  return (opening * phase + ending * (24 - phase)) / 24;
}
