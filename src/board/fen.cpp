#include "board/fen.h"

#include <cstring>

#include "board/castling.h"
#include "board/log.h"
#include "board/position.h"
#include "board/tables.h"
#include "board/zobrist.h"

bool PositionValid = false;
char EpdMoveText[10];
bool EpdMoveCounts = false;

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

const char* SkipBlanks(const char* p) {
  while (IsBlank(*p)) ++p;
  return p;
}

Piece PieceOfLetter(char c) {
  switch (c) {
    case 'P': return WhitePawn;
    case 'p': return BlackPawn;
    case 'N': return WhiteKnight;
    case 'n': return BlackKnight;
    case 'B': return WhiteBishop;
    case 'b': return BlackBishop;
    case 'R': return WhiteRook;
    case 'r': return BlackRook;
    case 'Q': return WhiteQueen;
    case 'q': return BlackQueen;
    case 'K': return WhiteKing;
    case 'k': return BlackKing;
    default: return Empty;
  }
}

// Everything the text rebuilds starts from zero.
void ClearPosition() {
  Occupied = OccupiedR90 = OccupiedA1H8 = OccupiedA8H1 = 0;
  for (Bitboard& set : PieceBitboard) set = 0;
  HashKey = 0;
  PawnKey = 0;
  Castling = 0;
  EpSquare = 0;
  TotalMaterial = 0;
  PieceMaterial[0] = PieceMaterial[1] = 0;
  PawnCount[0] = PawnCount[1] = 0;
  std::memset(GameBoard, 0, sizeof GameBoard);
  GameEpSquare = 0;
  GameSideToMove = White;
  GameCastling = 0;
  KingSquare[0] = KingSquare[1] = NoKing;
  SetStandardCastlingLayout();
  SideToMove = White;
  for (long i = HistoryTop - History; i >= 0; --i) History[i] = HistoryEntry{};
  HistoryTop = History;
  std::memset(Board, 0, sizeof Board);
  EpdMoveText[0] = '\0';
  EpdMoveCounts = false;
}

// The castling rights of the text are kept only where the king and that rook
// stand on their home squares: a right says that neither has moved, and a
// castling move made without them would put pieces on the board from nowhere.
CastleRights SoundCastling(CastleRights rights) {
  CastleRights sound = 0;
  if (Board[60] == WhiteKing) {
    if ((rights & CastleRightWhiteShort) && Board[63] == WhiteRook) sound |= CastleRightWhiteShort;
    if ((rights & CastleRightWhiteLong) && Board[56] == WhiteRook) sound |= CastleRightWhiteLong;
  }
  if (Board[4] == BlackKing) {
    if ((rights & CastleRightBlackShort) && Board[7] == BlackRook) sound |= CastleRightBlackShort;
    if ((rights & CastleRightBlackLong) && Board[0] == BlackRook) sound |= CastleRightBlackLong;
  }
  return sound;
}

// The right of a rook on a file of side's back rank, with the layout set for
// it, or 0 when no rook of side stands there.
CastleRights RookFileRight(int side, int file) {
  const int sq = BackRankStart[side] + file;
  if (Board[sq] != static_cast<Piece>(BlackRook - side)) return 0;
  return SetCastlingRook(side, sq);
}

// X-FEN's K and Q in Chess960: the outermost rook of that wing.
CastleRights OutermostRookRight(int side, bool shortWing) {
  const int king = KingSquare[side];
  if (king == NoKing || king < BackRankStart[side] || king > BackRankStart[side] + 7) return 0;
  const int kingFile = FileOf(king);
  for (int file = shortWing ? 7 : 0; shortWing ? file > kingFile : file < kingFile; file += shortWing ? -1 : 1)
    if (Board[BackRankStart[side] + file] == static_cast<Piece>(BlackRook - side)) return RookFileRight(side, file);
  return 0;
}

// The castling field: KQkq, the rooks' files (Shredder-FEN, HAha) or both
// (X-FEN). A file letter always names its rook. KQkq name the corner rooks
// with the king on the e-file in standard chess, as the field always has;
// in Chess960 they name the outermost rook of their wing.
CastleRights ReadCastlingLetters(const char* letters, int count) {
  CastleRights standard = 0, chess960 = 0;
  const bool shuffled = Chess960Game();
  for (int i = 0; i < count; ++i) {
    const char c = letters[i];
    const int side = c >= 'a' ? Black : White;
    if (c >= 'A' && c <= 'H') chess960 |= RookFileRight(White, c - 'A');
    else if (c >= 'a' && c <= 'h') chess960 |= RookFileRight(Black, c - 'a');
    else if (!shuffled) standard |= c == 'K' ? CastleRightWhiteShort : c == 'Q' ? CastleRightWhiteLong
                                   : c == 'k' ? CastleRightBlackShort : CastleRightBlackLong;
    else chess960 |= OutermostRookRight(side, c == 'K' || c == 'k');
  }
  return static_cast<CastleRights>(SoundCastling(standard) | chess960);
}

bool IsCastlingLetter(char c) {
  return c == 'K' || c == 'Q' || c == 'k' || c == 'q' || (c >= 'A' && c <= 'H') || (c >= 'a' && c <= 'h');
}

// The en-passant byte of the text is kept only when it can be the square a
// pawn of the side not to move has just passed over: rank 6 with White to
// move (rank 3 with Black), the square empty and that pawn standing in front
// of it. Any other value (out of range, wrong rank, no pawn) becomes 0, so that
// no en-passant capture is ever made that would take a piece that is not there.
std::uint8_t SoundEpSquare(unsigned value) {
  if (value >= 64 || Board[value] != Empty) return 0;
  if (SideToMove == White && value >= 16 && value <= 23 && Board[value + 8] == BlackPawn) return value;
  if (SideToMove == Black && value >= 40 && value <= 47 && Board[value - 8] == WhitePawn) return value;
  return 0;
}

}  // namespace

bool ReadFen(const char* text) {
  // 1. Clear.
  ClearPosition();

  // 2. Leading blanks.
  const char* p = SkipBlanks(text);

  // 3. Piece placement.
  int kings[2] = {0, 0};
  int s = 0;
  while (s < 64) {
    const char c = *p;
    const Piece piece = PieceOfLetter(c);
    if (piece != Empty) {
      Board[s] = piece;
      const int side = piece & 1;  // white codes are odd
      HashKey ^= Zobrist[piece][s];
      if (piece == WhiteKing || piece == BlackKing) {
        KingSquare[side] = static_cast<std::uint8_t>(s);
        ++kings[side];
      } else {
        PieceBitboard[piece] |= 0x8000000000000000ULL >> s;
        TotalMaterial += MaterialValue[piece];
        if (IsPawn(piece)) {
          PawnKey ^= static_cast<std::uint32_t>(Zobrist[piece][s]);
          ++PawnCount[side];
        } else {
          PieceMaterial[side] += MaterialValue[piece];
        }
      }
      ++s;
    } else if (c >= '1' && c <= '8') {
      s += c - '0';
    } else if (c != '/') {
      return false;  // blank or end before 64 squares, '0', '9', other letters
    }
    ++p;
  }
  // One king of each colour, or the text is refused: every other part of the
  // engine takes both kings for granted.
  if (kings[White] != 1 || kings[Black] != 1) return false;

  // 4. Side to move.
  p = SkipBlanks(p);
  if (*p == 'w' || *p == 'W') {
    SideToMove = White;
  } else if (*p == 'b' || *p == 'B') {
    SideToMove = Black;
  } else {
    return false;
  }
  p = SkipBlanks(p + 1);

  // 5. Castling field: up to four letters; the first other character ends the
  // field and is skipped (never the end of the text). The side's king stands
  // where the text put it, so the rooks' wings are known.
  const char* letters = p;
  int count = 0;
  while (count < 4 && IsCastlingLetter(*p)) {
    ++count;
    ++p;
  }
  if (count < 4 && *p != '\0') ++p;
  Castling = ReadCastlingLetters(letters, count);
  p = SkipBlanks(p);

  // 6. En-passant field: a '-' stays unread; otherwise two characters.
  if (*p != '-' && *p != '\0' && p[1] != '\0') {
    const unsigned value =
        static_cast<std::uint8_t>((p[0] - 'a') + 8 * ('8' - p[1]));  // the byte the text gives
    EpSquare = SoundEpSquare(value);
    p += 2;
  }

  // 7. EPD operation "bm" or "am": only the first 'a' or 'b' is looked at.
  const char* op = std::strpbrk(p, "ab");
  if (op && op[1] == 'm' && op[2] == ' ' && op[3] != '\0') {
    const char* move = op + 3;
    int length = 0;
    while (length < 9 && move[length] != '\0' && move[length] != ';' && move[length] != ' ') {
      EpdMoveText[length] = move[length];
      ++length;
    }
    EpdMoveText[length] = '\0';
    EpdMoveCounts = move[length] == ';' || move[length] == ' ';
    if (!EpdMoveCounts) EpdMoveText[0] = '\0';
  }

  // 8. Colour sets and occupancies.
  BlackPieces = BlackPawns | BlackKnights | BlackBishops | BlackRooks | BlackQueens |
                (0x8000000000000000ULL >> KingSquare[Black]);
  WhitePieces = WhitePawns | WhiteKnights | WhiteBishops | WhiteRooks | WhiteQueens |
                (0x8000000000000000ULL >> KingSquare[White]);
  Occupied = BlackPieces | WhitePieces;
  OccupiedR90 = RotateR90(Occupied);
  OccupiedA1H8 = RotateA1H8(Occupied);
  OccupiedA8H1 = RotateA8H1(Occupied);
  return true;
}

void StartGameAtPosition() {
  // 9. History.
  History[0].key = HashKey;
  History[0].halfmoveClock = 0;

  // 10. Game snapshot.
  GameEpSquare = EpSquare;
  GameSideToMove = SideToMove;
  GameCastling = Castling;
  std::memcpy(GameBoard, Board, sizeof GameBoard);
}

namespace {

// Whether the castling's rook is the outermost rook of its wing, the one
// X-FEN names by K or Q.
bool IsOutermostRook(int index) {
  const int side = index & 1;
  const int rook = Castlings.rookFrom[index];
  const int step = index < 2 ? 1 : -1;
  for (int file = FileOf(rook) + step; file >= 0 && file <= 7; file += step)
    if (Board[BackRankStart[side] + file] == static_cast<Piece>(BlackRook - side)) return false;
  return true;
}

// KQkq in standard chess. In Chess960 X-FEN: K or Q for the outermost rook of
// a wing, the rook's file otherwise; a layout that only Shredder-FEN could
// give in a standard game keeps its files.
char* WriteCastlingField(char* out) {
  if (Castling == 0) {
    *out++ = '-';
    return out;
  }
  static const char Letters[4] = {'k', 'K', 'q', 'Q'};
  static const int Order[4] = {1, 3, 0, 2};  // white short, white long, black short, black long
  for (int index : Order) {
    if (!(Castling & CastleRightOfKind[index])) continue;
    const bool byLetter = Chess960Game() ? IsOutermostRook(index) : !Castlings.checkBefore[index];
    const char file = static_cast<char>((index & 1 ? 'A' : 'a') + FileOf(Castlings.rookFrom[index]));
    *out++ = byLetter ? Letters[index] : file;
  }
  return out;
}

}  // namespace

void WriteFen(char* buffer) {
  char* out = buffer;
  int empty = 0;
  for (int sq = 0; sq < 64; ++sq) {
    if (sq > 0 && sq % 8 == 0) {
      if (empty) *out++ = static_cast<char>('0' + empty);
      empty = 0;
      *out++ = '/';
    }
    const Piece piece = Board[sq];
    if (piece == Empty) {
      ++empty;
      continue;
    }
    if (empty) *out++ = static_cast<char>('0' + empty);
    empty = 0;
    *out++ = piece <= 12 ? PieceLetters[piece] : '?';
  }
  if (empty) *out++ = static_cast<char>('0' + empty);
  *out++ = ' ';
  *out++ = SideToMove == White ? 'w' : 'b';
  *out++ = ' ';
  out = WriteCastlingField(out);
  *out++ = ' ';
  if (EpSquare == 0) {
    *out++ = '-';
  } else {
    *out++ = static_cast<char>('a' + FileOf(EpSquare));
    *out++ = static_cast<char>('8' - RowOf(EpSquare));
  }
  *out = '\0';
}

void PrintBoard(const Piece* board) {
  // The whole diagram goes out in one print, so it never mixes with a line of
  // the other thread.
  char text[256];
  char* out = text;
  for (int sq = 0; sq < 64; ++sq) {
    if (sq % 8 == 0) {
      *out++ = '\n';
      *out++ = static_cast<char>('0' + 8 - sq / 8);
      *out++ = ' ';
    }
    *out++ = board[sq] <= 12 ? PieceLetters[board[sq]] : '?';
    *out++ = ' ';
  }
  std::strcpy(out, "\n\n  A B C D E F G H\n");
  PrintLine("%s", text);
}
