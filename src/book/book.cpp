#include "book/book.h"

#include <chrono>
#include <climits>
#include <cstdio>
#include <random>

#include "board/makemove.h"
#include "board/position.h"
#include "board/zobrist.h"
#include "movegen/generators.h"
#include "search/hashtable.h"
#include "search/searchstack.h"

namespace {

// Room for every pseudo-legal move of a position: no square sends a piece to
// more than 27 squares.
ScoredMove BookMoveList[64 * 27 + 64];
Move DrawnLine[BookLineMaxMoves];

constexpr int HeaderSkipLimit = 999999;

std::uint64_t StartPositionKey() {
  static const Piece StartBoard[64] = {
      BlackRook, BlackKnight, BlackBishop, BlackQueen, BlackKing, BlackBishop, BlackKnight, BlackRook,
      BlackPawn, BlackPawn,   BlackPawn,   BlackPawn,  BlackPawn, BlackPawn,   BlackPawn,   BlackPawn,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      WhitePawn, WhitePawn,   WhitePawn,   WhitePawn,  WhitePawn, WhitePawn,   WhitePawn,   WhitePawn,
      WhiteRook, WhiteKnight, WhiteBishop, WhiteQueen, WhiteKing, WhiteBishop, WhiteKnight, WhiteRook};
  std::uint64_t key = 0;
  for (int sq = 0; sq < 64; ++sq)
    if (StartBoard[sq] != Empty) key ^= Zobrist[StartBoard[sq]][sq];
  return key;
}

bool IsGenerated(Move move) {
  const ScoredMove* end = MoveGenerators[GenerateAll + SideToMove](BookMoveList, *CurrentPly);
  for (const ScoredMove* entry = BookMoveList; entry < end; ++entry)
    if (entry->move == move) return true;
  return false;
}

// A book may hold a move that leaves its own king attacked (play checks every
// book move before making it), but the next move must not then take that king:
// a board without a king is no position at all.
bool TakesKing(Move move) {
  const Piece target = Board[MoveTo(move)];
  return target == WhiteKing || target == BlackKing;
}

// The header: optional white space, a decimal number, the rest of the line.
// A missing number, a sign without digits, or one too large for an int gives -1.
long ReadBookHeader(std::FILE* file) {
  int c;
  do c = std::fgetc(file);
  while (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f');
  const bool negative = c == '-';
  if (c == '-' || c == '+') c = std::fgetc(file);
  if (c < '0' || c > '9') return -1;
  long count = 0;
  for (; c >= '0' && c <= '9'; c = std::fgetc(file)) {
    count = count * 10 + (c - '0');
    if (count > INT_MAX) return -1;
  }
  for (int skipped = 0; c != '\n' && c != EOF && skipped < HeaderSkipLimit; ++skipped) c = std::fgetc(file);
  return negative ? -count : count;
}

// Each load draws its own line, also when a match tool starts several games
// within one second.
long DrawLine(long count) {
  static std::mt19937_64 generator(std::random_device{}() ^
                                   static_cast<std::uint64_t>(
                                       std::chrono::steady_clock::now().time_since_epoch().count()));
  return std::uniform_int_distribution<long>(1, count)(generator);
}

enum class RecordRead { Complete, EndOfFile, Malformed };

RecordRead ReadRecord(std::FILE* file, Move* moves, int& count) {
  const int length = std::fgetc(file);
  if (length == EOF) return RecordRead::EndOfFile;
  if (length < 1 || length > BookLineMaxMoves) return RecordRead::Malformed;
  unsigned char bytes[2 * BookLineMaxMoves];
  if (std::fread(bytes, 2, static_cast<std::size_t>(length), file) != static_cast<std::size_t>(length))
    return RecordRead::EndOfFile;
  for (int i = 0; i < length; ++i) moves[i] = static_cast<Move>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  count = length;
  return RecordRead::Complete;
}

// Stores every record but the drawn one and keeps that aside; false when a
// record is malformed or a line does not fit its positions.
bool StoreRecords(std::FILE* file, long drawn, long total, long& counted, int& drawnLength) {
  Move moves[BookLineMaxMoves];
  int length = 0;
  RecordRead read;
  while ((read = ReadRecord(file, moves, length)) == RecordRead::Complete) {
    // Records are numbered by the count still outstanding: the first is total.
    if (total - counted == drawn) {
      for (int i = 0; i < length; ++i) DrawnLine[i] = moves[i];
      drawnLength = length;
    } else if (!StoreBookLine(moves, length)) {
      return false;
    }
    ++counted;
  }
  return read == RecordRead::EndOfFile;
}

bool LoadOpenBook(std::FILE* file) {
  const long total = ReadBookHeader(file);
  if (total < 1) return false;
  const long drawn = DrawLine(total);
  long counted = 0;
  int drawnLength = 0;
  if (!StoreRecords(file, drawn, total, counted, drawnLength)) return false;
  // The drawn line goes in last, so it owns every position on its path.
  if (drawnLength == 0 || !StoreBookLine(DrawnLine, drawnLength)) return false;
  return counted == total;
}

}  // namespace

bool AtStartingPosition() {
  return HashKey == StartPositionKey() && SideToMove == White && EpSquare == 0 &&
         Castling == (CastleRightWhiteShort | CastleRightWhiteLong | CastleRightBlackShort |
                      CastleRightBlackLong);
}

bool StoreBookLine(const Move* moves, int count) {
  if (count < 1 || count > BookLineMaxMoves || CurrentPly + count >= SearchStack + SearchStackSize) return false;
  int made = 0;
  bool fits = true;
  for (; made < count; ++made) {
    if (!IsGenerated(moves[made]) || TakesKing(moves[made])) {
      fits = false;
      break;
    }
    SaveSnapshot(CurrentPly);
    MakeMove(moves[made], CurrentPly);
    ++CurrentPly;
  }
  // Back along the line, writing each position's entry on the way: the
  // deepest position first, the starting position last.
  while (made > 0) {
    --made;
    --CurrentPly;
    UnmakeMove(moves[made], CurrentPly);
    if (fits) StoreBookEntry(moves[made]);
  }
  return fits;
}

bool LoadBook(const char* fileName) {
  if (HashKey != StartPositionKey()) return false;
  std::FILE* file = std::fopen(fileName, "rb");
  if (!file) return false;
  const std::uint16_t savedGeneration = HashGeneration;
  HashGeneration = 0;
  const bool loaded = LoadOpenBook(file);
  HashGeneration = savedGeneration;
  std::fclose(file);
  return loaded;
}
