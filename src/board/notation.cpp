#include "board/notation.h"

#include "board/castling.h"
#include "board/position.h"

namespace {

char* WriteSquare(char* out, int sq) {
  *out++ = static_cast<char>('a' + FileOf(sq));
  *out++ = static_cast<char>('8' - RowOf(sq));
  return out;
}

// Castling as the game writes it: the king's step to its target square
// (e1g1) in standard chess; in Chess960 the king taking its own rook (e1h1)
// under UCI, or O-O and O-O-O under xboard.
char* WriteCastling(char* out, Move move) {
  const int index = MoveKindOf(move) - CastleBlackShort;
  switch (GameNotation.load(std::memory_order_relaxed)) {
    case CastlingNotation::CastleLetters:
      for (const char* c = index < 2 ? "O-O" : "O-O-O"; *c; ++c) *out++ = *c;
      return out;
    case CastlingNotation::KingTakesRook:
      out = WriteSquare(out, MoveFrom(move));
      return WriteSquare(out, Castlings.rookFrom[index]);
    default:
      out = WriteSquare(out, MoveFrom(move));
      return WriteSquare(out, MoveTo(move));
  }
}

// The game's castling that O-O or O-O-O names (or with zeros, a check sign
// allowed) in Chess960, or 0.
Move CastlingOfLetters(const char* text) {
  if (GameCastling == 0 || !Chess960Game() || (text[0] != 'O' && text[0] != '0')) return 0;
  const char o = text[0];
  const auto ends = [](char c) { return c == '\0' || c == ' ' || c == '+' || c == '#'; };
  const bool isShort = text[1] == '-' && text[2] == o && ends(text[3]);
  const bool isLong = text[1] == '-' && text[2] == o && text[3] == '-' && text[4] == o && ends(text[5]);
  if (!isShort && !isLong) return 0;
  const int index = CastleIndex(GameSideToMove, isShort);
  return (GameCastling & CastleRightOfKind[index]) ? Castlings.move[index] : 0;
}

}  // namespace

char* MoveToText(char* buffer, Move move) {
  static const char PromotionLetters[4] = {'q', 'n', 'r', 'b'};
  const int kind = MoveKindOf(move);
  char* out = buffer;
  if (kind >= CastleBlackShort) {
    out = WriteCastling(out, move);
  } else {
    out = WriteSquare(out, MoveFrom(move));
    out = WriteSquare(out, MoveTo(move));
    if (kind >= PromoQueen) *out++ = PromotionLetters[kind & 3];
  }
  *out = '\0';
  return out;
}

Move TextToMove(const char* text) {
  // 1. Castling by its letters, read from the snapshot's rights.
  if (const Move castling = CastlingOfLetters(text)) return castling;

  // 2. Two squares; the length of the text is checked character by character,
  // so that nothing past its terminator is read.
  for (int i = 0; i < 4; ++i) {
    const char c = text[i];
    const bool ok = (i % 2 == 0) ? (c >= 'a' && c <= 'h') : (c >= '1' && c <= '8');
    if (!ok) return 0;
  }
  const int from = (text[0] - 'a') + 8 * ('8' - text[1]);
  const int to = (text[2] - 'a') + 8 * ('8' - text[3]);
  const Move plain = MakeMoveWord(from, to, Quiet);
  if (const Move castling = CastlingBySquares(GameCastling, from, to)) return castling;

  const bool occupied = GameBoard[to] != Empty;

  // 3. Pawns (and empty from-squares): promotion letter or en passant.
  const Piece mover = GameBoard[from];
  if (mover <= BlackPawn) {
    int promotion = -1;
    switch (text[4]) {
      case 'q': case 'Q': promotion = 0; break;
      case 'n': case 'N': promotion = 1; break;
      case 'r': case 'R': promotion = 2; break;
      case 'b': case 'B': promotion = 3; break;
      default: break;
    }
    if (promotion >= 0) {
      return MakeMoveWord(from, to, (occupied ? CapturePromoQueen : PromoQueen) + promotion);
    }
    // No promotion letter (the end of the text, or any other character: the
    // usual rules apply to both, so that a capture is always made as one).
    if (GameEpSquare != 0 && GameEpSquare == to) {
      return MakeMoveWord(from, to, EnPassant);
    }
    // A pawn reaching its last rank without a letter promotes to a queen, so
    // that no pawn is ever left standing on the last rank.
    if ((mover == WhitePawn && RowOf(to) == 0) || (mover == BlackPawn && RowOf(to) == 7)) {
      return MakeMoveWord(from, to, occupied ? CapturePromoQueen : PromoQueen);
    }
  }

  // 4.
  return occupied ? MakeMoveWord(from, to, Capture) : plain;
}
