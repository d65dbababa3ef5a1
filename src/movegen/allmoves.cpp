// All pseudo-legal moves of the side to move, each with its ordering score.
// Legality is left to KingLeftInCheck after the move is made; the only things
// excluded here are a king stepping next to the enemy king and a Chess960
// castling out of check.

#include "board/castling.h"
#include "board/position.h"
#include "board/tables.h"
#include "movegen/attacks.h"
#include "movegen/generators.h"

namespace {

// Pieces of one kind: captures first, then quiet moves, per piece from the
// highest square down. The attack function gives the piece's set from a square.
template <Bitboard (*Attacks)(int)>
ScoredMove* AddMovesOf(ScoredMove* list, Bitboard pieces, Bitboard own, Bitboard enemies,
                       const CaptureScale& scale, Bitboard rooksQueens, Bitboard bishopsQueens) {
  // Clearing the lowest set bit removes the piece just handled. Knights on b1 and g1 are 0x42: g1
  // (0x02) is taken first, then 0x40 is left for b1.
  for (; pieces; pieces &= pieces - 1) {
    const int from = FirstSquare(pieces);
    // Masking out the own pieces leaves empty squares and enemy pieces; the enemies set is what
    // tells captures from quiet moves.
    list = AddPieceMoves(list, from, Attacks(from) & ~own, enemies, scale, rooksQueens, bishopsQueens);
  }
  return list;
}

ScoredMove* AddWhitePushes(ScoredMove* list) {
  // A left shift by 8 moves every pawn one rank up the board, which lowers the square number by 8:
  // e2 (52) goes to e3 (44). The start square is found again by adding 8 to the target.
  const Bitboard single = (WhitePawns << 8) & ~Occupied;
  for (Bitboard t = single & Rank8; t; t &= t - 1) {
    const int to = FirstSquare(t);
    list = AddPromotions(list, to + 8, to, PromoQueen, 0);
  }
  // A pawn that reached rank 3 by one step came from rank 2, so only those may step again.
  // Starting from single means that the square passed over is already known to be empty. For e2
  // the target is e4 (36), and 36 + 16 gives 52 back.
  for (Bitboard t = ((single & Rank3) << 8) & ~Occupied; t; t &= t - 1) {
    const int to = FirstSquare(t);
    list = AddMove(list, ScoreQuiet, MakeMoveWord(to + 16, to, Quiet));
  }
  // Rank 8 is left out because those pushes were already written as promotions; a quiet move there
  // would leave a pawn on the last rank.
  for (Bitboard t = single & ~Rank8; t; t &= t - 1) {
    const int to = FirstSquare(t);
    list = AddMove(list, ScoreQuiet, MakeMoveWord(to + 8, to, Quiet));
  }
  return list;
}

ScoredMove* AddBlackPushes(ScoredMove* list) {
  // Black pawns move the other way, so the shift is to the right and square numbers grow: e7 (12)
  // goes to e6 (20), and the start square is the target minus 8.
  const Bitboard single = (BlackPawns >> 8) & ~Occupied;
  for (Bitboard t = single & Rank1; t; t &= t - 1) {
    const int to = FirstSquare(t);
    list = AddPromotions(list, to - 8, to, PromoQueen, 0);
  }
  // Rank 6 plays the part that rank 3 has for White: e7 reaches e5 (28) through e6, and 28 - 16
  // gives 12.
  for (Bitboard t = ((single & Rank6) >> 8) & ~Occupied; t; t &= t - 1) {
    const int to = FirstSquare(t);
    list = AddMove(list, ScoreQuiet, MakeMoveWord(to - 16, to, Quiet));
  }
  for (Bitboard t = single & ~Rank1; t; t &= t - 1) {
    const int to = FirstSquare(t);
    list = AddMove(list, ScoreQuiet, MakeMoveWord(to - 8, to, Quiet));
  }
  return list;
}

// Castling needs only the right and empty squares between king and rook here;
// attacked squares on the king's way are found by KingLeftInCheck afterwards.
// Only a Chess960 castling whose rook may land between the king and a rook
// checking it along the back rank asks first whether the king is in check.
[[gnu::noinline, gnu::cold]] bool InCheckBeforeCastling(int side) { return KingLeftInCheck(0, side); }

[[gnu::always_inline]] inline ScoredMove* AddCastling(ScoredMove* list, int index, int score, int side) {
  if (!(Castling & CastleRightOfKind[index]) || (Occupied & Castlings.emptyPath[index])) return list;
  if (__builtin_expect(Castlings.checkBefore[index], 0) && InCheckBeforeCastling(side)) return list;
  return AddMove(list, score, Castlings.move[index]);
}

ScoredMove* AddWhiteCastlings(ScoredMove* list) {
  if (!(Castling & (CastleRightWhiteShort | CastleRightWhiteLong))) return list;
  list = AddCastling(list, CastleIndex(White, true), ScoreCastleShort, White);
  return AddCastling(list, CastleIndex(White, false), ScoreCastleLong, White);
}

ScoredMove* AddBlackCastlings(ScoredMove* list) {
  if (!(Castling & (CastleRightBlackShort | CastleRightBlackLong))) return list;
  list = AddCastling(list, CastleIndex(Black, true), ScoreCastleShort, Black);
  return AddCastling(list, CastleIndex(Black, false), ScoreCastleLong, Black);
}

}  // namespace

// Each helper writes at list and returns the next free entry, so the result is the end of the
// moves and their number is the result minus the starting pointer. Nothing here checks the room
// left, so the caller's array must hold the longest possible list.
ScoredMove* GenerateWhiteMoves(ScoredMove* list) {
  const Bitboard rooksQueens = AllRooksQueens();
  const Bitboard bishopsQueens = AllBishopsQueens();
  // The shift by 9 captures towards the a-file: e4 (36) to d5 (27), with 9 passed on to get back
  // to the pawn. Pawns on the a-file are removed first, since a4 (32) would wrap round to h6 (23).
  list = AddPawnCaptures(list, (WhitePawns & ~FileA) << 9, BlackPieces, Rank8, 9);
  // The shift by 7 captures towards the h-file: e4 (36) to f5 (29). An h4 pawn (39) would wrap to
  // a4 (32).
  list = AddPawnCaptures(list, (WhitePawns & ~FileH) << 7, BlackPieces, Rank8, 7);
  list = AddMovesOf<KnightAttacksFrom>(list, WhiteKnights, WhitePieces, BlackPieces, WhiteKnightScale,
                                   rooksQueens, bishopsQueens);
  list = AddMovesOf<QueenAttacksFrom>(list, WhiteQueens, WhitePieces, BlackPieces, WhiteQueenScale,
                                      rooksQueens, bishopsQueens);
  list = AddMovesOf<RookAttacksFrom>(list, WhiteRooks, WhitePieces, BlackPieces, WhiteRookScale,
                                     rooksQueens, bishopsQueens);
  list = AddMovesOf<BishopAttacksFrom>(list, WhiteBishops, WhitePieces, BlackPieces, WhiteBishopScale,
                                       rooksQueens, bishopsQueens);
  list = AddWhitePushes(list);
  const int king = WhiteKingSquare;
  // Squares next to the enemy king are taken out here: with kings on e1 and e3, the squares d2, e2
  // and f2 are dropped.
  list = AddKingMoves(list, king, WhiteKing, KingAttacks[king] & ~KingAttacks[BlackKingSquare] & ~WhitePieces,
                      BlackPieces, rooksQueens, bishopsQueens);
  return AddWhiteCastlings(list);
}

ScoredMove* GenerateBlackMoves(ScoredMove* list) {
  const Bitboard rooksQueens = AllRooksQueens();
  const Bitboard bishopsQueens = AllBishopsQueens();
  // For Black the wrapped captures are removed after the shift, by their target file. e5 (28)
  // takes on d4 (35), while a5 (24) would land on h5 (31), which the FileH mask clears.
  list = AddPawnCaptures(list, (BlackPawns >> 7) & ~(FileH | Rank8), WhitePieces, Rank1, -7);
  // Here e5 (28) takes on f4 (37), and h5 (31) would wrap to a3 (40), so FileA is masked.
  list = AddPawnCaptures(list, (BlackPawns >> 9) & ~(FileA | Rank8), WhitePieces, Rank1, -9);
  list = AddMovesOf<KnightAttacksFrom>(list, BlackKnights, BlackPieces, WhitePieces, BlackKnightScale,
                                   rooksQueens, bishopsQueens);
  list = AddMovesOf<QueenAttacksFrom>(list, BlackQueens, BlackPieces, WhitePieces, BlackQueenScale,
                                      rooksQueens, bishopsQueens);
  list = AddMovesOf<RookAttacksFrom>(list, BlackRooks, BlackPieces, WhitePieces, BlackRookScale,
                                     rooksQueens, bishopsQueens);
  list = AddMovesOf<BishopAttacksFrom>(list, BlackBishops, BlackPieces, WhitePieces, BlackBishopScale,
                                       rooksQueens, bishopsQueens);
  list = AddBlackPushes(list);
  const int king = BlackKingSquare;
  list = AddKingMoves(list, king, BlackKing, KingAttacks[king] & ~KingAttacks[WhiteKingSquare] & ~BlackPieces,
                      WhitePieces, rooksQueens, bishopsQueens);
  return AddBlackCastlings(list);
}
