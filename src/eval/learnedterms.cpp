/*
 * Scores the position by counting features, such as how far pieces reach, threats, pawn shapes,
 * king cover and outposts, and weighing the counts with fitted values. CountTerms fills one array
 * in which White's features add and Black's subtract, so equal features cancel. Both sides' attack
 * sets are gathered first, because the threats compare each side's attacks with the other's.
 * LearnedTermsScore then multiplies each net count by its packed middlegame and ending value and
 * blends the total by phase, from White's view.
 */
#include "eval/learnedterms.h"

#include <algorithm>
#include <cstring>

#include "board/position.h"
#include "board/tables.h"
#include "eval/packedscore.h"
#include "eval/pawnguards.h"

// clang-format off
// Fitted by tools/tune/tune_eval.cpp with the piece-square corrections, to the
// same positions and scores (eval/learnedsquares.cpp).
constexpr short LearnedTermMiddlegame[LearnedTermCount] = {
  -23, -14, -3, -1, 2, 2, 12, 14, 7, -11, -12, -1, 3, 12, 6, 10,
  9, 9, 7, 8, -3, 1, -3, -15, -9, -9, -12, -13, -9, -1, -7, 2,
  2, 10, 4, -4, 13, 3, -4, -3, -6, -12, -5, 1, 1, 5, 9, 7,
  7, 7, 5, 7, 5, 12, 0, -2, -1, 7, 1, 1, 0, -1, 1, 0,
  -1, -1, 0, 0, 0, 0, 8, 5, -1, -1, -3, 8, 1, 0, 11, -6,
  0, 0, -1, -4, -3, 0, 2, 0, 0, 0, -1, 0, -1, 0, 0, 0,
  0, 0, 43, 14, 30, 18, 10, -42, -31, -38, -36, -10, 6, 15, 0, 12,
  20, -32, -13, 4, 28, -15, 23, 17, 1, 25, 24
};
// Entry by entry the partner of the middlegame table: a term's index must mean the same in both.
constexpr short LearnedTermEnding[LearnedTermCount] = {
  -6, -11, -25, -18, -20, -5, -18, -29, -31, -5, -20, -16, -2, -1, -3, -2,
  -2, -19, -11, -26, -8, -11, -18, -16, -5, -3, -4, 1, 10, 0, 13, 12,
  15, 6, 11, 1, 4, -7, 0, -2, -1, -1, 0, -6, -2, -1, 7, -3,
  -1, 1, 10, 5, 5, 10, 9, 7, 2, 3, 2, -1, -4, -2, 1, -1,
  -3, -2, 0, 0, 0, 0, 2, 2, 1, -5, -5, 3, 2, -9, 9, -22,
  2, 1, -4, -4, -3, 0, 2, -1, 0, 0, 0, 0, -1, 0, 0, 0,
  0, 0, 13, 3, 19, 16, 16, -1, -10, -10, -43, -27, -30, -5, -10, 4,
  1, 16, -2, -13, -7, -10, 17, -5, 20, 16, -1
};
// clang-format on

namespace {

enum Kind { PawnKind, KnightKind, BishopKind, RookKind, QueenKind };

// Piece codes run in pairs, White's odd and Black's even, with White as side 1: a white knight is
// 2 * 1 + 2 - 1 = 3, a black one 4. The order of Kind must therefore follow the piece codes.
Bitboard PiecesOf(int kind, int side) { return PieceBitboard[2 * kind + 2 - side]; }
Bitboard AllPiecesOf(int side) { return side == White ? WhitePieces : BlackPieces; }

// One rank towards the far side; squares pushed past the last rank drop out of the set.
Bitboard Forward(Bitboard set, int side) { return side == White ? set << 8 : set >> 8; }

Bitboard PassedMask(int square, int side) { return side == White ? WhitePassedMask[square] : BlackPassedMask[square]; }
Bitboard FrontSpan(int square, int side) { return side == White ? WhiteFrontSpan[square] : BlackFrontSpan[square]; }
Bitboard RankOf(int square) { return Rank8 >> (8 * RowOf(square)); }

// Steps from the side's own back rank: 0 on it, 7 on the far one.
int Advance(int square, int side) { return side == White ? 7 - RowOf(square) : RowOf(square); }

int Count(Bitboard set) { return __builtin_popcountll(set); }

// What one side's pieces attack, by who attacks: the threats compare them
// with the other side's.
struct SideAttacks {
  Bitboard byPawns = 0;
  Bitboard byMinors = 0;
  Bitboard byRooks = 0;
  // Also holds the pawns' and the king's attacks, so a piece guarded only by its king is not
  // hanging.
  Bitboard all = 0;
};

// How hard each kind presses the king's zone, per square of it attacked.
constexpr int ZonePressure[5] = {0, 2, 2, 3, 4};
constexpr int ReachBlock[5] = {0, KnightReachTerms, BishopReachTerms, RookReachTerms, QueenReachTerms};
// The most squares each kind can attack on an empty board. Reach is counted from zero, so a kind's
// block of terms needs one entry more than this.
constexpr int MostReach[5] = {0, 8, 13, 14, 27};

Bitboard AttacksOf(int kind, int square) {
  switch (kind) {
    case KnightKind: return KnightAttacks[square];
    case BishopKind: return BishopAttacksFrom(square);
    case RookKind: return RookAttacksFrom(square);
    default: return QueenAttacksFrom(square);
  }
}

// The two sides' counters write to the same array and differ only in sign, so a term holds White's
// count minus Black's.
struct Counter {
  short* counts;
  int sign;
  void Add(int term, int count = 1) const { counts[term] = static_cast<short>(counts[term] + sign * count); }
};

// The pieces' reach, their attack on the enemy king's zone, and their
// attacks for the threats.
SideAttacks PieceReach(const Counter& counter, int side) {
  const int enemy = side ^ 1;
  SideAttacks attacks;
  attacks.byPawns = PawnGuard(PiecesOf(PawnKind, side), side);
  // Squares worth reaching: not occupied by an own piece and not guarded by an enemy pawn.
  const Bitboard area = ~(AllPiecesOf(side) | PawnGuard(PiecesOf(PawnKind, enemy), enemy));
  const int enemyKing = KingSquare[enemy];
  // The king's square and its neighbours; empty when the king is missing, so no piece then counts
  // as an attacker.
  const Bitboard zone = enemyKing < 64 ? KingAttacks[enemyKing] | SquareBit[enemyKing] : 0;
  int zoneAttackers = 0, pressure = 0;
  for (int kind = KnightKind; kind <= QueenKind; ++kind) {
    for (Bitboard pieces = PiecesOf(kind, side); pieces; pieces &= pieces - 1) {
      const Bitboard reach = AttacksOf(kind, FirstSquare(pieces));
      counter.Add(ReachBlock[kind] + std::min(Count(reach & area), MostReach[kind]));
      if (reach & zone) {
        ++zoneAttackers;
        pressure += ZonePressure[kind] * Count(reach & zone);
      }
      if (kind <= BishopKind) attacks.byMinors |= reach;
      else if (kind == RookKind) attacks.byRooks |= reach;
      // The whole reach goes in, not just the part within area: attacks on own pieces are what
      // defends them.
      attacks.all |= reach;
    }
  }
  // A single attacker counts nothing. A knight on two zone squares and a queen on three press 2 *
  // 2 + 4 * 3 = 16, which picks the entry at offset 16; anything above 31 shares the last entry.
  if (zoneAttackers >= 2) counter.Add(KingAttackTerms + std::min(pressure, 31));
  attacks.all |= attacks.byPawns;
  if (KingSquare[side] < 64) attacks.all |= KingAttacks[KingSquare[side]];
  return attacks;
}

void Threats(const Counter& counter, const SideAttacks& own, const SideAttacks& theirs, int enemy) {
  const Bitboard majors = PiecesOf(RookKind, enemy) | PiecesOf(QueenKind, enemy);
  const Bitboard minors = PiecesOf(KnightKind, enemy) | PiecesOf(BishopKind, enemy);
  const Bitboard pawns = PiecesOf(PawnKind, enemy);
  // The attack sets are unions, so a piece attacked by two minors counts once.
  counter.Add(MinorAttacksMajorTerm, Count(own.byMinors & majors));
  counter.Add(RookAttacksQueenTerm, Count(own.byRooks & PiecesOf(QueenKind, enemy)));
  counter.Add(MinorAttacksMinorTerm, Count(own.byMinors & minors));
  counter.Add(HangingPieceTerm, Count(own.all & (majors | minors) & ~theirs.all));
  counter.Add(HangingPawnTerm, Count(own.all & pawns & ~theirs.all));
}

void PawnStructure(const Counter& counter, int side) {
  const Bitboard own = PiecesOf(PawnKind, side), enemy = PiecesOf(PawnKind, side ^ 1);
  const Bitboard defended = PawnGuard(own, side);
  for (Bitboard pawns = own; pawns; pawns &= pawns - 1) {
    const int square = FirstSquare(pawns);
    const int advance = Advance(square, side);
    // An own pawn in front rules a pawn out, so only the foremost of doubled pawns can count as
    // passed. A white pawn on e5 has advance 4 and uses the entry at offset 3.
    if (!(PassedMask(square, side) & enemy) && !(FrontSpan(square, side) & own) && advance >= 1 && advance <= 6)
      counter.Add(PassedPawnTerms + advance - 1);
    if (!(AdjacentFiles[square] & own)) counter.Add(IsolatedPawnTerm);
    if (FrontSpan(square, side) & own) counter.Add(DoubledPawnTerm);
    // Each pawn looks at its neighbours, so two pawns side by side count twice.
    if (AdjacentFiles[square] & RankOf(square) & own) counter.Add(PawnPhalanxTerm);
    if (defended & SquareBit[square]) counter.Add(SupportedPawnTerm);
  }
}

void KingCover(const Counter& counter, int side) {
  const int king = KingSquare[side];
  if (king >= 64) return;  // a set-up position for a test may lack one
  const Bitboard own = PiecesOf(PawnKind, side);
  // Masking the king's attacks with its rank keeps a king on the edge from wrapping to the
  // opposite file.
  const Bitboard row = (KingAttacks[king] & RankOf(king)) | SquareBit[king];
  const Bitboard ahead = Forward(row, side) | Forward(Forward(row, side), side);
  // Having no pawns is a term of its own, at offset 0. A white king on g1 with pawns on f2, g2 and
  // h3 uses offset 3.
  counter.Add(KingShieldTerms + std::min(Count(ahead & own), 3));
  if (!(FileMask[king] & own)) counter.Add(KingOpenFileTerm);
}

// A piece on the enemy's side of the board, defended by a pawn, that no enemy
// pawn can ever drive away.
bool Outpost(int square, int side, Bitboard defended) {
  const int advance = Advance(square, side);
  // Only pawns ahead on the neighbouring files can come to attack the square; one on the same file
  // cannot. The advance range below is the fourth to sixth rank from the side's own edge.
  const Bitboard chasers = PassedMask(square, side) & AdjacentFiles[square] & PiecesOf(PawnKind, side ^ 1);
  return advance >= 3 && advance <= 5 && (defended & SquareBit[square]) && !chasers;
}

void PieceTerms(const Counter& counter, int side) {
  const Bitboard own = PiecesOf(PawnKind, side), enemy = PiecesOf(PawnKind, side ^ 1);
  const Bitboard defended = PawnGuard(own, side);
  if (Count(PiecesOf(BishopKind, side)) >= 2) counter.Add(BishopPairTerm);
  for (Bitboard rooks = PiecesOf(RookKind, side); rooks; rooks &= rooks - 1) {
    const Bitboard file = FileMask[FirstSquare(rooks)];
    if (file & own) continue;
    counter.Add(file & enemy ? RookHalfOpenFileTerm : RookOpenFileTerm);
  }
  for (Bitboard knights = PiecesOf(KnightKind, side); knights; knights &= knights - 1)
    if (Outpost(FirstSquare(knights), side, defended)) counter.Add(KnightOutpostTerm);
  for (Bitboard bishops = PiecesOf(BishopKind, side); bishops; bishops &= bishops - 1)
    if (Outpost(FirstSquare(bishops), side, defended)) counter.Add(BishopOutpostTerm);
}

// Both phases' values in one integer, built at compile time, so that one multiplication per term
// serves both.
struct PackedTerms {
  int values[LearnedTermCount];
  constexpr PackedTerms() : values() {
    for (int term = 0; term < LearnedTermCount; ++term)
      values[term] = PackScore(LearnedTermMiddlegame[term], LearnedTermEnding[term]);
  }
};
constexpr PackedTerms Packed;

}  // namespace

void CountTerms(short counts[LearnedTermCount]) {
  // The size is spelled out because an array parameter is really a pointer, and sizeof(counts)
  // would give the pointer's size.
  std::memset(counts, 0, sizeof(short) * LearnedTermCount);
  const Counter white{counts, 1}, black{counts, -1};
  const SideAttacks whiteAttacks = PieceReach(white, White);
  const SideAttacks blackAttacks = PieceReach(black, Black);
  Threats(white, whiteAttacks, blackAttacks, Black);
  Threats(black, blackAttacks, whiteAttacks, White);
  for (const Counter& counter : {white, black}) {
    const int side = counter.sign > 0 ? White : Black;
    PawnStructure(counter, side);
    KingCover(counter, side);
    PieceTerms(counter, side);
  }
}

int LearnedTermsScore() {
  short counts[LearnedTermCount];
  CountTerms(counts);
  int sum = 0;
  // Net counts may be negative; the sum stays packed until BlendByPhase turns it into one score.
  for (int term = 0; term < LearnedTermCount; ++term) sum += counts[term] * Packed.values[term];
  return BlendByPhase(sum);
}
