#include "movegen/san.h"

#include "board/castling.h"
#include "board/makemove.h"
#include "board/position.h"
#include "board/tables.h"
#include "movegen/attacks.h"
#include "board/threadstate.h"

namespace {

constexpr int SanTextLimit = 9;
constexpr int NoSquare = -1;
constexpr Bitboard AllSquares = ~Bitboard(0);

bool IsFileLetter(char c) { return c >= 'a' && c <= 'h'; }
bool IsRankDigit(char c) { return c >= '1' && c <= '8'; }

// Annotation and decoration characters carry no information about the move:
// "exd5+", "e8=Q", "O-O-O", "Nf3!?" all lose them.
bool IsDropped(char c) {
  for (const char* d = "x+#!?=-"; *d; ++d)
    if (c == *d) return true;
  return false;
}

// The square of a file letter and a rank digit, or NoSquare when either is
// not one: nothing beyond the board is ever looked at.
int SquareOf(char file, char rank) {
  if (!IsFileLetter(file) || !IsRankDigit(rank)) return NoSquare;
  return (file - 'a') + 8 * ('8' - rank);
}

// The promotion kind a letter names (queen, knight, rook, bishop), or -1.
int PromotionOffset(char c) {
  switch (c) {
    case 'Q': case 'q': return 0;
    case 'N': case 'n': return 1;
    case 'R': case 'r': return 2;
    case 'B': case 'b': return 3;
    default: return -1;
  }
}

int PromotionKind(int offset, int to) {
  return (Board[to] != Empty ? CapturePromoQueen : PromoQueen) + offset;
}

bool IsCastleShort(const char* s) {
  return (s[0] == 'O' && s[1] == 'O') || (s[0] == '0' && s[1] == '0');
}

// The side to move's castling on a wing, as the position's layout has it.
Move Castle(bool shortWing) {
  const int index = CastleIndex(SideToMove, shortWing);
  return (Castling & CastleRightOfKind[index]) ? Castlings.move[index] : 0;
}

Move CastleShort() { return Castle(true); }
Move CastleLong() { return Castle(false); }

// A push names only the target square: the pawn stands one square behind it,
// or two when the square behind holds no pawn.
Move PawnPush(const char* s) {
  const int to = SquareOf(s[0], s[1]);
  if (to == NoSquare) return 0;
  const int step = SideToMove == White ? 8 : -8;
  int from = to + step;
  if (from < 0 || from > 63) return 0;
  if (!IsPawn(Board[from])) from += step;
  if (from < 0 || from > 63) return 0;
  return MakeMoveWord(from, to, Quiet);
}

Move PromotingPush(const char* s, int offset) {
  const int to = SquareOf(s[0], s[1]);
  if (to == NoSquare) return 0;
  const int from = to + (SideToMove == White ? 8 : -8);
  if (from < 0 || from > 63) return 0;
  return MakeMoveWord(from, to, PromoQueen + offset);
}

// de8Q: a pawn on the d-file takes on e8 and promotes. The capture comes
// from the neighbouring file only.
Move CapturingPromotion(const char* s, int offset) {
  const int to = SquareOf(s[1], s[2]);
  if (to == NoSquare || !IsFileLetter(s[0])) return 0;
  const int fileStep = s[0] - s[1];
  if (fileStep != 1 && fileStep != -1) return 0;
  const int from = to + fileStep + (SideToMove == White ? 8 : -8);
  if (from < 0 || from > 63) return 0;
  return MakeMoveWord(from, to, PromotionKind(offset, to));
}

// Nbd7 and R1a3: the extra character limits the from-square to a file or a
// rank.
Move DisambiguatedPieceMove(const char* s) {
  const int to = SquareOf(s[2], s[3]);
  if (to == NoSquare) return 0;
  Bitboard fromMask;
  if (IsFileLetter(s[1])) {
    fromMask = FileA >> (s[1] - 'a');
  } else if (IsRankDigit(s[1])) {
    fromMask = Rank1 << (8 * (s[1] - '1'));
  } else {
    return 0;
  }
  const char piece[4] = {s[0], s[2], s[3], '\0'};
  return ResolveSanMove(piece, to, fromMask);
}

Bitboard Own(int whiteCode) { return PieceBitboard[whiteCode + 1 - SideToMove]; }

// Every piece of the side to move of the named kind that reaches to.
Bitboard SanCandidates(char letter, int to, Bitboard fromMask) {
  switch (letter) {
    case 'N': return Own(WhiteKnight) & KnightAttacks[to] & fromMask;
    case 'B': return Own(WhiteBishop) & BishopAttacksFrom(to) & fromMask;
    case 'R': return Own(WhiteRook) & RookAttacksFrom(to) & fromMask;
    case 'Q': return Own(WhiteQueen) & QueenAttacksFrom(to) & fromMask;
    case 'K': return KingSquare[SideToMove] < 64 ? SquareBit[KingSquare[SideToMove]] : 0;
    default: break;
  }
  if (!IsFileLetter(letter)) return 0;
  // The squares a pawn of ours takes from are those an enemy pawn on to
  // would attack; the tables keep the files from wrapping round the board.
  const Bitboard sources = SideToMove == White ? BlackPawnAttacks[to] : WhitePawnAttacks[to];
  return Own(WhitePawn) & sources & (FileA >> (letter - 'a'));
}

// With two pieces able to reach the square only one may be the legal mover
// (the other pinned, or blocked): the text names that one, or none.
Move OnlyLegalCandidate(Bitboard candidates, int to, int kind) {
  Move found = 0;
  for (; candidates; candidates &= candidates - 1) {
    const Move move = MakeMoveWord(FirstSquare(candidates), to, kind);
    if (!IsPseudoLegal(move)) continue;
    PlyRecord undo;
    SaveSnapshot(&undo);
    MakeMove(move, &undo);
    const bool exposesKing = KingLeftInCheck(move, SideToMove ^ 1);
    UnmakeMove(move, &undo);
    if (exposesKing) continue;
    if (found) return 0;
    found = move;
  }
  return found;
}

}  // namespace

Move ResolveSanMove(const char* text, int to, Bitboard fromMask) {
  if (to < 0 || to > 63) return 0;
  int kind = Board[to] != Empty ? Capture : Quiet;
  const Bitboard candidates = SanCandidates(text[0], to, fromMask);
  if (!candidates) return 0;
  // A pawn capture onto an empty square can only be en passant.
  if (IsFileLetter(text[0]) && Board[to] == Empty) kind = EnPassant;
  if (!(candidates & (candidates - 1))) return MakeMoveWord(FirstSquare(candidates), to, kind);
  return OnlyLegalCandidate(candidates, to, kind);
}

Move ParseLongMove(const char* text) {
  for (int i = 0; i < 4; ++i) {
    const bool ok = (i % 2 == 0) ? IsFileLetter(text[i]) : IsRankDigit(text[i]);
    if (!ok) return 0;
  }
  const int from = SquareOf(text[0], text[1]);
  const int to = SquareOf(text[2], text[3]);
  if (const Move castling = CastlingBySquares(Castling, from, to)) return castling;
  if (Board[from] == Empty || IsPawn(Board[from])) {
    if (text[4] == '\0') {
      if (EpSquare != 0 && to == EpSquare) return MakeMoveWord(from, to, EnPassant);
    } else {
      const int offset = PromotionOffset(text[4]);
      return MakeMoveWord(from, to, offset >= 0 ? PromotionKind(offset, to) : Quiet);
    }
  }
  return MakeMoveWord(from, to, Board[to] != Empty ? Capture : Quiet);
}

Move ParseSan(const char* text) {
  char s[SanTextLimit + 1];
  int length = 0;
  for (int i = 0; i < SanTextLimit && text[i] != '\0'; ++i)
    if (!IsDropped(text[i])) s[length++] = text[i];
  s[length] = '\0';

  switch (length) {
    case 2:
      return IsCastleShort(s) ? CastleShort() : PawnPush(s);
    case 3: {
      if ((s[0] == 'O' && s[1] == 'O' && s[2] == 'O') || (s[0] == '0' && s[1] == '0' && s[2] == '0'))
        return CastleLong();
      const int offset = PromotionOffset(s[2]);
      if (offset >= 0) return PromotingPush(s, offset);
      return ResolveSanMove(s, SquareOf(s[1], s[2]), AllSquares);
    }
    case 4: {
      const int offset = PromotionOffset(s[3]);
      if (offset >= 0) return CapturingPromotion(s, offset);
      if (const Move move = ParseLongMove(s)) return move;
      return DisambiguatedPieceMove(s);
    }
    case 5:
      if (const Move move = ParseLongMove(s + 1)) return move;
      return ParseLongMove(s);
    default:
      return 0;
  }
}
