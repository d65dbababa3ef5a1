// Book files for tests: lines given in coordinate notation become the move
// words the generator produces, written in the book format (a header line with
// the count, then per line a length byte and little-endian move words).
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/makemove.h"
#include "board/notation.h"
#include "board/position.h"
#include "board/tables.h"
#include "book/positionsetup.h"
#include "eval/inittables.h"
#include "movegen/generators.h"
#include "search/searchstack.h"

namespace booktest {

inline constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

inline void EnsureTables() {
  static bool done = false;
  if (!done) InitTables();
  done = true;
}

// The generated move whose coordinate text is text, or 0.
inline Move GeneratedMove(const std::string& text) {
  static ScoredMove list[2048];
  ScoredMove* end = MoveGenerators[GenerateAll + SideToMove](list, *CurrentPly);
  for (ScoredMove* entry = list; entry < end; ++entry) {
    char buffer[8];
    MoveToText(buffer, entry->move);
    if (text == buffer) return entry->move;
  }
  return 0;
}

// The move words of a line such as "e2e4 e7e5 g1f3", played from the
// starting position (set up without the book, and left set up).
inline std::vector<Move> Line(const std::string& coordinates) {
  EnsureTables();
  SetPosition(StartFen, false);
  std::vector<Move> moves;
  std::istringstream words(coordinates);
  for (std::string word; words >> word;) {
    const Move move = GeneratedMove(word);
    if (move == 0) break;
    SaveSnapshot(CurrentPly);
    MakeMove(move, CurrentPly);
    ++CurrentPly;
    moves.push_back(move);
  }
  for (auto m = moves.rbegin(); m != moves.rend(); ++m) {
    --CurrentPly;
    UnmakeMove(*m, CurrentPly);
  }
  return moves;
}

inline std::string Record(const std::vector<Move>& moves) {
  std::string bytes(1, static_cast<char>(moves.size()));
  for (Move m : moves) {
    bytes += static_cast<char>(m & 0xFF);
    bytes += static_cast<char>(m >> 8);
  }
  return bytes;
}

inline std::string Book(const std::vector<std::string>& lines) {
  std::string bytes = std::to_string(lines.size()) + "\n";
  for (const std::string& line : lines) bytes += Record(Line(line));
  return bytes;
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace booktest
