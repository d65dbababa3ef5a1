#include "eval/mobility.h"

#include <algorithm>

#include "board/position.h"
#include "board/tables.h"
#include "eval/pawnguards.h"
#include "eval/phase.h"

namespace {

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

// How hard a piece presses the enemy king, per square of the king's zone it attacks.
constexpr int KnightPressure = 2, BishopPressure = 2, RookPressure = 3, QueenPressure = 4;
constexpr int KingDangerCap = 500;

// What a piece loses while an enemy pawn attacks it: it must move, or be
// given for a pawn.
constexpr int MinorUnderPawn = 30, RookUnderPawn = 45, QueenUnderPawn = 50;

// One side's pieces: their mobility, and the pressure on the enemy king's
// zone (the king's square and those around it).
struct Reach {
  int opening = 0;
  int ending = 0;
  int zoneAttackers = 0;
  int zonePressure = 0;
  void Add(const Weight& weight, int pressure, Bitboard attacks, Bitboard area, Bitboard zone) {
    const int beyond = __builtin_popcountll(attacks & area) - weight.typical;
    opening += beyond * weight.opening;
    ending += beyond * weight.ending;
    if (attacks & zone) {
      ++zoneAttackers;
      zonePressure += pressure * __builtin_popcountll(attacks & zone);
    }
  }
};

template <typename AttacksFrom>
void AddPieces(Reach& reach, const Weight& weight, int pressure, Bitboard pieces, Bitboard area, Bitboard zone,
               AttacksFrom attacksFrom) {
  for (; pieces != 0; pieces &= pieces - 1)
    reach.Add(weight, pressure, attacksFrom(FirstSquare(pieces)), area, zone);
}

Reach SideReach(Bitboard knights, Bitboard bishops, Bitboard rooks, Bitboard queens, Bitboard area,
                int enemyKing) {
  const Bitboard zone = KingAttacks[enemyKing] | SquareBit[enemyKing];
  Reach reach;
  AddPieces(reach, KnightWeight, KnightPressure, knights, area, zone, [](int sq) { return KnightAttacks[sq]; });
  AddPieces(reach, BishopWeight, BishopPressure, bishops, area, zone, BishopAttacksFrom);
  AddPieces(reach, RookWeight, RookPressure, rooks, area, zone, RookAttacksFrom);
  AddPieces(reach, QueenWeight, QueenPressure, queens, area, zone, QueenAttacksFrom);
  return reach;
}

Reach WhiteReach() {
  return SideReach(WhiteKnights, WhiteBishops, WhiteRooks, WhiteQueens, ~(WhitePieces | BlackPawnGuard(BlackPawns)),
                   BlackKingSquare);
}

Reach BlackReach() {
  return SideReach(BlackKnights, BlackBishops, BlackRooks, BlackQueens, ~(BlackPieces | WhitePawnGuard(WhitePawns)),
                   WhiteKingSquare);
}

int Mobility(const Reach& white, const Reach& black, int phase) {
  const int opening = white.opening - black.opening;
  const int ending = white.ending - black.ending;
  return (opening * phase + ending * (FullPiecePhase - phase)) / FullPiecePhase;
}

// One piece near the king is met by its defenders; the danger starts with the
// second, and grows with the square of the pressure, as a real attack does.
int KingDanger(const Reach& attacker, bool attackerHasQueen, int phase) {
  if (attacker.zoneAttackers < 2) return 0;
  int danger = std::min(KingDangerCap, attacker.zonePressure * attacker.zonePressure / 2);
  if (!attackerHasQueen) danger /= 2;
  return danger * phase / FullPiecePhase;
}

int KingDangers(const Reach& white, const Reach& black, int phase) {
  return KingDanger(white, WhiteQueens != 0, phase) - KingDanger(black, BlackQueens != 0, phase);
}

int UnderPawn(Bitboard guarded, Bitboard knights, Bitboard bishops, Bitboard rooks, Bitboard queens) {
  return MinorUnderPawn * __builtin_popcountll(guarded & (knights | bishops)) +
         RookUnderPawn * __builtin_popcountll(guarded & rooks) + QueenUnderPawn * __builtin_popcountll(guarded & queens);
}

}  // namespace

int MobilityScore() { return Mobility(WhiteReach(), BlackReach(), PiecePhase()); }

int KingDangerScore() { return KingDangers(WhiteReach(), BlackReach(), PiecePhase()); }

int PawnThreatScore() {
  return UnderPawn(WhitePawnGuard(WhitePawns), BlackKnights, BlackBishops, BlackRooks, BlackQueens) -
         UnderPawn(BlackPawnGuard(BlackPawns), WhiteKnights, WhiteBishops, WhiteRooks, WhiteQueens);
}

int PieceActivityScore() {
  const Reach white = WhiteReach();
  const Reach black = BlackReach();
  const int phase = PiecePhase();
  return Mobility(white, black, phase) + KingDangers(white, black, phase) + PawnThreatScore();
}
