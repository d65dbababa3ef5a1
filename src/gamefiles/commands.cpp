/*
 * Dispatches the game-file commands by their name. The shell's entry checks the argument count,
 * then either builds a book or passes through the same conversion wrapper that can be called
 * directly. That wrapper turns what a converter throws into a plain false, which becomes exit
 * status 1, while wrong arguments give 2.
 */
#include "gamefiles/commands.h"

#include <cstdlib>
#include <cstring>
#include <exception>

#include "board/log.h"
#include "board/tables.h"
#include "eval/inittables.h"
#include "gamefiles/makebook.h"
#include "gamefiles/pgnconvert.h"
#include "gamefiles/pgnwriter.h"
#include "gamefiles/positiondb.h"

namespace {

const char* const ConversionNames[4] = {"pgn2game", "pgnlist2game", "game2pgn", "game2pos"};

bool Convert(const char* command, const char* firstName, const char* secondName) {
  if (std::strcmp(command, "pgn2game") == 0) {
    // The running total only matters when several files are gathered, so a single file's total is
    // dropped here.
    int total = 0;
    return ConvertPgnFile(firstName, secondName, total);
  }
  if (std::strcmp(command, "pgnlist2game") == 0) return ConvertPgnList(firstName, secondName);
  if (std::strcmp(command, "game2pgn") == 0) return ConvertGameToPgn(firstName, secondName);
  if (std::strcmp(command, "game2pos") == 0) return ConvertGameToPositions(firstName, secondName);
  return false;
}

int MakeBookCommand(int argc, char** argv) {
  int plies = MakeBookDefaultPlies;
  if (argc == 5) {
    char* end = nullptr;
    const long value = std::strtol(argv[4], &end, 10);
    // "12x" stops at the x and is refused by the first test; text without digits gives 0 and an
    // overflow the largest long, both outside the range.
    if (*end != '\0' || value < 1 || value > 64) {
      PrintLine("makebook: plies must be a number from 1 to 64\n");
      return 2;
    }
    plies = static_cast<int>(value);
  }
  return MakeBook(argv[2], argv[3], plies);
}

}  // namespace

bool RunConversion(const char* command, const char* firstName, const char* secondName) {
  try {
    return Convert(command, firstName, secondName);
  } catch (const char*) {
    // Caught ahead of std::exception because the converters throw plain string literals, which
    // that handler would not match.
    return false;  // reported where it was caught first
  } catch (const std::exception& error) {
    PrintLine("ERROR: %s\n", error.what());
    return false;
  }
}

bool IsGameFileCommand(const char* word) {
  for (const char* name : ConversionNames)
    if (std::strcmp(word, name) == 0) return true;
  return std::strcmp(word, "makebook") == 0;
}

int GameFileCommand(int argc, char** argv) {
  InitTables();
  const bool makeBook = std::strcmp(argv[1], "makebook") == 0;
  // Only makebook has an optional fifth word, the ply count.
  if (makeBook ? (argc != 4 && argc != 5) : argc != 4) {
    if (makeBook) PrintLine("usage: velkor makebook IN.pgn OUT.book [plies]\n");
    else PrintLine("usage: velkor %s INPUT OUTPUT\n", argv[1]);
    return 2;
  }
  if (makeBook) return MakeBookCommand(argc, argv);
  return RunConversion(argv[1], argv[2], argv[3]) ? 0 : 1;
}
