// Setting up the position from FEN/EPD text, and writing it back.
#pragma once

#include "board/types.h"

// Rebuilds the whole Position from text; false when the text is refused.
bool SetPosition(const char* text, bool loadBook);
// True after a successful setup, false after a refused one: nothing may be
// searched or played on an inconsistent position.
extern bool PositionValid;
// The side that has just moved may not stand in check, nor may the kings
// touch: neither can arise in a game, and a search would capture a king.
bool KingsSafeForSideToMove();
void WriteFen(char* buffer);
void PrintBoard(const Piece* board);

// The move text of the first "bm"/"am" EPD operation of the last setup (at most
// 9 characters) and whether that operation counted.
extern char EpdMoveText[10];
extern bool EpdMoveCounts;
