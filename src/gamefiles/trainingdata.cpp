/*
 * Packs the current position into a fixed-size record and turns a record back into FEN text and
 * numbers. Packing writes the occupancy in the file's square order, then the pieces in the order
 * of its bits; unpacking walks the bits the same way, as nothing else ties a piece to its square.
 * The result is put in by a separate call.
 */
#include "gamefiles/trainingdata.h"

#include <cstring>

#include "board/threadstate.h"
#include "board/types.h"

namespace {

// Board squares run a8 = 0 ... h1 = 63; the file's run a1 = 0 ... h8 = 63.
constexpr int FileSquare(int boardSquare) { return boardSquare ^ 56; }

// Piece codes are 1 (white pawn) ... 12 (black king), white odd.
int Nibble(Piece piece) { return (piece - 1) / 2 + ((piece & 1) ? 0 : 8); }

void PutLittleEndian(std::uint8_t* out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t GetLittleEndian(const std::uint8_t* in, int bytes) {
  std::uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= std::uint64_t(in[i]) << (8 * i);
  return value;
}

// Indexed by nibble, 13 being the black king; UnpackRecord rejects the codes of the question marks
// before looking here.
const char FenLetters[] = "PNBRQK??pnbrqk??";

}  // namespace

TrainingRecord PackPosition(int scoreForSideToMove, int gamePly) {
  TrainingRecord record{};
  std::uint64_t occupancy = 0;
  Piece byFileSquare[64] = {};
  for (int sq = 0; sq < 64; ++sq) {
    if (Board[sq] == Empty) continue;
    occupancy |= std::uint64_t(1) << FileSquare(sq);
    byFileSquare[FileSquare(sq)] = Board[sq];
  }
  PutLittleEndian(record.bytes, occupancy, 8);
  int index = 0;
  // A second pass, because Board starts at a8 but the nibbles start at a1; the bound of 32 keeps
  // them inside bytes 8-23.
  for (int sq = 0; sq < 64 && index < 32; ++sq) {
    if (byFileSquare[sq] == Empty) continue;
    // Index 5 lands in the high half of byte 10; the OR relies on the record starting zeroed.
    record.bytes[8 + index / 2] |= static_cast<std::uint8_t>(Nibble(byFileSquare[sq]) << (4 * (index & 1)));
    ++index;
  }
  const int white = SideToMove == White ? scoreForSideToMove : -scoreForSideToMove;
  PutLittleEndian(record.bytes + 24, static_cast<std::uint16_t>(static_cast<std::int16_t>(white)), 2);
  // Stands until SetRecordResult overwrites it.
  record.bytes[26] = GameDrawn;
  record.bytes[27] = SideToMove == White ? 0 : 1;
  const int clock = HistoryTop->halfmoveClock;
  record.bytes[28] = static_cast<std::uint8_t>(clock > 255 ? 255 : clock);
  PutLittleEndian(record.bytes + 30, static_cast<std::uint16_t>(gamePly), 2);
  return record;
}

void SetRecordResult(TrainingRecord& record, TrainingResult result) { record.bytes[26] = result; }

bool UnpackRecord(const TrainingRecord& record, TrainingPosition& position) {
  const std::uint64_t occupancy = GetLittleEndian(record.bytes, 8);
  // More than 32 pieces would read past byte 23. Every rejection comes before position is written,
  // so false leaves it unchanged.
  if (__builtin_popcountll(occupancy) > 32 || record.bytes[26] > WhiteWon || record.bytes[27] > 1) return false;
  char squares[64];
  std::memset(squares, 0, sizeof squares);
  int index = 0;
  for (int sq = 0; sq < 64; ++sq) {
    if (!(occupancy >> sq & 1)) continue;
    const int nibble = (record.bytes[8 + index / 2] >> (4 * (index & 1))) & 15;
    if ((nibble & 7) > 5) return false;
    squares[sq] = FenLetters[nibble];
    ++index;
  }
  char* out = position.fen;
  for (int rank = 7; rank >= 0; --rank) {
    int empty = 0;
    for (int file = 0; file < 8; ++file) {
      const char letter = squares[rank * 8 + file];
      if (letter == 0) {
        ++empty;
        continue;
      }
      if (empty) *out++ = static_cast<char>('0' + empty);
      empty = 0;
      *out++ = letter;
    }
    if (empty) *out++ = static_cast<char>('0' + empty);
    if (rank) *out++ = '/';
  }
  position.sideToMove = record.bytes[27];
  position.gamePly = static_cast<int>(GetLittleEndian(record.bytes + 30, 2));
  // The board takes at most 71 characters and this tail 16, so 96 bytes are enough. Plies 0 and 1
  // give move 1, ply 2 gives move 2.
  std::snprintf(out, position.fen + sizeof position.fen - out, " %c - - %d %d", position.sideToMove ? 'b' : 'w',
                record.bytes[28], position.gamePly / 2 + 1);
  // The cast restores the sign: 65486 becomes -50.
  position.whiteScore = static_cast<std::int16_t>(GetLittleEndian(record.bytes + 24, 2));
  position.result = static_cast<TrainingResult>(record.bytes[26]);
  return true;
}

bool ReadTrainingRecord(std::FILE* file, TrainingRecord& record) {
  return std::fread(record.bytes, 1, TrainingRecordBytes, file) == TrainingRecordBytes;
}
