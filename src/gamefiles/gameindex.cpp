/*
 * Keeps a GAME output file and its in-memory index in step. The first duplicate test or append
 * scans the file, recording each record's hash and offset and cutting off a partial tail. Later
 * tests read back only records with a matching hash, and each append adds its own entry, so games
 * written in this run are found too.
 */
#include "gamefiles/gameindex.h"

#include <filesystem>

#include "board/log.h"

namespace {

// Overwritten by every read here, so a record passed in for comparison must be a different object.
GameRecord ScratchRecord;

std::streamoff RecordBytes(const GameRecord& record) { return 2 * static_cast<std::streamoff>(PlyCount(record) + 1); }

// A tail that is not a whole record is what an interrupted append leaves.
void CutOffBrokenTail(GameOutput& output) {
  output.file.clear();
  output.file.seekg(0, std::ios::end);
  const std::streamoff size = output.file.tellg();
  // With whole records ending at byte 82 and a size of 90, the last 8 bytes go; equal sizes need
  // no repair.
  if (size <= output.end) return;
  PrintLine("Warning: GAME file '%s' ends in an incomplete record; it is cut off\n", output.name.c_str());
  // The stream is closed while the file is shortened by name, then reopened in the same modes for
  // the reads and appends to come.
  output.file.close();
  std::error_code error;
  std::filesystem::resize_file(output.name, static_cast<std::uintmax_t>(output.end), error);
  output.file.open(output.name, std::ios::in | std::ios::out | std::ios::binary | std::ios::app);
  if (error || !output.file) throw "Cannot repair GAME output file";
}

void BuildIndex(GameOutput& output) {
  output.file.clear();
  output.file.seekg(0);
  output.end = 0;
  while (ReadGame(ScratchRecord, output.file)) {
    output.offsets.emplace(GameHash(ScratchRecord), output.end);
    // Advanced only after a complete record, so at the loop's end it marks where the last whole
    // one stops.
    output.end += RecordBytes(ScratchRecord);
  }
  CutOffBrokenTail(output);
  output.indexed = true;
}

}  // namespace

std::uint64_t GameHash(const GameRecord& record) {
  // FNV-1a over the stored words.
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  // Starts at word 0, the header, so the same moves with another result hash as a different game.
  for (int i = 0; i <= PlyCount(record); ++i) {
    hash ^= record.moves[i];
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

bool OpenGameOutput(GameOutput& output, const char* name) {
  output.name = name;
  output.file.open(name, std::ios::in | std::ios::out | std::ios::binary | std::ios::app);
  return static_cast<bool>(output.file);
}

bool IndexedGameExists(const GameRecord& record, GameOutput& output) {
  if (!output.indexed) BuildIndex(output);
  const auto candidates = output.offsets.equal_range(GameHash(record));
  for (auto it = candidates.first; it != candidates.second; ++it) {
    // Equal hashes are compared word by word, so that a collision never
    // drops a game.
    output.file.clear();
    output.file.seekg(it->second);
    if (ReadGame(ScratchRecord, output.file) && SameGame(ScratchRecord, record)) return true;
  }
  return false;
}

void AppendGame(const GameRecord& record, GameOutput& output) {
  if (!output.indexed) BuildIndex(output);
  // A preceding duplicate test may have left the stream at its end with flags set, which would
  // make the write fail.
  output.file.clear();
  output.file.seekp(0, std::ios::end);
  WriteGame(record, output.file);
  // The old end is the new record's offset, so it must be stored before the end moves on.
  output.offsets.emplace(GameHash(record), output.end);
  output.end += RecordBytes(record);
}
