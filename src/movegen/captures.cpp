// The moves of the quiescence search: captures, en-passant captures and queen
// promotions by a push. Piece captures and push-promotions that lose material
// by the exchange evaluation are dropped here, so the quiescence search never
// spends a node on them; pawn captures always stay in.

#include "board/position.h"
#include "board/tables.h"
#include "movegen/generators.h"

namespace {

// Captures of one kind of piece, written only when they do not lose.
template <Bitboard (*Attacks)(int)>
ScoredMove* AddCapturesOf(ScoredMove* list, Bitboard pieces, Bitboard enemies, const CaptureScale& scale,
                          Bitboard rooksQueens, Bitboard bishopsQueens) {
  for (; pieces; pieces &= pieces - 1) {
    const int from = FirstSquare(pieces);
    for (Bitboard t = Attacks(from) & enemies; t; t &= t - 1) {
      const int to = FirstSquare(t);
      const int score = static_cast<std::int16_t>(CaptureScore(scale, from, to, rooksQueens, bishopsQueens));
      if (score >= ScoreGoodCaptureFloor) list = AddMove(list, score, MakeMoveWord(from, to, Capture));
    }
  }
  return list;
}

ScoredMove* AddKingCaptures(ScoredMove* list, int king, int piece, Bitboard targets, Bitboard rooksQueens,
                            Bitboard bishopsQueens) {
  for (; targets; targets &= targets - 1) {
    const int to = FirstSquare(targets);
    const int score = StaticExchangeScore(piece, king, to, rooksQueens, bishopsQueens);
    if (score >= ScoreGoodCaptureFloor) list = AddMove(list, score, MakeMoveWord(king, to, Capture));
  }
  return list;
}

// A push to the last rank is counted by the exchange evaluation as a pawn
// turning into a queen; under-promotions by a push never belong here.
ScoredMove* AddQueenPushes(ScoredMove* list, Bitboard targets, int pawn, int back, Bitboard rooksQueens,
                           Bitboard bishopsQueens) {
  for (; targets; targets &= targets - 1) {
    const int to = FirstSquare(targets);
    const int score = StaticExchangeScore(pawn, to + back, to, rooksQueens, bishopsQueens);
    if (score >= ScoreGoodCaptureFloor) list = AddMove(list, score, MakeMoveWord(to + back, to, PromoQueen));
  }
  return list;
}

}  // namespace

ScoredMove* GenerateWhiteCaptures(ScoredMove* list) {
  const Bitboard rooksQueens = AllRooksQueens();
  const Bitboard bishopsQueens = AllBishopsQueens();
  list = AddPawnCaptures(list, (WhitePawns & ~FileA) << 9, BlackPieces, Rank8, 9);
  list = AddPawnCaptures(list, (WhitePawns & ~FileH) << 7, BlackPieces, Rank8, 7);
  list = AddQueenPushes(list, (WhitePawns << 8) & ~Occupied & Rank8, WhitePawn, 8, rooksQueens, bishopsQueens);
  list = AddCapturesOf<KnightAttacksFrom>(list, WhiteKnights, BlackPieces, WhiteKnightScale, rooksQueens,
                                      bishopsQueens);
  list = AddCapturesOf<BishopAttacksFrom>(list, WhiteBishops, BlackPieces, WhiteBishopScale, rooksQueens,
                                          bishopsQueens);
  list = AddCapturesOf<RookAttacksFrom>(list, WhiteRooks, BlackPieces, WhiteRookScale, rooksQueens,
                                        bishopsQueens);
  list = AddCapturesOf<QueenAttacksFrom>(list, WhiteQueens, BlackPieces, WhiteQueenScale, rooksQueens,
                                         bishopsQueens);
  const int king = WhiteKingSquare;
  return AddKingCaptures(list, king, WhiteKing, KingAttacks[king] & ~KingAttacks[BlackKingSquare] & BlackPieces,
                         rooksQueens, bishopsQueens);
}

ScoredMove* GenerateBlackCaptures(ScoredMove* list) {
  const Bitboard rooksQueens = AllRooksQueens();
  const Bitboard bishopsQueens = AllBishopsQueens();
  list = AddPawnCaptures(list, (BlackPawns >> 7) & ~(FileH | Rank8), WhitePieces, Rank1, -7);
  list = AddPawnCaptures(list, (BlackPawns >> 9) & ~(FileA | Rank8), WhitePieces, Rank1, -9);
  list = AddQueenPushes(list, (BlackPawns >> 8) & ~Occupied & Rank1, BlackPawn, -8, rooksQueens, bishopsQueens);
  list = AddCapturesOf<KnightAttacksFrom>(list, BlackKnights, WhitePieces, BlackKnightScale, rooksQueens,
                                      bishopsQueens);
  list = AddCapturesOf<BishopAttacksFrom>(list, BlackBishops, WhitePieces, BlackBishopScale, rooksQueens,
                                          bishopsQueens);
  list = AddCapturesOf<RookAttacksFrom>(list, BlackRooks, WhitePieces, BlackRookScale, rooksQueens,
                                        bishopsQueens);
  list = AddCapturesOf<QueenAttacksFrom>(list, BlackQueens, WhitePieces, BlackQueenScale, rooksQueens,
                                         bishopsQueens);
  const int king = BlackKingSquare;
  return AddKingCaptures(list, king, BlackKing, KingAttacks[king] & ~KingAttacks[WhiteKingSquare] & WhitePieces,
                         rooksQueens, bishopsQueens);
}
