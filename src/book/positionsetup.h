// Setting up a position for play: the board from its FEN text, the search's
// memory cleared, and at the starting position the opening book.
#pragma once

// What a setup found wrong, for the caller to tell the interface.
enum class SetupProblem {
  None,
  PositionRefused,  // the text is no position, or its kings stand illegally
  BookUnreadable,   // the position stands, without a book
  EpdMoveUnknown,   // the position stands; its "bm"/"am" move is none of its moves
};

// Rebuilds the whole Position from text, clears the transposition table, the
// killers, history scores and pawn cache, and, when loadBook is set and the
// text is the starting position, loads "Velkor.book". True when the position
// was accepted and its EPD move, if any, is a move of it.
bool SetPosition(const char* text, bool loadBook, SetupProblem& problem);
inline bool SetPosition(const char* text, bool loadBook) {
  SetupProblem problem;
  return SetPosition(text, loadBook, problem);
}
