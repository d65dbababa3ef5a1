// "game2pos": every position of every game of a GAME file as one line of a
// tab-separated table: ply number, the game's result code, the position in
// the four FEN fields, the move played there, and the position's hash key in
// signed decimal. The position after a game's last move is not written.
#pragma once

#include <ostream>

#include "gamefiles/gamerecord.h"

// Every game is replayed on the board before it is written; one whose moves
// are not all legal is reported and skipped (checkedgames.h). False when a
// file cannot be opened or a damaged header stopped the conversion; the games
// before it stay written. The board is left at the starting position.
bool ConvertGameToPositions(const char* gameName, const char* dbName);
// The lines of at most count plies (count <= 0 or >= 1024: every ply); the
// board is back where it was afterwards. Throws "WRONG MOVE" for a move the
// position cannot take, which only a damaged file holds.
void WritePositions(GameRecord& record, std::ostream& output, int count);
void WritePositionLine(GameRecord& record, std::ostream& output, int ply);
