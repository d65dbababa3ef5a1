// The static evaluation: material and piece-square tables chosen by the
// amount of material left, king shelter and exposure, pawn structure, minor
// and major piece terms, a material-imbalance table and a king-attack term.
// Everything is summed from White's point of view and turned to the side to
// move at the end; the sum wraps in 16 bits.
#include "board/position.h"
#include "board/tables.h"
#include "eval/evaluate.h"
#include "eval/squares.h"

using namespace squares;

namespace {

constexpr Bitboard LightSquares = 0xAA55AA55AA55AA55ULL;
constexpr Bitboard DarkSquares = ~LightSquares;

// The processor's population count where the build may use it, else a sum
// of bits in ever wider fields.
int BitCount(Bitboard set) {
#ifdef __POPCNT__
  return __builtin_popcountll(set);
#else
  set = set - ((set >> 1) & 0x5555555555555555ULL);
  set = (set & 0x3333333333333333ULL) + ((set >> 2) & 0x3333333333333333ULL);
  set = (set + (set >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
  return static_cast<int>((set * 0x0101010101010101ULL) >> 56);
#endif
}

bool HasTwoOrMore(Bitboard set) { return (set & (set - 1)) != 0; }

// Counts of nearness to the enemy king and of minor and major pieces, summed
// while the pieces are walked.
struct PieceTally {
  int whiteTropism;
  int blackTropism;
  int minors;  // White's knights and bishops minus Black's
  int majors;  // White's rooks and queens minus Black's
};

// ---- King shelter and exposure --------------------------------------------

// The pawns in front of a castled king; a pawn one step further up still
// covers half as well.
int PawnShield(Piece pawn, int near1, int near2, int near3, int far1, int far2, int weight) {
  int score = 0;
  if (Board[near1] == pawn) score += weight;
  if (Board[near2] == pawn) score += weight;
  if (Board[near3] == pawn) score += weight;
  if (Board[far1] == pawn || Board[far2] == pawn) score += weight / 2;
  return score;
}

// A shelter counts only while the king has castled past its rook; the
// shelter matters more while the enemy queen is on the board.
int WhiteKingShelter() {
  const int queenThreat = BlackQueens ? 6 : 0;
  const int king = WhiteKingSquare;
  if (king == F1 || king == G1 || king == H1) {
    if (Board[G1] == WhiteRook || Board[H1] == WhiteRook) return 0;
    return PawnShield(WhitePawn, F2, G2, H2, G3, H3, queenThreat + 6);
  }
  if (king == A1 || king == B1 || king == C1) {
    if (Board[A1] == WhiteRook || Board[B1] == WhiteRook) return 0;
    return PawnShield(WhitePawn, A2, B2, C2, A3, B3, queenThreat + 3);
  }
  return 0;
}

int BlackKingShelter() {
  const int queenThreat = WhiteQueens ? 6 : 0;
  const int king = BlackKingSquare;
  if (king == F8 || king == G8 || king == H8) {
    if (Board[G8] == BlackRook || Board[H8] == BlackRook) return 0;
    return PawnShield(BlackPawn, F7, G7, H7, G6, H6, queenThreat + 6);
  }
  if (king == A8 || king == B8 || king == C8) {
    if (Board[A8] == BlackRook || Board[B8] == BlackRook) return 0;
    return PawnShield(BlackPawn, A7, B7, C7, A6, B6, queenThreat + 3);
  }
  return 0;
}

// ---- Pieces ----------------------------------------------------------------

// Table value and base value of every piece of one kind, and its nearness to
// the enemy king. Black pieces read the table turned through 180 degrees.
int WhitePieceTerms(Bitboard set, const std::int16_t* table, int base, const std::uint8_t* tropism,
                    int& tropismSum, int& count) {
  int score = 0;
  for (; set != 0; set &= set - 1) {
    const int sq = FirstSquare(set);
    score += table[sq] + base;
    tropismSum += tropism[SquareDistance[sq][BlackKingSquare]];
    ++count;
  }
  return score;
}

int BlackPieceTerms(Bitboard set, const std::int16_t* table, int base, const std::uint8_t* tropism,
                    int& tropismSum, int& count) {
  int score = 0;
  for (; set != 0; set &= set - 1) {
    const int sq = FirstSquare(set);
    score += table[63 - sq] + base;
    tropismSum += tropism[SquareDistance[sq][WhiteKingSquare]];
    --count;
  }
  return score;
}

// A bishop that took a rook's pawn and got shut in by the pawn beside it.
bool WhiteBishopTrapped() {
  return (Board[A7] == WhiteBishop && Board[B6] == BlackPawn) ||
         (Board[B8] == WhiteBishop && Board[C7] == BlackPawn) ||
         (Board[G8] == WhiteBishop && Board[F7] == BlackPawn) ||
         (Board[H7] == WhiteBishop && Board[G6] == BlackPawn);
}

bool BlackBishopTrapped() {
  return (Board[A2] == BlackBishop && Board[B3] == WhitePawn) ||
         (Board[B1] == BlackBishop && Board[C2] == WhitePawn) ||
         (Board[G1] == BlackBishop && Board[F2] == WhitePawn) ||
         (Board[H2] == BlackBishop && Board[G3] == WhitePawn);
}

bool HasBishopPair(Bitboard bishops) {
  return (bishops & LightSquares) != 0 && (bishops & DarkSquares) != 0;
}

int WhiteBishopExtras() {
  int score = 0;
  if (WhiteBishopTrapped()) score -= 220;
  if (HasBishopPair(WhiteBishops)) score += 32;
  return score;
}

int BlackBishopExtras() {
  int score = 0;
  if (BlackBishopTrapped()) score -= 220;
  if (HasBishopPair(BlackBishops)) score += 32;
  return score;
}

// Rooks on open and half-open files, and rooks behind a passed pawn of their
// own: for White the rearmost own pawn of the file, for Black the most
// advanced one, as the bit scan finds them.
int WhiteRookFiles() {
  int score = 0;
  for (Bitboard set = WhiteRooks; set != 0; set &= set - 1) {
    const int sq = FirstSquare(set);
    const Bitboard ownPawns = FileMask[sq] & WhitePawns;
    if (ownPawns != 0) {
      const int pawn = FirstSquare(ownPawns);
      if ((WhitePassedMask[pawn] & BlackPawns) == 0 && sq > pawn) score += 20;
    } else {
      score += 8;
      if ((FileMask[sq] & BlackPawns) == 0) score += 12;
    }
  }
  return score;
}

int BlackRookFiles() {
  int score = 0;
  for (Bitboard set = BlackRooks; set != 0; set &= set - 1) {
    const int sq = FirstSquare(set);
    const Bitboard ownPawns = FileMask[sq] & BlackPawns;
    if (ownPawns != 0) {
      const int pawn = FirstSquare(ownPawns);
      if ((BlackPassedMask[pawn] & WhitePawns) == 0 && sq < pawn) score += 20;
    } else {
      score += 8;
      if ((FileMask[sq] & WhitePawns) == 0) score += 12;
    }
  }
  return score;
}

// Rooks on the seventh eat pawns; doubled there, they also pin the king to
// its back rank.
int WhiteSeventhRank() {
  const Bitboard onSeventh = WhiteRooks & Rank7;
  if (onSeventh == 0) return 0;
  if (!HasTwoOrMore(onSeventh)) return 12;
  const int kingRow = RowOf(BlackKingSquare);
  return 24 + (kingRow == 0 ? 36 : kingRow == 1 ? 12 : 0);
}

int BlackSeventhRank() {
  const Bitboard onSecond = BlackRooks & Rank2;
  if (onSecond == 0) return 0;
  if (!HasTwoOrMore(onSecond)) return 12;
  const int kingRow = RowOf(WhiteKingSquare);
  return 24 + (kingRow == 7 ? 36 : kingRow == 6 ? 12 : 0);
}

// ---- Material imbalance ----------------------------------------------------

// Minor pieces against major pieces: by the surplus of majors, what the
// surplus of minors is worth.
int MinorsAgainstMajors(int minors, int majors, bool queensBalanced) {
  switch (majors) {
    case -2: return minors > 2 ? 130 : 0;
    case -1: return minors > 1 ? 100 : minors == 1 ? -60 : 0;
    case 0: return queensBalanced ? (minors > 0 ? 100 : -100) : 0;
    case 1: return minors < -1 ? -100 : minors == -1 ? 60 : 0;
    case 2: return minors < -2 ? -130 : 0;
    default: return 0;
  }
}

int MaterialImbalance(int minors, int majors) {
  if (PieceMaterial[Black] < 5 && PieceMaterial[White] < 5) return 0;
  const bool whiteQueen = WhiteQueens != 0;
  const bool blackQueen = BlackQueens != 0;
  const bool queensBalanced = whiteQueen == blackQueen;
  if (minors != 0) return MinorsAgainstMajors(minors, majors, queensBalanced);
  if (majors == 0) return whiteQueen && !blackQueen ? 60 : blackQueen && !whiteQueen ? -60 : 0;
  if (!queensBalanced) return 0;
  return majors > 0 ? 100 : -100;
}

// ---- King attack -----------------------------------------------------------

int AttackScale(int tropismSum) {
  return KingAttackScale[tropismSum < KingAttackScaleSize ? tropismSum : KingAttackScaleSize - 1];
}

int KingAttack(const PieceTally& tally, int whiteExposure, int blackExposure) {
  int score = 0;
  if (PieceMaterial[Black] > 13)
    score -= Wrap16(ExposureWeight[whiteExposure] * AttackScale(tally.blackTropism));
  if (PieceMaterial[White] > 13)
    score += Wrap16(ExposureWeight[blackExposure] * AttackScale(tally.whiteTropism));
  return score;
}

int PieceTerms(int stage, int pawns, PieceTally& tally) {
  const std::uint8_t* const knightNear = Tropism[TropismKnight];
  const std::uint8_t* const bishopNear = Tropism[TropismBishop];
  const std::uint8_t* const rookNear = Tropism[TropismRook];
  const std::uint8_t* const queenNear = Tropism[TropismQueen];
  const std::int16_t* const knights = PstByMaterial[PstKnight][stage];
  const std::int16_t* const bishops = PstByMaterial[PstBishop][stage];
  const std::int16_t* const rooks = PstByMaterial[PstRook][stage];
  const std::int16_t* const queens = PstByMaterial[PstQueen][stage];
  int& white = tally.whiteTropism;
  int& black = tally.blackTropism;

  // Knights gain with closed, pawn-rich positions; bishops with open ones.
  int score = 0;
  score += WhitePieceTerms(WhiteKnights, knights, 310 + pawns, knightNear, white, tally.minors);
  score -= BlackPieceTerms(BlackKnights, knights, 310 + pawns, knightNear, black, tally.minors);
  score += WhitePieceTerms(WhiteBishops, bishops, 315 - pawns, bishopNear, white, tally.minors);
  score += WhiteBishopExtras();
  score -= BlackPieceTerms(BlackBishops, bishops, 315 - pawns, bishopNear, black, tally.minors);
  score -= BlackBishopExtras();
  score += WhitePieceTerms(WhiteRooks, rooks, 500, rookNear, white, tally.majors) + WhiteRookFiles();
  score -= BlackPieceTerms(BlackRooks, rooks, 500, rookNear, black, tally.majors) + BlackRookFiles();
  score += WhiteSeventhRank() - BlackSeventhRank();
  score += WhitePieceTerms(WhiteQueens, queens, 950, queenNear, white, tally.majors);
  score -= BlackPieceTerms(BlackQueens, queens, 950, queenNear, black, tally.majors);
  return score;
}

}  // namespace

// A file beside the king without pawns opens a road to it; the more roads
// are already open, the more each further one weighs.
static int SideFileExposure(Bitboard file, Bitboard ownPawns, Bitboard enemyPawns, int exposure) {
  if ((file & ownPawns) == 0) exposure += exposure < 4 ? 2 : 3;
  if ((file & enemyPawns) == 0) exposure += exposure < 4 ? 1 : 2;
  return exposure;
}

int KingExposure(int king, Bitboard ownPawns, Bitboard enemyPawns, bool enemyQueen) {
  int exposure = 0;
  if ((FileMask[king] & ownPawns) == 0) exposure = 2;
  if ((FileMask[king] & enemyPawns) == 0) exposure += exposure != 0 ? 2 : 1;
  if (FileOf(king) != 7) exposure = SideFileExposure(FileMask[king + 1], ownPawns, enemyPawns, exposure);
  if (FileOf(king) != 0) exposure = SideFileExposure(FileMask[king - 1], ownPawns, enemyPawns, exposure);
  if (enemyQueen) ++exposure;
  return exposure;
}

int MaterialStage() {
  // Only rooks and queens are worth more than 3, so in any ordinary position
  // this bound shows at once that the byte counter holds the true total.
  const int pieces = BitCount(Occupied) - 2;
  const Bitboard heavy = WhiteRooks | BlackRooks | WhiteQueens | BlackQueens;
  if (3 * pieces + 6 * BitCount(heavy) < MaterialStages)
    return TotalMaterial < MaterialStages ? TotalMaterial : MaterialStages - 1;
  const int material = BitCount(WhitePawns | BlackPawns) +
                       3 * BitCount(WhiteKnights | BlackKnights | WhiteBishops | BlackBishops) +
                       5 * BitCount(WhiteRooks | BlackRooks) + 9 * BitCount(WhiteQueens | BlackQueens);
  return material < MaterialStages ? material : MaterialStages - 1;
}

int EvaluateAllButPawns() {
  const int stage = MaterialStage();
  const int pawns = PawnCount[Black] + PawnCount[White];
  // A lone minor piece cannot mate.
  if (stage < 4 && pawns == 0) return 0;

  const std::int16_t* const kings = PstByMaterial[PstKing][stage];
  int score = kings[WhiteKingSquare] - kings[BlackKingSquare];

  int whiteExposure = 0;
  int blackExposure = 0;
  if (stage >= 36) {
    score += WhiteKingShelter() - BlackKingShelter();
    whiteExposure = KingExposure(WhiteKingSquare, WhitePawns, BlackPawns, BlackQueens != 0);
    blackExposure = KingExposure(BlackKingSquare, BlackPawns, WhitePawns, WhiteQueens != 0);
  }

  PieceTally tally = {0, 0, 0, 0};
  score += PieceTerms(stage, pawns, tally);
  score += MaterialImbalance(tally.minors, tally.majors);
  score += KingAttack(tally, whiteExposure, blackExposure);
  return score;
}

std::int16_t FinishEvaluation(int allButPawns) {
  int score = allButPawns;
  if (PawnCount[Black] + PawnCount[White] > 0) score += PawnStructureScore(MaterialStage());
  return Wrap16(SideToMove == White ? score : -score);
}
