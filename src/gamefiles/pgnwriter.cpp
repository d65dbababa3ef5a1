/*
 * Turns a file of stored games into PGN text added at the end of the output file. A loop pulls one
 * checked game at a time into a shared record, writes its result tag and move line, then counts
 * it. Each game is flushed as it is finished, so a message thrown later does not lose it. The
 * shared record allows one conversion at a time.
 */
#include "gamefiles/pgnwriter.h"

#include <cstdio>
#include <cstring>
#include <fstream>

#include "board/log.h"
#include "board/notation.h"
#include "book/positionsetup.h"
#include "gamefiles/checkedgames.h"

namespace {

GameRecord WriterRecord;

// Longest move line: 512 move numbers of up to "512. ", 1023 moves of up to
// five letters and a blank, and the result.
constexpr int MoveLineSize = 512 * 5 + 1023 * 6 + 16;

// Copies without the terminating zero and returns the new end, so the finished line has to be
// written by length.
char* Append(char* out, const char* text) {
  const std::size_t length = std::strlen(text);
  std::memcpy(out, text, length);
  return out + length;
}

}  // namespace

void WriteResultTag(const char* resultText, std::ostream& output) {
  output << "[Result \"" << resultText << "\"]\n";
  output.flush();
}

void WritePgnGame(GameRecord& record, std::ostream& output) {
  WriteResultTag(record.resultText, output);
  char line[MoveLineSize];
  char* out = line;
  for (int i = 1; i <= PlyCount(record); ++i) {
    // Odd plies are the first of a pair: ply 1 gives "1. ", ply 3 gives "2. ", ply 4 gets no
    // number.
    if (i % 2 == 1) out += std::sprintf(out, "%d. ", (i + 1) / 2);
    MoveToText(record.text, record.moves[i]);
    // Copied at once, because the next ply overwrites record.text.
    out = Append(out, record.text);
    *out++ = ' ';
  }
  out = Append(out, record.resultText);
  *out++ = '\n';
  output.write(line, out - line);
  output.flush();
}

bool ConvertGameToPgn(const char* gameName, const char* pgnName) {
  std::ifstream input(gameName, std::ios::binary);
  if (!input) {
    PrintLine("Cannot open GAME input file: '%s'\n", gameName);
    return false;
  }
  std::ofstream output(pgnName, std::ios::app);
  if (!output) {
    PrintLine("Cannot create PGN output file: '%s'\n", pgnName);
    return false;
  }
  // Writing the moves needs no board, but checking them does.
  SetPosition(StartPositionText, false);
  ConversionCounts counts;
  try {
    while (ReadCheckedGame(WriterRecord, input, gameName, counts)) {
      WritePgnGame(WriterRecord, output);
      ++counts.converted;
    }
  } catch (const char* message) {
    PrintLine("ERROR: %s\n", message);
    PrintLine("converted: %d games.\n", counts.converted);
    return false;
  }
  PrintLine("OK\n");
  PrintLine("converted: %d games.\n", counts.converted);
  return true;
}
