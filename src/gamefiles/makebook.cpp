/*
 * Turns the games of a PGN file into book lines and writes them as a count followed by
 * length-prefixed move words. Each game is read into one shared record, cut to the wanted plies,
 * replayed under the loader's rules and kept if its line is new. A game that cannot be used is
 * counted and reported, and reading goes on with the next.
 */
#include "gamefiles/makebook.h"

#include <cstdio>
#include <fstream>
#include <set>
#include <vector>

#include "board/fen.h"
#include "board/log.h"
#include "book/book.h"
#include "book/positionsetup.h"
#include "gamefiles/pgnreader.h"
#include "gamefiles/replay.h"

namespace {

using BookLine = std::vector<Move>;

GameRecord BookRecord;

struct BookLines {
  std::vector<BookLine> lines;  // in the order of the games
  // Used for the duplicate test alone, since a set would lose the order of the games.
  std::set<BookLine> seen;
  int games = 0;
  int skipped = 0;
  int duplicates = 0;
};

void SkipGame(BookLines& book, const char* reason) {
  ++book.skipped;
  PrintLine("Skipped game %d: %s\n", book.games, reason);
}

// The book loader accepts only the words the all-moves generator produces, in
// positions where the mover's king is safe: the line is played once more that
// way. The reader has checked the moves already, against the evasion
// generator in check, so this refuses nothing a sound reader passed.
bool LoaderAccepts(const BookLine& line) {
  BeginReplay();
  bool accepted = true;
  for (std::size_t i = 0; i < line.size() && accepted; ++i) {
    // The order matters: a move is played only once it is known to be generated, and the king test
    // looks at the position after it.
    accepted = IsGeneratedMove(line[i], true) && ReplayMove(line[i]) && !ReplayedMoveExposesKing(line[i]);
  }
  // Reached after a refusal as well, because the loop ends instead of returning, so the replay is
  // always closed.
  EndReplay(BookRecord.moves);
  return accepted;
}

void AddGame(BookLines& book, int plies) {
  const int count = PlyCount(BookRecord) < plies ? PlyCount(BookRecord) : plies;
  // Word 0 is the header, so a 40-ply game cut to 16 plies copies moves[1] to moves[16].
  BookLine line(BookRecord.moves + 1, BookRecord.moves + 1 + count);
  if (!LoaderAccepts(line)) return SkipGame(book, "a move the book loader would refuse");
  if (!book.seen.insert(line).second) {
    ++book.duplicates;
    return;
  }
  book.lines.push_back(line);
}

void ReadOneGame(BookLines& book, std::istream& input, int plies) {
  ++book.games;
  // Cleared so that text found after the read belongs to this game and not to the one before.
  BookRecord.text[0] = '\0';
  try {
    ReadPgnGame(BookRecord, input);
  } catch (const char* message) {
    // A throw leaves the stream inside the game; the reader moves on by itself only when it gives
    // up at an unreadable token.
    SkipRestOfGame(input);
    return SkipGame(book, message);
  }
  // The ply count is tested, not the reader's return value, which is 0 for an unfinished game too;
  // such a game still yields a line.
  if (PlyCount(BookRecord) > 0) return AddGame(book, plies);
  if (BookRecord.text[0] == '\0') return SkipGame(book, "no moves");
  char reason[64];
  std::snprintf(reason, sizeof reason, "move \"%s\" not understood", BookRecord.text);
  SkipGame(book, reason);
}

bool WriteBook(const BookLines& book, const char* bookName) {
  std::ofstream output(bookName, std::ios::binary | std::ios::trunc);
  if (!output) return false;
  output << book.lines.size() << "\n";
  for (const BookLine& line : book.lines) {
    // The length takes one byte, which the command line's limit of 64 plies fits.
    output.put(static_cast<char>(line.size()));
    for (Move move : line) {
      // Low byte first: 0x1234 is written as 0x34, 0x12.
      output.put(static_cast<char>(move & 0xFF));
      output.put(static_cast<char>(move >> 8));
    }
  }
  // Closing flushes the buffer, so a write that fails only then still shows in the state returned.
  output.close();
  return static_cast<bool>(output);
}

}  // namespace

int MakeBook(const char* pgnName, const char* bookName, int plies) {
  std::ifstream input(pgnName);
  if (!input) {
    PrintLine("Cannot open PGN input file: '%s'\n", pgnName);
    return 1;
  }
  SetPosition(StartPositionText, false);
  BookLines book;
  // The peek after the white space sets the end flag when nothing is left, so no empty game is
  // counted at the end.
  for (input >> std::ws, input.peek(); input.good(); input >> std::ws, input.peek()) ReadOneGame(book, input, plies);
  if (book.lines.empty()) {
    PrintLine("No book line in '%s': no book written\n", pgnName);
    return 1;
  }
  if (!WriteBook(book, bookName)) {
    PrintLine("Cannot create book file: '%s'\n", bookName);
    return 1;
  }
  PrintLine("Book '%s': %zu lines of up to %d plies from %d games (%d duplicate lines dropped, %d games skipped)\n",
            bookName, book.lines.size(), plies, book.games, book.duplicates, book.skipped);
  return 0;
}
