#include "eval/passedpawns.h"

#include <algorithm>

#include "board/position.h"
#include "board/tables.h"
#include "eval/evaluate.h"
#include "eval/phase.h"

namespace {

// By the pawn's rank from its own side, 1 (its start) to 6 (one step from
// promoting).
constexpr int AdvanceBonus[7] = {0, 0, 0, 5, 20, 45, 80};

// How much the kings' distances to the square in front count: nothing until
// the pawn has crossed into the enemy half.
int RaceWeight(int advance) { return advance > 2 ? 5 * advance - 13 : 0; }

int PasserScore(int advance, int front, int ownKing, int enemyKing) {
  int score = AdvanceBonus[advance];
  if (Board[front] != Empty) score /= 2;
  const int enemyDistance = std::min<int>(SquareDistance[enemyKing][front], 5);
  const int ownDistance = std::min<int>(SquareDistance[ownKing][front], 5);
  return score + (enemyDistance * 19 / 4 - ownDistance * 2) * RaceWeight(advance) / 2;
}

int WhitePassers() {
  int score = 0;
  for (Bitboard pawns = WhitePawns; pawns != 0; pawns &= pawns - 1) {
    const int sq = FirstSquare(pawns);
    if ((WhitePassedMask[sq] & BlackPawns) || (WhiteFrontSpan[sq] & WhitePawns)) continue;
    score += PasserScore(7 - RowOf(sq), sq - 8, WhiteKingSquare, BlackKingSquare);
  }
  return score;
}

int BlackPassers() {
  int score = 0;
  for (Bitboard pawns = BlackPawns; pawns != 0; pawns &= pawns - 1) {
    const int sq = FirstSquare(pawns);
    if ((BlackPassedMask[sq] & WhitePawns) || (BlackFrontSpan[sq] & BlackPawns)) continue;
    score += PasserScore(RowOf(sq), sq + 8, BlackKingSquare, WhiteKingSquare);
  }
  return score;
}

}  // namespace

int PassedPawnEndingScore() {
  const int phase = PiecePhase();
  if (phase == FullPiecePhase) return 0;
  return (WhitePassers() - BlackPassers()) * (FullPiecePhase - phase) / FullPiecePhase;
}
