// The GAME file a conversion appends to. Its records are indexed by a hash
// once, at the first duplicate test, so that each further test is one lookup
// instead of a scan of the whole file; the index grows with every game
// appended. The same scan finds where the last complete record ends: a record
// cut short by a crash or a full disk is cut off before anything is appended,
// so the new records start where a reader expects a record to start.
#pragma once

#include <fstream>
#include <string>
#include <unordered_map>

#include "gamefiles/gamerecord.h"

struct GameOutput {
  std::fstream file;
  std::string name;
  bool indexed = false;
  std::streamoff end = 0;  // where the next record goes
  std::unordered_multimap<std::uint64_t, std::streamoff> offsets;
};

// Opens for reading and appending, creating the file when it is missing.
bool OpenGameOutput(GameOutput& output, const char* name);
// True when the file already holds an equal record, within this run as well
// as from earlier ones. Throws "WRONG RESULT" when the file holds a damaged
// record, as a scan of the file would.
bool IndexedGameExists(const GameRecord& record, GameOutput& output);
void AppendGame(const GameRecord& record, GameOutput& output);
std::uint64_t GameHash(const GameRecord& record);
