// The engine's own move in an xboard game: from the book, or searched on its
// clock while the front end listens to the interface, announced with the
// result of the game it ends, and followed by pondering.
#pragma once

#include <cstdint>

#include "search/searchlimits.h"

enum ThinkingEnd {
  ThinkingGoesOn,       // (internal) the word changed nothing for the search
  ThinkingTimeUp,       // the move is due, or the search ended by itself
  MoveNowAsked,         // "?": play the best move found so far
  ThinkingInterrupted,  // a word that stops the search came: no move is played
};
// While the engine thinks on its own move: reads and handles the interface's
// words until the move is due (the move's clock says when), the search ends,
// or a word ends the think.
using ThinkingListener = ThinkingEnd (*)();

// Plays the book's move, if the game is in the book.
bool PlayBookMove();
// Searches the engine's move within the limits, plays and announces it, and
// ponders on the expected reply when pondering is on.
void PlayEngineMove(const SearchLimits& limits, ThinkingListener listen);
