// Reading the Position from FEN/EPD text, and writing it back. Setting up a
// position for play (the search's memory, the book) builds on these.
#pragma once

#include "board/types.h"

// Rebuilds the pieces, side to move, castling rights, en-passant square, keys
// and occupancies from text, and reads its first "bm"/"am" EPD operation;
// false when the text is refused, with the Position left as far as it was
// rebuilt. Whether the kings stand legally is for the caller to check.
bool ReadFen(const char* text);
// The position just read begins the game: the History holds it alone and the
// game snapshot shows it.
void StartGameAtPosition();
// True after a successful setup, false after a refused one: nothing may be
// searched or played on an inconsistent position.
extern bool PositionValid;
void WriteFen(char* buffer);
void PrintBoard(const Piece* board);

// The move text of the first "bm"/"am" EPD operation of the last setup (at most
// 9 characters) and whether that operation counted.
extern char EpdMoveText[10];
extern bool EpdMoveCounts;
