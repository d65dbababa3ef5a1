#include "engine/selfplayopenings.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "book/positionsetup.h"
#include "gamefiles/gamerecord.h"
#include "gamefiles/pgnreader.h"

namespace {

GameRecord OpeningRecord;

bool EndsWith(const char* text, const char* tail) {
  const std::size_t n = std::strlen(text), m = std::strlen(tail);
  return n >= m && std::strcmp(text + n - m, tail) == 0;
}

// The book file: its line count on a text line, then each line as a byte of
// its length and its moves as little-endian words.
int ReadBookLines(std::ifstream& input, std::vector<OpeningLine>& lines) {
  std::string count;
  std::getline(input, count);
  int added = 0;
  for (int length = input.get(); length != EOF; length = input.get()) {
    OpeningLine line(length);
    for (Move& move : line) {
      const int low = input.get(), high = input.get();
      if (high == EOF) return added;
      move = static_cast<Move>(low | high << 8);
    }
    lines.push_back(line);
    ++added;
  }
  return added;
}

// Games whose moves the reader refuses are skipped; unfinished games ("*"),
// the rule in opening files, keep the moves read.
int ReadPgnLines(std::ifstream& input, std::vector<OpeningLine>& lines) {
  SetPosition(StartPositionText, false);
  int added = 0;
  for (input >> std::ws, input.peek(); input.good(); input >> std::ws, input.peek()) {
    try {
      ReadPgnGame(OpeningRecord, input);
    } catch (const char*) {
      SkipRestOfGame(input);
      continue;
    }
    const int plies = PlyCount(OpeningRecord);
    if (plies == 0) continue;
    lines.emplace_back(OpeningRecord.moves + 1, OpeningRecord.moves + 1 + plies);
    ++added;
  }
  return added;
}

}  // namespace

bool LoadOpeningLines(const char* fileName, std::vector<OpeningLine>& lines) {
  std::ifstream input(fileName, std::ios::binary);
  if (!input) {
    std::fprintf(stderr, "datagen: cannot open opening file '%s'\n", fileName);
    return false;
  }
  const int added = EndsWith(fileName, ".book") ? ReadBookLines(input, lines) : ReadPgnLines(input, lines);
  if (added == 0) std::fprintf(stderr, "datagen: no opening line in '%s'\n", fileName);
  return added > 0;
}
