// Helpers for the evaluation tests: setting up positions from FEN and turning
// a position into its colour-swapped twin.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "board/fen.h"
#include "board/position.h"
#include "board/tables.h"
#include "book/positionsetup.h"
#include "eval/evaluate.h"
#include "eval/inittables.h"

namespace evaltest {

inline void LoadFen(const std::string& fen) {
  static bool tablesReady = false;
  if (!tablesReady) {
    InitTables();
    tablesReady = true;
  }
  ASSERT_TRUE(SetPosition(fen.c_str(), false)) << fen;
}

inline int Sq(const char* name) { return (name[0] - 'a') + 8 * ('8' - name[1]); }

// The 64 squares of a FEN's placement field, a8 first, '.' for empty.
inline std::string ExpandBoard(const std::string& placement) {
  std::string squares;
  for (char c : placement) {
    if (c == '/') continue;
    if (std::isdigit(static_cast<unsigned char>(c)))
      squares.append(static_cast<std::size_t>(c - '0'), '.');
    else
      squares.push_back(c);
  }
  return squares;
}

inline std::string PackBoard(const std::string& squares) {
  std::string placement;
  for (int row = 0; row < 8; ++row) {
    int empty = 0;
    for (int file = 0; file < 8; ++file) {
      const char c = squares[8 * row + file];
      if (c == '.') {
        ++empty;
        continue;
      }
      if (empty) placement += static_cast<char>('0' + empty);
      empty = 0;
      placement += c;
    }
    if (empty) placement += static_cast<char>('0' + empty);
    if (row < 7) placement += '/';
  }
  return placement;
}

inline char SwapColour(char c) {
  return std::isupper(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c))
                                                      : static_cast<char>(std::toupper(c));
}

// The same position with the colours exchanged, the board turned upside down
// (vertical == true: ranks flipped, files kept) or through 180 degrees, and
// the other side to move. Only for FENs without castling or en-passant fields.
inline std::string ColourSwappedFen(const std::string& fen, bool vertical) {
  const std::size_t space = fen.find(' ');
  const std::string squares = ExpandBoard(fen.substr(0, space));
  std::string swapped(64, '.');
  for (int sq = 0; sq < 64; ++sq) {
    const int target = vertical ? (sq ^ 56) : 63 - sq;
    swapped[target] = squares[sq] == '.' ? '.' : SwapColour(squares[sq]);
  }
  const char side = fen[space + 1] == 'w' ? 'b' : 'w';
  return PackBoard(swapped) + ' ' + side + " - -";
}

}  // namespace evaltest
