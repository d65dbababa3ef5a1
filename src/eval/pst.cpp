// Piece-square tables and the king-attack constants of the evaluation.
//
// Every table is written from White's side of the board, a8 first and h1 last.
// White pieces read their own square; black pawns, knights, bishops, rooks and
// queens read the square turned through 180 degrees; both kings read their own
// square, which is why the king tables are (nearly) symmetric top to bottom.
#include "eval/evaluate.h"

const std::int16_t* PstByMaterial[6][MaterialStages];
const std::int16_t* const* PstByPiece[13];
std::uint8_t SquareDistance[64][64];

// Opening: the king hides in a back-rank corner; the centre is deadly.
const PstTable KingPst1 = {
      4,  12,  -4,  -6,  -6,  -4,  12,   4,
     -8,  -8, -20, -25, -25, -20,  -8,  -8,
    -25, -30, -40, -45, -45, -40, -30, -25,
    -35, -40, -50, -55, -55, -50, -40, -35,
    -35, -40, -50, -55, -55, -50, -40, -35,
    -25, -30, -40, -45, -45, -40, -30, -25,
     -8,  -8, -20, -25, -25, -20,  -8,  -8,
      4,  12,  -2,  -6,  -6,  -2,  12,   4,
};

// Middlegame: still sheltered, a little freer on the home side of White.
const PstTable KingPst2 = {
      0,   6,  -2,  -3,  -3,  -2,   6,   0,
     -5,  -5, -12, -16, -16, -12,  -5,  -5,
    -15, -20, -26, -30, -30, -26, -20, -15,
    -22, -28, -32, -35, -35, -32, -28, -22,
    -22, -28, -32, -35, -35, -32, -28, -22,
    -15, -20, -25, -30, -30, -25, -20, -15,
     -5,  -5, -10, -15, -15, -10,  -5,  -5,
      0,   6,  -2,  -3,  -3,  -2,   6,   0,
};

// Late middlegame: -8 + 2 x (rows from the nearer edge + files from the nearer edge).
const PstTable KingPst3 = {
     -8,  -6,  -4,  -2,  -2,  -4,  -6,  -8,
     -6,  -4,  -2,   0,   0,  -2,  -4,  -6,
     -4,  -2,   0,   2,   2,   0,  -2,  -4,
     -2,   0,   2,   4,   4,   2,   0,  -2,
     -2,   0,   2,   4,   4,   2,   0,  -2,
     -4,  -2,   0,   2,   2,   0,  -2,  -4,
     -6,  -4,  -2,   0,   0,  -2,  -4,  -6,
     -8,  -6,  -4,  -2,  -2,  -4,  -6,  -8,
};

// Ending: the king walks to the centre; a cornered king is in danger.
const PstTable KingPst4 = {
    -26, -18, -12, -10, -10, -12, -18, -26,
    -18,  -8,  -2,   0,   0,  -2,  -8, -18,
    -12,  -2,   4,   6,   6,   4,  -2, -12,
    -10,   0,   6,   9,   9,   6,   0, -10,
    -10,   0,   6,   9,   9,   6,   0, -10,
    -12,  -2,   4,   6,   6,   4,  -2, -12,
    -18,  -8,  -2,   0,   0,  -2,  -8, -18,
    -26, -18, -12, -10, -10, -12, -18, -26,
};

// Pawns rise towards the seventh rank, the more so the less material is left;
// rank 8 carries the promotion. Centre pawns left on their home squares block
// the bishops.
const PstTable PawnPst1 = {
     99,  99,  99,  99,  99,  99,  99,  99,
     18,  31,  33,  40,  40,  33,  31,  18,
      8,  14,  18,  24,  24,  18,  14,   8,
      3,   6,  10,  16,  16,  10,   6,   3,
      0,   2,   6,  12,  12,   6,   2,   0,
      0,   0,   3,   4,   4,   3,   0,   0,
      0,   0,   0,  -9,  -9,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,
};

const PstTable PawnPst2 = {
    199, 199, 199, 199, 199, 199, 199, 199,
     29,  44,  48,  53,  53,  48,  44,  29,
     14,  22,  26,  32,  32,  26,  22,  14,
      6,  10,  14,  20,  20,  14,  10,   6,
      2,   4,   8,  14,  14,   8,   4,   2,
      0,   1,   3,   5,   5,   3,   1,   0,
      0,   0,   0,  -9,  -9,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,
};

const PstTable PawnPst3 = {
    299, 299, 299, 299, 299, 299, 299, 299,
     52,  64,  67,  75,  75,  67,  64,  52,
     30,  38,  42,  48,  48,  42,  38,  30,
     14,  20,  24,  28,  28,  24,  20,  14,
      6,  10,  13,  16,  16,  13,  10,   6,
      2,   4,   5,   6,   6,   5,   4,   2,
      0,   0,   0,  -9,  -9,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,
};

const PstTable PawnPst4 = {
    499, 499, 499, 499, 499, 499, 499, 499,
     72,  90,  99, 104, 104,  99,  90,  72,
     42,  52,  58,  62,  62,  58,  52,  42,
     18,  24,  28,  30,  28,  24,  30,  18,
      8,  12,  15,  17,  17,  15,  12,   8,
      2,   4,   6,   7,   7,   6,   4,   2,
      0,   0,   0,  -9,  -9,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,
};

// Knights belong in the centre; on the rim they are dim.
const PstTable KnightPst1 = {
    -20, -16, -12, -10, -10, -12, -16, -20,
    -16,  -8,  -2,   0,   0,  -2,  -8, -16,
    -12,   0,   8,  12,  12,   8,   0, -12,
    -10,   2,  12,  17,  17,  12,   2, -10,
    -10,   2,  12,  17,  17,  12,   2, -10,
    -12,   0,   8,  10,  10,   8,   0, -12,
    -16,  -8,  -2,   0,   0,  -2,  -8, -16,
    -20, -18, -12, -10, -10, -12, -18, -20,
};

const PstTable KnightPst2 = {
    -19, -14,  -8,  -6,  -6,  -8, -14, -19,
    -14,  -6,   0,   2,   2,   0,  -6, -14,
     -8,   0,   8,  11,  11,   8,   0,  -8,
     -6,   2,  11,  15,  15,  11,   2,  -6,
     -6,   2,  11,  15,  15,  11,   2,  -6,
     -8,   0,   8,  11,  11,   8,   0,  -8,
    -14,  -6,   0,   2,   2,   0,  -6, -14,
    -19, -14,  -8,  -6,  -6,  -8, -14, -19,
};

// Bishops want the long diagonals and the centre. In the opening the home
// squares are penalised so that the bishops get developed; the opening table
// is not symmetric left to right: h1, the end of the long diagonal behind a
// short-castled king, is not penalised at all.
const PstTable BishopPst1 = {
    -15, -12, -14,  -9,  -9, -14, -12, -27,
    -12,   4,   0,   2,   2,   0,   4, -12,
     -9,   0,   6,   8,   8,   6,   0,  -9,
     -8,   2,   8,  13,  13,   8,   2,  -8,
     -8,   2,   8,  13,  13,   8,   2,  -8,
     -9,   0,   6,   8,   8,   6,   0,  -9,
    -12,   4,   0,   2,   2,   0,   4, -12,
    -12, -14,  -9,  -9, -14, -12, -15,   0,
};

const PstTable BishopPst2 = {
    -15, -10,  -9,  -5,  -5,  -9, -10, -15,
    -10,   2,   0,   2,   2,   0,   2, -10,
     -9,   0,   5,   8,   8,   5,   0,  -9,
     -5,   2,   8,  13,  13,   8,   2,  -5,
     -5,   2,   8,  13,  13,   8,   2,  -5,
     -9,   0,   5,   8,   8,   5,   0,  -9,
    -10,   2,   0,   2,   2,   0,   2, -10,
    -15, -10,  -9,  -5,  -5,  -9, -10, -15,
};

// Rooks seek the seventh rank and the central files; a rook left in the
// corner of the first rank has not joined the game.
const PstTable RookPst1 = {
      0,   0,   2,   4,   4,   2,   0,   0,
      7,   9,  11,  12,  12,  11,   9,   7,
     -2,   0,   2,   4,   4,   2,   0,  -2,
     -3,  -1,   1,   3,   3,   1,  -1,  -3,
     -4,  -2,   0,   2,   2,   0,  -2,  -4,
     -5,  -3,   0,   2,   2,   0,  -3,  -5,
     -6,  -4,   0,   2,   2,   0,  -4,  -6,
    -10,  -9,   0,   1,   1,   0,  -9, -10,
};

const PstTable RookPst2 = {
      0,   0,   2,   4,   4,   2,   0,   0,
      7,   9,  11,  12,  12,  11,   9,   7,
     -2,   0,   2,   4,   4,   2,   0,  -2,
     -3,  -1,   1,   3,   3,   1,  -1,  -3,
     -4,  -2,   0,   2,   2,   0,  -2,  -4,
     -5,  -3,   0,   2,   2,   0,  -3,  -5,
     -6,  -4,   0,   2,   2,   0,  -4,  -6,
     -8,  -6,   0,   1,   1,   0,  -6,  -8,
};

// In the opening the queen is best kept at home; later she centralises and
// attacks along the seventh rank.
const PstTable QueenPst1 = {
     -4,  -3,   0,   1,   1,   0,  -3,  -4,
     -3,   0,   2,   3,   3,   2,   0,  -3,
     -2,   1,   3,   4,   4,   3,   1,  -2,
     -2,   1,   3,   4,   4,   3,   1,  -2,
     -2,   1,   3,   4,   4,   3,   1,  -2,
     -2,   1,   3,   3,   3,   3,   1,  -2,
     -3,   0,   1,   2,   2,   1,   0,  -3,
     -4,  -3,   0,   9,   9,   0,  -3,  -4,
};

const PstTable QueenPst2 = {
     -4,  -3,   0,   1,   1,   0,  -3,  -4,
      6,   7,   8,   9,   9,   8,   7,   6,
     -2,   1,   3,   5,   5,   3,   1,  -2,
     -1,   2,   4,   6,   6,   4,   2,  -1,
     -1,   2,   4,   6,   6,   4,   2,  -1,
     -2,   1,   3,   4,   4,   3,   1,  -2,
     -3,   0,   1,   2,   2,   1,   0,  -3,
     -4,  -3,   0,   1,   1,   0,  -3,  -4,
};

// By attacker kind and king-move distance to the enemy king.
const std::uint8_t Tropism[4][8] = {
    {4, 5, 5, 2, 1, 0, 0, 0},  // knight
    {5, 5, 4, 2, 1, 0, 0, 0},  // bishop
    {6, 5, 4, 2, 1, 0, 0, 0},  // rook
    {9, 9, 8, 4, 2, 1, 0, 0},  // queen
};

// A side's summed tropism turned into an attack score. The dip after 47 is
// part of the tuning; from 58 on the attack is worth the full 200.
const std::int16_t KingAttackScale[KingAttackScaleSize] = {
    0,   1,   3,   8,   10,  15,  20,  25,  30,  35,  40,  45,  50,  55,  60,  65,
    70,  75,  80,  85,  90,  95,  100, 110, 115, 117, 120, 122, 125, 127, 130, 132,
    135, 137, 140, 142, 145, 147, 150, 152, 155, 157, 160, 162, 165, 167, 170, 172,
    165, 167, 170, 172, 175, 177, 190, 192, 195, 197, 200, 200, 200, 200, 200, 200,
    200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200,
    200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200,
    200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200,
    200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200,
};

// An open king multiplies the attack on it.
const std::uint16_t ExposureWeight[16] = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4};

static void SelectStageTables(int stage) {
  PstByMaterial[PstKing][stage] = stage <= 14 ? KingPst4 : stage <= 46 ? KingPst3
                                : stage <= 70 ? KingPst2 : KingPst1;
  PstByMaterial[PstPawn][stage] = stage <= 14 ? PawnPst4 : stage <= 62 ? PawnPst3
                                : stage <= 70 ? PawnPst2 : PawnPst1;
  const bool opening = stage >= 71;
  PstByMaterial[PstKnight][stage] = opening ? KnightPst1 : KnightPst2;
  PstByMaterial[PstBishop][stage] = opening ? BishopPst1 : BishopPst2;
  PstByMaterial[PstRook][stage] = opening ? RookPst1 : RookPst2;
  PstByMaterial[PstQueen][stage] = opening ? QueenPst1 : QueenPst2;
}

static int AbsoluteDifference(int a, int b) { return a > b ? a - b : b - a; }

static void InitSquareDistance() {
  for (int a = 0; a < 64; ++a) {
    for (int b = 0; b < 64; ++b) {
      const int rows = AbsoluteDifference(RowOf(a), RowOf(b));
      const int files = AbsoluteDifference(FileOf(a), FileOf(b));
      SquareDistance[a][b] = static_cast<std::uint8_t>(rows > files ? rows : files);
    }
  }
}

void InitEvalTables() {
  for (int stage = 0; stage < MaterialStages; ++stage) SelectStageTables(stage);
  static const PstKind kindOfPiece[13] = {PstKing,   PstPawn,   PstPawn,   PstKnight, PstKnight,
                                          PstBishop, PstBishop, PstRook,   PstRook,   PstQueen,
                                          PstQueen,  PstKing,   PstKing};
  PstByPiece[Empty] = nullptr;
  for (int piece = WhitePawn; piece <= BlackKing; ++piece)
    PstByPiece[piece] = PstByMaterial[kindOfPiece[piece]];
  InitSquareDistance();
}
