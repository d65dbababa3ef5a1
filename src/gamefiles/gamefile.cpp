/*
 * Reads, writes and compares single GAME records through the header word, whose low 14 bits give
 * the number of move words that follow. A read takes the header first, checks it, and only then
 * trusts its count for the moves.
 */
#include <cstring>

#include "gamefiles/gamerecord.h"

namespace {

GameRecord ScratchRecord;

bool ReadWords(std::istream& input, std::uint16_t* words, int count) {
  const std::streamsize bytes = 2 * static_cast<std::streamsize>(count);
  input.read(reinterpret_cast<char*>(words), bytes);
  return input.gcount() == bytes;
}

}  // namespace

void DecodeResult(GameRecord& record) {
  static const char* const Texts[4] = {"*", "0-1", "1-0", "1/2-1/2"};
  static const char Codes[4] = {'*', 'B', 'W', 'D'};
  // The top two bits index both tables: 0x8028, a 40-ply game, gives 2, so "1-0" and 'W'.
  const int result = record.header >> 14;
  std::strcpy(record.resultText, Texts[result]);
  record.resultCode = Codes[result];
}

bool ReadGame(GameRecord& record, std::istream& input) {
  if (!ReadWords(input, &record.header, 1)) return false;
  // A ply count beyond the record's room can only come from a damaged file;
  // reading it would run past the moves array.
  if ((record.header & ResultMask) == 0 || PlyCount(record) > GameMaxPlies) throw "WRONG RESULT";
  DecodeResult(record);
  return ReadWords(input, &record.moves[1], PlyCount(record));
}

void WriteGame(const GameRecord& record, std::ostream& output) {
  // The header shares its storage with moves[0], hence one word more than the plies: 40 plies make
  // 82 bytes.
  output.write(reinterpret_cast<const char*>(record.moves), 2 * static_cast<std::streamsize>(PlyCount(record) + 1));
}

bool SameGame(const GameRecord& a, const GameRecord& b) {
  // Equal headers also mean equal ply counts, so one length serves both records below.
  if (a.header != b.header) return false;
  return std::memcmp(&a.moves[1], &b.moves[1], 2 * static_cast<std::size_t>(PlyCount(a))) == 0;
}

bool GameExists(const GameRecord& record, std::istream& file) {
  // A stream that has failed reports no position, so the flags are cleared before tellg and again
  // before seeking back.
  file.clear();
  const std::streampos remembered = file.tellg();
  file.seekg(0);
  bool found = false;
  try {
    while (!found && ReadGame(ScratchRecord, file)) found = SameGame(ScratchRecord, record);
  } catch (...) {
    file.clear();
    file.seekg(remembered);
    throw;
  }
  file.clear();
  file.seekg(remembered);
  return found;
}
