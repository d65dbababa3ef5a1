// Moves that may end a check: capturing a lone checker, stepping into the line
// of a lone sliding checker, and king moves. A double check leaves only king
// moves. Pinned pieces and king steps onto attacked squares still come out
// here and are weeded out by KingLeftInCheck, as for the other generators.

#include "board/position.h"
#include "board/tables.h"
#include "movegen/generators.h"

namespace {

// The empty squares strictly between the king and a lone sliding checker that
// does not stand next to it. FindCheckers left the king's rank-and-file set in
// KingLines when the checker is on a rank or file (and emptied it when the
// checker is on a diagonal); the checker's own set of the same kind meets the
// king's exactly between the two.
Bitboard BlockSquares(const CheckInfo& info, int checker, int king) {
  if (Board[checker] < WhiteBishop || (KingAttacks[king] & SquareBit[checker])) return 0;
  if (info.KingLines) return info.KingLines & RookAttacksFrom(checker);
  return info.KingDiagonals & BishopAttacksFrom(checker);
}

// One kind of piece: captures of the checker on h, then interpositions on the
// block squares. lines holds the piece's empty-board reach from each square,
// a cheap pre-test before the occupancy lookup.
template <Bitboard (*Attacks)(int)>
ScoredMove* AddPieceEvasions(ScoredMove* list, Bitboard pieces, const Bitboard* lines, int h, int checkerValue,
                             const CaptureScale& scale, Bitboard block) {
  if (lines[h] & pieces) {
    for (Bitboard f = Attacks(h) & pieces; f; f &= f - 1)
      list = AddMove(list, checkerValue - scale.constant, MakeMoveWord(FirstSquare(f), h, Capture));
  }
  if (!block) return list;
  const int blockScore = ScoreQuiet - ExchangeValue[scale.piece];
  for (; pieces; pieces &= pieces - 1) {
    const int from = FirstSquare(pieces);
    if (!(lines[from] & block)) continue;
    for (Bitboard t = Attacks(from) & block; t; t &= t - 1)
      list = AddMove(list, blockScore, MakeMoveWord(from, FirstSquare(t), Quiet));
  }
  return list;
}

ScoredMove* AddWhiteEnPassantEvasions(ScoredMove* list, int h) {
  if (!EpSquare || h != EpSquare + 8) return list;
  if (EpSquare > 16 && Board[EpSquare + 7] == WhitePawn)
    list = AddMove(list, ScoreEnPassant, MakeMoveWord(EpSquare + 7, EpSquare, EnPassant));
  if (EpSquare < 23 && Board[EpSquare + 9] == WhitePawn)
    list = AddMove(list, ScoreEnPassant, MakeMoveWord(EpSquare + 9, EpSquare, EnPassant));
  return list;
}

ScoredMove* AddBlackEnPassantEvasions(ScoredMove* list, int h) {
  if (!EpSquare || h != EpSquare - 8) return list;
  if (EpSquare > 40 && Board[EpSquare - 9] == BlackPawn)
    list = AddMove(list, ScoreEnPassant, MakeMoveWord(EpSquare - 9, EpSquare, EnPassant));
  if (EpSquare < 47 && Board[EpSquare - 7] == BlackPawn)
    list = AddMove(list, ScoreEnPassant, MakeMoveWord(EpSquare - 7, EpSquare, EnPassant));
  return list;
}

// A pawn capture of the checker from one side; the file test keeps the
// capturing square from wrapping round the board's edge.
ScoredMove* AddPawnCaptureOfChecker(ScoredMove* list, int from, int h, int checkerValue, bool promotes) {
  if (promotes) return AddPromotions(list, from, h, CapturePromoQueen, checkerValue);
  return AddMove(list, checkerValue + ScorePawnCapture, MakeMoveWord(from, h, Capture));
}

ScoredMove* AddWhitePawnCapturesOfChecker(ScoredMove* list, int h, int checkerValue) {
  if (!(BlackPawnAttacks[h] & WhitePawns)) return list;
  const bool promotes = h < 8;
  if (FileOf(h) != 0 && Board[h + 7] == WhitePawn) list = AddPawnCaptureOfChecker(list, h + 7, h, checkerValue, promotes);
  if (FileOf(h) != 7 && Board[h + 9] == WhitePawn) list = AddPawnCaptureOfChecker(list, h + 9, h, checkerValue, promotes);
  return list;
}

ScoredMove* AddBlackPawnCapturesOfChecker(ScoredMove* list, int h, int checkerValue) {
  if (!(WhitePawnAttacks[h] & BlackPawns)) return list;
  const bool promotes = h > 55;
  if (FileOf(h) != 0 && Board[h - 9] == BlackPawn) list = AddPawnCaptureOfChecker(list, h - 9, h, checkerValue, promotes);
  if (FileOf(h) != 7 && Board[h - 7] == BlackPawn) list = AddPawnCaptureOfChecker(list, h - 7, h, checkerValue, promotes);
  return list;
}

// Pawn pushes into the checking line; back is from - to of a single push.
ScoredMove* AddPawnBlocks(ScoredMove* list, Bitboard doubles, Bitboard singles, Bitboard lastRank, int back) {
  for (; doubles; doubles &= doubles - 1) {
    const int to = FirstSquare(doubles);
    list = AddMove(list, ScoreQuiet, MakeMoveWord(to + 2 * back, to, Quiet));
  }
  for (Bitboard t = singles & lastRank; t; t &= t - 1) {
    const int to = FirstSquare(t);
    list = AddPromotions(list, to + back, to, PromoQueen, 0);
  }
  for (Bitboard t = singles & ~lastRank; t; t &= t - 1) {
    const int to = FirstSquare(t);
    list = AddMove(list, ScoreQuiet, MakeMoveWord(to + back, to, Quiet));
  }
  return list;
}

ScoredMove* AddWhitePawnBlocks(ScoredMove* list, Bitboard block) {
  const Bitboard pushed = (WhitePawns << 8) & ~Occupied;
  if (!pushed) return list;
  return AddPawnBlocks(list, ((pushed & Rank3) << 8) & block, pushed & block, Rank8, 8);
}

ScoredMove* AddBlackPawnBlocks(ScoredMove* list, Bitboard block) {
  const Bitboard pushed = (BlackPawns >> 8) & ~Occupied;
  if (!pushed) return list;
  return AddPawnBlocks(list, ((pushed & Rank6) >> 8) & block, pushed & block, Rank1, -8);
}

}  // namespace

ScoredMove* GenerateWhiteEvasions(ScoredMove* list, const CheckInfo& info) {
  const int king = WhiteKingSquare;
  Bitboard block = 0;
  if (!(info.Checkers & (info.Checkers - 1))) {
    const int h = FirstSquare(info.Checkers);
    const int value = ExchangeValue[Board[h]];
    block = BlockSquares(info, h, king);
    list = AddWhiteEnPassantEvasions(list, h);
    list = AddWhitePawnCapturesOfChecker(list, h, value);
    list = AddPieceEvasions<KnightAttacksFrom>(list, WhiteKnights, KnightAttacks, h, value, WhiteKnightScale, block);
    list = AddPieceEvasions<BishopAttacksFrom>(list, WhiteBishops, BishopEmpty, h, value, WhiteBishopScale, block);
    list = AddPieceEvasions<RookAttacksFrom>(list, WhiteRooks, RookEmpty, h, value, WhiteRookScale, block);
    list = AddPieceEvasions<QueenAttacksFrom>(list, WhiteQueens, QueenEmpty, h, value, WhiteQueenScale, block);
    if (block) list = AddWhitePawnBlocks(list, block);
  }
  const Bitboard targets = KingAttacks[king] & ~KingAttacks[BlackKingSquare] & ~WhitePieces & ~block;
  return AddKingMoves(list, king, WhiteKing, targets, BlackPieces, AllRooksQueens(), AllBishopsQueens());
}

ScoredMove* GenerateBlackEvasions(ScoredMove* list, const CheckInfo& info) {
  const int king = BlackKingSquare;
  Bitboard block = 0;
  if (!(info.Checkers & (info.Checkers - 1))) {
    const int h = FirstSquare(info.Checkers);
    const int value = ExchangeValue[Board[h]];
    block = BlockSquares(info, h, king);
    list = AddBlackEnPassantEvasions(list, h);
    list = AddBlackPawnCapturesOfChecker(list, h, value);
    list = AddPieceEvasions<KnightAttacksFrom>(list, BlackKnights, KnightAttacks, h, value, BlackKnightScale, block);
    list = AddPieceEvasions<BishopAttacksFrom>(list, BlackBishops, BishopEmpty, h, value, BlackBishopScale, block);
    list = AddPieceEvasions<RookAttacksFrom>(list, BlackRooks, RookEmpty, h, value, BlackRookScale, block);
    list = AddPieceEvasions<QueenAttacksFrom>(list, BlackQueens, QueenEmpty, h, value, BlackQueenScale, block);
    if (block) list = AddBlackPawnBlocks(list, block);
  }
  const Bitboard targets = KingAttacks[king] & ~KingAttacks[WhiteKingSquare] & ~BlackPieces & ~block;
  return AddKingMoves(list, king, BlackKing, targets, WhitePieces, AllRooksQueens(), AllBishopsQueens());
}
