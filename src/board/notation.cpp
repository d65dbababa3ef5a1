#include "board/notation.h"

#include "board/position.h"

namespace {

char* WriteSquare(char* out, int sq) {
  *out++ = static_cast<char>('a' + FileOf(sq));
  *out++ = static_cast<char>('8' - RowOf(sq));
  return out;
}

}  // namespace

char* MoveToText(char* buffer, Move move) {
  static const char* const CastleTexts[4] = {"e8g8", "e1g1", "e8c8", "e1c1"};
  static const char PromotionLetters[4] = {'q', 'n', 'r', 'b'};
  const int kind = MoveKindOf(move);
  char* out = buffer;
  if (kind >= CastleBlackShort) {
    for (const char* c = CastleTexts[kind - CastleBlackShort]; *c; ++c) *out++ = *c;
  } else {
    out = WriteSquare(out, MoveFrom(move));
    out = WriteSquare(out, MoveTo(move));
    if (kind >= PromoQueen) *out++ = PromotionLetters[kind & 3];
  }
  *out = '\0';
  return out;
}

Move TextToMove(const char* text) {
  // 1. Two squares; the length of the text is checked character by character,
  // so that nothing past its terminator is read.
  for (int i = 0; i < 4; ++i) {
    const char c = text[i];
    const bool ok = (i % 2 == 0) ? (c >= 'a' && c <= 'h') : (c >= '1' && c <= '8');
    if (!ok) return 0;
  }
  const int from = (text[0] - 'a') + 8 * ('8' - text[1]);
  const int to = (text[2] - 'a') + 8 * ('8' - text[3]);
  const Move plain = MakeMoveWord(from, to, Quiet);

  // 2. Castling, read from the snapshot's rights; the word keeps the squares read.
  if (GameCastling != 0) {
    if (from == 4 && (GameCastling & (CastleRightBlackShort | CastleRightBlackLong))) {
      if (to == 2 && (GameCastling & CastleRightBlackLong)) return MakeMoveWord(from, to, CastleBlackLong);
      if (to == 6 && (GameCastling & CastleRightBlackShort)) return MakeMoveWord(from, to, CastleBlackShort);
    }
    if (from == 60 && (GameCastling & (CastleRightWhiteShort | CastleRightWhiteLong))) {
      if (to == 58 && (GameCastling & CastleRightWhiteLong)) return MakeMoveWord(from, to, CastleWhiteLong);
      if (to == 62 && (GameCastling & CastleRightWhiteShort)) return MakeMoveWord(from, to, CastleWhiteShort);
    }
  }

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
