/*
 * Appends the games of PGN files to a GAME file, leaving out those it already holds. One file is
 * converted game by game: read, test against the index, append or count as skipped. A list runs
 * the same conversion for each line with a shared total. A thrown message ends the file's loop, is
 * reported with the counts so far and travels on, which stops a list as well.
 */
#include "gamefiles/pgnconvert.h"

#include <fstream>
#include <string>

#include "board/fen.h"
#include "board/log.h"
#include "book/positionsetup.h"
#include "gamefiles/gameindex.h"
#include "gamefiles/pgnreader.h"

namespace {

// The longest file name taken from a list line, in characters.
constexpr int ListLineLimit = 254;

GameRecord PgnRecord;

struct FileCounts {
  int converted = 0;
  int skipped = 0;
};

// White space is skipped after every game, so that the end of the input is
// seen before another game is started; also before the first, so that an
// empty file holds no game at all.
void SkipToNextGame(std::istream& input) {
  input >> std::ws;
  input.peek();
}

void ConvertGames(std::istream& input, GameOutput& output, const char* pgnName, FileCounts& counts, int& total) {
  SkipToNextGame(input);
  while (input.good()) {
    const std::uint16_t bits = ReadPgnGame(PgnRecord, input);
    // Zero bits mean a game without moves, with an unreadable token or unfinished; the index is
    // then not consulted. Duplicates take the same branch, so they count as skipped.
    if (bits != 0 && !IndexedGameExists(PgnRecord, output)) {
      AppendGame(PgnRecord, output);
      ++counts.converted;
      ++total;
    } else {
      ++counts.skipped;
      // Both counts together give the game's place in the file: 3 converted and the 2nd skipped
      // make it game 5.
      PrintLine("Warning: game %d (skipped) file: %s\n", counts.converted + counts.skipped, pgnName);
    }
    SkipToNextGame(input);
  }
}

}  // namespace

bool ConvertPgnFile(const char* pgnName, const char* gameName, int& total) {
  std::ifstream input(pgnName);
  if (!input) {
    PrintLine("Cannot open PGN input file: '%s'\n", pgnName);
    return false;
  }
  // Opened afresh for each PGN file, so its index is rebuilt from disk and includes what earlier
  // files of a list added.
  GameOutput output;
  if (!OpenGameOutput(output, gameName)) {
    PrintLine("Cannot create GAME output file: '%s'\n", gameName);
    return false;
  }
  // Needed once only, as each game is replayed from this position and the replay is ended even
  // when reading throws.
  SetPosition(StartPositionText, false);
  FileCounts counts;
  try {
    ConvertGames(input, output, pgnName, counts, total);
  } catch (const char* message) {
    // The output is closed before the message goes on, so the games appended up to here are handed
    // to the file.
    input.close();
    output.file.close();
    PrintLine("converted: %d games. (skipped: %d)\n", counts.converted, counts.skipped);
    PrintLine("ERROR: %s file: %s\n", message, pgnName);
    LogLine("converted: %d\tskipped: %d", counts.converted, counts.skipped);
    LogLine("ERROR: %s", message);
    throw;
  }
  PrintLine("converted: %d games. (skipped: %d)\n", counts.converted, counts.skipped);
  PrintLine("file: %s \t\tfinished\n", pgnName);
  LogLine("<<< OK:\t%s\t>>>", pgnName);
  return true;
}

bool ConvertPgnList(const char* listName, const char* gameName) {
  std::ifstream list(listName);
  if (!list) {
    PrintLine("Cannot open PGN input file: '%s'\n", listName);
    return false;
  }
  int total = 0;
  bool allOpened = true;
  std::string line;
  while (std::getline(list, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();  // a list written with DOS line ends
    // A longer line is cut rather than refused, and the cut name is what gets opened.
    if (line.size() > ListLineLimit) line.resize(ListLineLimit);
    // The conversion stands left of the && so that it runs even after an earlier file failed to
    // open; one failure still makes the final result false.
    allOpened = ConvertPgnFile(line.c_str(), gameName, total) && allOpened;
  }
  PrintLine("\nCONVERTED GAMES: %d\n", total);
  return allOpened;
}
