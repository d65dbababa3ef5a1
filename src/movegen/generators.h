// The six pseudo-legal move generators and the table that selects them by
// kind (all moves, captures, evasions) and side to move.
#pragma once

#include "board/position.h"
#include "board/tables.h"
#include "board/types.h"
#include "movegen/exchange.h"

ScoredMove* GenerateWhiteMoves(ScoredMove* list);
ScoredMove* GenerateBlackMoves(ScoredMove* list);
ScoredMove* GenerateWhiteCaptures(ScoredMove* list);
ScoredMove* GenerateBlackCaptures(ScoredMove* list);
ScoredMove* GenerateWhiteEvasions(ScoredMove* list, const CheckInfo& info);
ScoredMove* GenerateBlackEvasions(ScoredMove* list, const CheckInfo& info);

// All six share one signature so that they fit one table; the all-moves and
// capture generators ignore the CheckInfo.
using MoveGenerator = ScoredMove* (*)(ScoredMove* list, const CheckInfo& info);
extern const MoveGenerator MoveGenerators[6];

inline constexpr int GenerateAll = 0;
inline constexpr int GenerateCaptures = 2;
inline constexpr int GenerateEvasions = 4;

// ---------------------------------------------------------------------------
// Building blocks shared by the generators. They sit here, inline, because the
// generators run at every node and the pawn-capture and piece loops are the
// same in the all-moves and the capture generators.

// Ordering scores of the moves that are not scored by the exchange evaluation.
inline constexpr int ScoreQuiet = -30000;
inline constexpr int ScoreCastleShort = -29000;
inline constexpr int ScoreCastleLong = -29500;
inline constexpr int ScoreEnPassant = -9500;
inline constexpr int ScorePawnCapture = -9600;  // plus the victim's value
inline constexpr int ScorePromoQueen = -9401;   // plus the victim's value, 0 for a push
inline constexpr int ScorePromoKnight = -30005;
inline constexpr int ScorePromoRook = -30025;
inline constexpr int ScorePromoBishop = -30050;
// The quiescence search and the move ordering treat everything at or above this
// score as a capture worth trying before the quiet moves.
inline constexpr int ScoreGoodCaptureFloor = -10000;

inline ScoredMove* AddMove(ScoredMove* list, int score, Move move) {
  list->score = static_cast<std::int16_t>(score);
  list->move = move;
  return list + 1;
}

// The four promotions of one pawn move, queen first. The kinds of each group
// run queen, knight, rook, bishop; firstKind is PromoQueen or CapturePromoQueen.
inline ScoredMove* AddPromotions(ScoredMove* list, int from, int to, int firstKind, int victimValue) {
  list = AddMove(list, victimValue + ScorePromoQueen, MakeMoveWord(from, to, firstKind));
  list = AddMove(list, victimValue + ScorePromoKnight, MakeMoveWord(from, to, firstKind + 1));
  list = AddMove(list, victimValue + ScorePromoRook, MakeMoveWord(from, to, firstKind + 2));
  return AddMove(list, victimValue + ScorePromoBishop, MakeMoveWord(from, to, firstKind + 3));
}

// Pawn captures in one direction: targets are the squares the pawns reach
// (before the intersection with the enemy), back is from - to. The en-passant
// capture comes first, then the capture-promotions, then the plain captures.
inline ScoredMove* AddPawnCaptures(ScoredMove* list, Bitboard targets, Bitboard enemies,
                                   Bitboard lastRank, int back) {
  if (!targets) return list;
  if (EpSquare && (targets & SquareBit[EpSquare]))
    list = AddMove(list, ScoreEnPassant, MakeMoveWord(EpSquare + back, EpSquare, EnPassant));
  targets &= enemies;
  for (Bitboard t = targets & lastRank; t; t &= t - 1) {
    const int to = FirstSquare(t);
    list = AddPromotions(list, to + back, to, CapturePromoQueen, ExchangeValue[Board[to]]);
  }
  for (Bitboard t = targets & ~lastRank; t; t &= t - 1) {
    const int to = FirstSquare(t);
    list = AddMove(list, ExchangeValue[Board[to]] + ScorePawnCapture, MakeMoveWord(to + back, to, Capture));
  }
  return list;
}

// How a knight, bishop, rook or queen is scored when it captures: a victim
// worth at least the attacker's value minus 50 is scored at a glance, anything
// else goes to the exchange evaluation.
struct CaptureScale {
  int piece;      // the attacker's piece code
  int threshold;  // smallest victim value scored directly
  int constant;   // direct score = victim value - constant
};

inline int CaptureScore(const CaptureScale& scale, int from, int to, Bitboard rooksQueens,
                        Bitboard bishopsQueens) {
  const int victim = ExchangeValue[Board[to]];
  if (victim >= scale.threshold) return victim - scale.constant;
  return StaticExchangeScore(scale.piece, from, to, rooksQueens, bishopsQueens);
}

// The captures and then the quiet moves of one piece standing on from.
inline ScoredMove* AddPieceMoves(ScoredMove* list, int from, Bitboard targets, Bitboard enemies,
                                 const CaptureScale& scale, Bitboard rooksQueens, Bitboard bishopsQueens) {
  for (Bitboard t = targets & enemies; t; t &= t - 1) {
    const int to = FirstSquare(t);
    list = AddMove(list, CaptureScore(scale, from, to, rooksQueens, bishopsQueens),
                   MakeMoveWord(from, to, Capture));
  }
  for (Bitboard t = targets & ~enemies; t; t &= t - 1) {
    const int to = FirstSquare(t);
    list = AddMove(list, ScoreQuiet, MakeMoveWord(from, to, Quiet));
  }
  return list;
}

// King moves: every capture goes to the exchange evaluation, which also
// recognises a capture onto a defended square.
inline ScoredMove* AddKingMoves(ScoredMove* list, int king, int piece, Bitboard targets, Bitboard enemies,
                                Bitboard rooksQueens, Bitboard bishopsQueens) {
  for (Bitboard t = targets & enemies; t; t &= t - 1) {
    const int to = FirstSquare(t);
    list = AddMove(list, StaticExchangeScore(piece, king, to, rooksQueens, bishopsQueens),
                   MakeMoveWord(king, to, Capture));
  }
  for (Bitboard t = targets & ~enemies; t; t &= t - 1) {
    const int to = FirstSquare(t);
    list = AddMove(list, ScoreQuiet, MakeMoveWord(king, to, Quiet));
  }
  return list;
}

inline constexpr CaptureScale WhiteKnightScale{WhiteKnight, 260, 9810};
inline constexpr CaptureScale BlackKnightScale{BlackKnight, 260, 9810};
inline constexpr CaptureScale WhiteBishopScale{WhiteBishop, 265, 9815};
inline constexpr CaptureScale BlackBishopScale{BlackBishop, 265, 9815};
inline constexpr CaptureScale WhiteRookScale{WhiteRook, 450, 10000};
inline constexpr CaptureScale BlackRookScale{BlackRook, 450, 10000};
inline constexpr CaptureScale WhiteQueenScale{WhiteQueen, 900, 10450};
inline constexpr CaptureScale BlackQueenScale{BlackQueen, 900, 10450};

// The knight's set in the shape of the sliders' attack functions.
inline Bitboard KnightAttacksFrom(int sq) { return KnightAttacks[sq]; }

inline Bitboard AllRooksQueens() { return WhiteRooks | BlackRooks | WhiteQueens | BlackQueens; }
inline Bitboard AllBishopsQueens() { return WhiteBishops | BlackBishops | WhiteQueens | BlackQueens; }
