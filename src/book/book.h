// The opening book "Velkor.book": lines of moves from the starting position,
// loaded into the transposition table as generation-0 entries at every new
// game, so that a book lookup during play is one table probe.
#pragma once

#include "board/types.h"

inline constexpr const char* BookFileName = "Velkor.book";
inline constexpr int BookLineMaxMoves = 64;

// Stores every line of the file, the one drawn at random last. False when the
// position is not the starting one, the file cannot be read, or any line or
// the record count is wrong. Position, CurrentPly and History are as on entry.
bool LoadBook(const char* fileName);
// Plays the line from the current position and writes one book entry per
// move; false, with the position unchanged, when a move is not generated.
bool StoreBookLine(const Move* moves, int count);
// The standard starting position itself, White to move with every castling
// right: the only position a book line can start from.
bool AtStartingPosition();
