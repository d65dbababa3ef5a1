#include "eval/matingendings.h"

#include <algorithm>
#include <cstdlib>

#include "board/position.h"
#include "board/tables.h"

namespace {

// Bit 63 - sq is square sq; h1 (bit 0) is light.
constexpr Bitboard LightSquares = 0xAA55AA55AA55AA55ULL;
constexpr Bitboard DarkSquares = ~LightSquares;

// The material counts only against itself: a piece the defending king could
// take is worth keeping. Held low enough that the sum stays inside the
// ceiling with every other term at its best.
constexpr int QueenWorth = 900, RookWorth = 500, BishopWorth = 330, KnightWorth = 320;
constexpr int MaterialCap = 1200;

// The weights of the drives, in centipawns a step. A queen, a rook or two
// bishops mate on any edge, with the attacking king close by. Bishop and
// knight mate only in a corner of the bishop's colour: a defending king in
// the other corner must be walked along the edge to the right one, and the
// score rises by the full corner weight at each step of that walk (the edge
// ring stays the same). The king's approach counts little there: weighed
// more, it lets the search settle for keeping its king near while the
// defender sits in the wrong corner.
constexpr int EdgeWeight = 10;           // any edge: to the edge
constexpr int NearnessWeight = 20;       // any edge: the attacking king's approach
constexpr int CornerWeight = 100;        // bishop and knight: along the edge to the right corner,
constexpr int RingWeight = 30;           // out of the middle
constexpr int CornerNearnessWeight = 5;  // and the attacking king's approach

int BitCount(Bitboard set) { return __builtin_popcountll(set); }

// Files 0 (a) to 7 (h); ranks 0 (the first) to 7.
int FileIndex(int sq) { return FileOf(sq); }
int RankIndex(int sq) { return 7 - RowOf(sq); }

// 2 on the four centre squares, 14 in a corner: how far the square lies out
// from the middle, summed over file and rank.
int EdgeNearness(int sq) { return std::abs(2 * FileIndex(sq) - 7) + std::abs(2 * RankIndex(sq) - 7); }

// The ring of the board the square is on: 0 for the four centre squares, 3
// on the edge.
int EdgeRing(int sq) {
  return std::max(std::abs(2 * FileIndex(sq) - 7), std::abs(2 * RankIndex(sq) - 7)) / 2;
}

// 0 on the long diagonal that joins the two corners of the other colour, 7
// in a corner of the bishop's colour, one more for each diagonal nearer it.
int BishopCornerNearness(int sq, bool lightBishop) {
  const int file = lightBishop ? 7 - FileIndex(sq) : FileIndex(sq);
  return std::abs(7 - file - RankIndex(sq));
}

// 0 with the kings seven squares apart, 6 with them side by side.
int KingNearness(int a, int b) {
  const int files = std::abs(FileIndex(a) - FileIndex(b));
  const int ranks = std::abs(RankIndex(a) - RankIndex(b));
  return 7 - std::max(files, ranks);
}

// Everything the strong side attacks, its own men included (a man defended
// cannot be taken). A slider's line stops at the defending king, so the
// square behind a king in check passes for free: no matter, as a king in
// check is never stalemated.
Bitboard StrongAttacks(int strong) {
  const int black = strong == Black;
  Bitboard attacked = KingAttacks[KingSquare[strong]];
  for (Bitboard set = PieceBitboard[WhiteKnight + black]; set; set &= set - 1)
    attacked |= KnightAttacks[FirstSquare(set)];
  const Bitboard diagonal = PieceBitboard[WhiteBishop + black] | PieceBitboard[WhiteQueen + black];
  for (Bitboard set = diagonal; set; set &= set - 1) attacked |= BishopAttacksFrom(FirstSquare(set));
  const Bitboard straight = PieceBitboard[WhiteRook + black] | PieceBitboard[WhiteQueen + black];
  for (Bitboard set = straight; set; set &= set - 1) attacked |= RookAttacksFrom(FirstSquare(set));
  return attacked;
}

struct Force {
  int queens, rooks, knights;
  Bitboard bishops;
};

Force ForceOf(int side) {
  const int black = side == Black;
  return Force{BitCount(PieceBitboard[WhiteQueen + black]), BitCount(PieceBitboard[WhiteRook + black]),
               BitCount(PieceBitboard[WhiteKnight + black]), PieceBitboard[WhiteBishop + black]};
}

bool BishopsOfBothColours(Bitboard bishops) { return (bishops & LightSquares) && (bishops & DarkSquares); }

// A major piece, bishops of both colours or three knights mate on any edge;
// bishops of one colour with a knight only in a corner of theirs; anything
// less (a lone minor, two knights, bishops of one colour) cannot force mate.
enum class Mate { None, AnyEdge, BishopCorner };

Mate MateOf(const Force& force) {
  if (force.queens || force.rooks || BishopsOfBothColours(force.bishops) || force.knights >= 3) return Mate::AnyEdge;
  if (force.bishops && force.knights) return Mate::BishopCorner;
  return Mate::None;
}

int MaterialOf(const Force& force) {
  const int sum = QueenWorth * force.queens + RookWorth * force.rooks + BishopWorth * BitCount(force.bishops) +
                  KnightWorth * force.knights;
  return std::min(sum, MaterialCap);
}

int DriveScore(Mate mate, const Force& force, int strongKing, int weakKing) {
  const int nearness = KingNearness(strongKing, weakKing);
  if (mate == Mate::AnyEdge) return EdgeWeight * EdgeNearness(weakKing) + NearnessWeight * nearness;
  const bool lightBishop = (force.bishops & LightSquares) != 0;
  return CornerWeight * BishopCornerNearness(weakKing, lightBishop) + RingWeight * EdgeRing(weakKing) +
         CornerNearnessWeight * nearness;
}

// The defending king to move, with nowhere to go and not in check: the
// search sees no stalemate at a leaf, where the static score stands.
bool Stalemated(int strong, int weakKing) {
  if (SideToMove == strong) return false;
  const Bitboard attacked = StrongAttacks(strong);
  return (KingAttacks[weakKing] & ~attacked) == 0 && (attacked & SquareBit[weakKing]) == 0;
}

}  // namespace

bool MatingEndingScore(int& score) {
  if (WhitePawns | BlackPawns) return false;
  // A side's set holds its king as well.
  const bool whiteBare = BitCount(WhitePieces) == 1;
  const bool blackBare = BitCount(BlackPieces) == 1;
  if (whiteBare == blackBare) return false;
  const int strong = whiteBare ? Black : White;
  const Force force = ForceOf(strong);
  const Mate mate = MateOf(force);
  if (mate == Mate::None) return false;
  const int weakKing = KingSquare[strong ^ 1];
  if (Stalemated(strong, weakKing)) {
    score = 0;
    return true;
  }
  const int strongScore = WonEndingFloor + MaterialOf(force) + DriveScore(mate, force, KingSquare[strong], weakKing);
  const int bounded = std::min(strongScore, WonEndingCeiling);
  score = SideToMove == strong ? bounded : -bounded;
  return true;
}
