// "game2pos": every position of every game of a GAME file as one line of a
// tab-separated table: ply number, the game's result code, the position in
// the four FEN fields, the move played there, and the position's hash key in
// signed decimal. The position after a game's last move is not written.
#pragma once

#include <ostream>

#include "gamefiles/gamerecord.h"

// False when a file cannot be opened or a damaged record stopped the
// conversion; the games before it stay written.
bool ConvertGameToPositions(const char* gameName, const char* dbName);
// The lines of at most count plies (count <= 0 or >= 1024: every ply); the
// board is back where it was afterwards. Throws "WRONG MOVE" for a move the
// position cannot take, which only a damaged file holds.
void WritePositions(GameRecord& record, std::ostream& output, int count);
void WritePositionLine(GameRecord& record, std::ostream& output, int ply);
