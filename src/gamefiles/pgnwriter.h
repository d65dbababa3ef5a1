// "game2pgn": a GAME file back as PGN text in its simplest form, a "Result"
// tag and one line of numbered moves per game, the moves in coordinate
// notation (e2e4, e7e8q, e1g1), so that no board is needed to write them.
#pragma once

#include <ostream>

#include "gamefiles/gamerecord.h"

// False when a file cannot be opened or a damaged record stopped the
// conversion; the games before it stay written.
bool ConvertGameToPgn(const char* gameName, const char* pgnName);
void WritePgnGame(GameRecord& record, std::ostream& output);
void WriteResultTag(const char* resultText, std::ostream& output);
