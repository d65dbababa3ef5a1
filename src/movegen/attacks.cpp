// King safety and move validity. The generators produce pseudo-legal moves;
// a move is legal exactly when KingLeftInCheck says no after it is made.

#include "movegen/attacks.h"

#include "board/position.h"
#include "board/tables.h"

namespace {

// Square tests on the occupancy after a move. The single-table tests come
// first; the rotated lookups are made only when an enemy slider of the right
// kind stands on one of the square's lines on the empty board at all.
[[gnu::always_inline]] inline bool WhiteAttacksSquare(int sq) {
  if (KnightAttacks[sq] & WhiteKnights) return true;
  if (BlackPawnAttacks[sq] & WhitePawns) return true;
  const Bitboard rooksQueens = WhiteRooks | WhiteQueens;
  const Bitboard bishopsQueens = WhiteBishops | WhiteQueens;
  if (!(QueenEmpty[sq] & (rooksQueens | bishopsQueens))) return false;
  if ((RookEmpty[sq] & rooksQueens) && (RookAttacksFrom(sq) & rooksQueens)) return true;
  return (BishopEmpty[sq] & bishopsQueens) && (BishopAttacksFrom(sq) & bishopsQueens);
}

[[gnu::always_inline]] inline bool BlackAttacksSquare(int sq) {
  if (KnightAttacks[sq] & BlackKnights) return true;
  if (WhitePawnAttacks[sq] & BlackPawns) return true;
  const Bitboard rooksQueens = BlackRooks | BlackQueens;
  const Bitboard bishopsQueens = BlackBishops | BlackQueens;
  if (!(QueenEmpty[sq] & (rooksQueens | bishopsQueens))) return false;
  if ((RookEmpty[sq] & rooksQueens) && (RookAttacksFrom(sq) & rooksQueens)) return true;
  return (BishopEmpty[sq] & bishopsQueens) && (BishopAttacksFrom(sq) & bishopsQueens);
}

// The line sets stay in the record only where a slider could check at all;
// the evasion generator reads them only for a lone sliding checker, and then
// they are always fresh (KingLines emptied when that checker is diagonal).
void FindCheckersOnWhiteKing(CheckInfo& info) {
  const int king = WhiteKingSquare;
  const Bitboard rooksQueens = BlackRooks | BlackQueens;
  const Bitboard bishopsQueens = BlackBishops | BlackQueens;
  info.Checkers = 0;
  if (QueenEmpty[king] & (rooksQueens | bishopsQueens)) {
    if (RookEmpty[king] & rooksQueens) {
      info.KingLines = RookAttacksFrom(king);
      info.Checkers = info.KingLines & rooksQueens;
    }
    if (BishopEmpty[king] & bishopsQueens) {
      if (!info.Checkers) info.KingLines = 0;
      info.KingDiagonals = BishopAttacksFrom(king);
      info.Checkers |= info.KingDiagonals & bishopsQueens;
    }
  }
  info.Checkers |= KnightAttacks[king] & BlackKnights;
  info.Checkers |= WhitePawnAttacks[king] & BlackPawns;
}

void FindCheckersOnBlackKing(CheckInfo& info) {
  const int king = BlackKingSquare;
  const Bitboard rooksQueens = WhiteRooks | WhiteQueens;
  const Bitboard bishopsQueens = WhiteBishops | WhiteQueens;
  info.Checkers = 0;
  if (QueenEmpty[king] & (rooksQueens | bishopsQueens)) {
    if (RookEmpty[king] & rooksQueens) {
      info.KingLines = RookAttacksFrom(king);
      info.Checkers = info.KingLines & rooksQueens;
    }
    if (BishopEmpty[king] & bishopsQueens) {
      if (!info.Checkers) info.KingLines = 0;
      info.KingDiagonals = BishopAttacksFrom(king);
      info.Checkers |= info.KingDiagonals & bishopsQueens;
    }
  }
  info.Checkers |= KnightAttacks[king] & WhiteKnights;
  info.Checkers |= BlackPawnAttacks[king] & WhitePawns;
}

// A pawn capture steps one file aside; the square arithmetic alone would also
// accept a step that wraps from one edge of the board to the other.
bool OnNeighbourFiles(int a, int b) { return FileOf(a) - FileOf(b) == 1 || FileOf(b) - FileOf(a) == 1; }

bool IsWhitePawnMovePseudoLegal(int from, int to, int kind) {
  const bool diagonal = (from == to + 9 || from == to + 7) && OnNeighbourFiles(from, to);
  const bool targetEmpty = Board[to] == Empty;
  switch (kind) {
    case Quiet:
      if (from == to + 8) return targetEmpty;
      return from == to + 16 && RowOf(to) == 4 && Board[to + 8] == Empty && targetEmpty;
    case Capture:
      return diagonal && (BlackPieces & SquareBit[to]);
    case EnPassant:
      return diagonal && EpSquare && to == EpSquare && targetEmpty;
    case PromoQueen: case PromoKnight: case PromoRook: case PromoBishop:
      return to < 8 && from == to + 8 && targetEmpty;
    case CapturePromoQueen: case CapturePromoKnight: case CapturePromoRook: case CapturePromoBishop:
      return to < 8 && diagonal && (BlackPieces & SquareBit[to]);
    default:
      return false;
  }
}

bool IsBlackPawnMovePseudoLegal(int from, int to, int kind) {
  const bool diagonal = (to == from + 9 || to == from + 7) && OnNeighbourFiles(from, to);
  const bool targetEmpty = Board[to] == Empty;
  switch (kind) {
    case Quiet:
      if (to == from + 8) return targetEmpty;
      return to == from + 16 && RowOf(to) == 3 && Board[to - 8] == Empty && targetEmpty;
    case Capture:
      return diagonal && (WhitePieces & SquareBit[to]);
    case EnPassant:
      return diagonal && EpSquare && to == EpSquare && targetEmpty;
    case PromoQueen: case PromoKnight: case PromoRook: case PromoBishop:
      return to > 55 && to == from + 8 && targetEmpty;
    case CapturePromoQueen: case CapturePromoKnight: case CapturePromoRook: case CapturePromoBishop:
      return to > 55 && diagonal && (WhitePieces & SquareBit[to]);
    default:
      return false;
  }
}

// Knights, sliders and the king: the target must be reachable, and the kind
// must say plainly whether something of the other colour is taken there.
bool IsPieceMovePseudoLegal(Bitboard reach, int to, int kind) {
  if (!(reach & SquareBit[to])) return false;
  if (kind == Quiet) return Board[to] == Empty;
  if (kind == Capture) return PieceBitboard[11 + (SideToMove ^ 1)] & SquareBit[to];
  return false;
}

}  // namespace

void FindCheckers(CheckInfo& info) {
  if (SideToMove == White)
    FindCheckersOnWhiteKing(info);
  else
    FindCheckersOnBlackKing(info);
}

Bitboard ExposingSquares(const CheckInfo& info) {
  if (info.Checkers) return ~Bitboard(0);
  const int king = KingSquare[SideToMove];
  const Bitboard enemyRooksQueens = SideToMove == White ? BlackRooks | BlackQueens : WhiteRooks | WhiteQueens;
  const Bitboard enemyBishopsQueens = SideToMove == White ? BlackBishops | BlackQueens : WhiteBishops | WhiteQueens;
  Bitboard squares = SquareBit[king];
  if (RookEmpty[king] & enemyRooksQueens) squares |= RookAttacksFrom(king);
  if (BishopEmpty[king] & enemyBishopsQueens) squares |= BishopAttacksFrom(king);
  return squares;
}

// After a castling: the king's square before it and those it crossed, and
// the enemy king beside its way. The king is never counted as an attacker by
// the square tests, so castling next to it has to be refused here.
[[gnu::noinline]] bool CastlePathAttacked(Move m, int side) {
  const int index = MoveKindOf(m) - CastleBlackShort;
  if (SquareBit[KingSquare[side ^ 1]] & Castlings.nearKing[index]) return true;
  for (Bitboard path = Castlings.kingPath[index]; path; path &= path - 1)
    if (side == White ? BlackAttacksSquare(FirstSquare(path)) : WhiteAttacksSquare(FirstSquare(path))) return true;
  return false;
}

bool KingLeftInCheck(Move m, int side) {
  if (side == White) {
    if (BlackAttacksSquare(WhiteKingSquare)) return true;
    return m >= 0xC000 && CastlePathAttacked(m, White);
  }
  if (WhiteAttacksSquare(BlackKingSquare)) return true;
  return m >= 0xC000 && CastlePathAttacked(m, Black);
}

bool IsPseudoLegal(Move m) {
  const int from = MoveFrom(m), to = MoveTo(m), kind = MoveKindOf(m);
  const Piece piece = Board[from];
  if (piece == Empty || (piece & 1) != SideToMove) return false;
  switch (piece) {
    case WhitePawn: return IsWhitePawnMovePseudoLegal(from, to, kind);
    case BlackPawn: return IsBlackPawnMovePseudoLegal(from, to, kind);
    case WhiteKnight: case BlackKnight: return IsPieceMovePseudoLegal(KnightAttacks[from], to, kind);
    case WhiteBishop: case BlackBishop: return IsPieceMovePseudoLegal(BishopAttacksFrom(from), to, kind);
    case WhiteRook: case BlackRook: return IsPieceMovePseudoLegal(RookAttacksFrom(from), to, kind);
    case WhiteQueen: case BlackQueen: return IsPieceMovePseudoLegal(QueenAttacksFrom(from), to, kind);
    default:
      return from == KingSquare[SideToMove] && IsPieceMovePseudoLegal(KingAttacks[from], to, kind);
  }
}

bool KingsSafeForSideToMove() {
  if (KingAttacks[KingSquare[White]] & SquareBit[KingSquare[Black]]) return false;
  return !KingLeftInCheck(0, SideToMove ^ 1);
}
