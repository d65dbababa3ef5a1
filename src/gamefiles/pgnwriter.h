// "game2pgn": a GAME file back as PGN text in its simplest form, a "Result"
// tag and one line of numbered moves per game, the moves in coordinate
// notation (e2e4, e7e8q, e1g1), so that no board is needed to write them
// (only to check them first).
#pragma once

#include <ostream>

#include "gamefiles/gamerecord.h"

// Every game is replayed on the board before it is written; one whose moves
// are not all legal is reported and skipped (checkedgames.h). False when a
// file cannot be opened or a damaged header stopped the conversion; the games
// before it stay written. The board is left at the starting position.
bool ConvertGameToPgn(const char* gameName, const char* pgnName);
void WritePgnGame(GameRecord& record, std::ostream& output);
void WriteResultTag(const char* resultText, std::ostream& output);
