// The games of a GAME file as the converters that write them out read them:
// each record is replayed on the board first, every move tested the way the
// PGN reader tested it before the game was stored. A GAME file written by
// pgn2game holds only such games, so a record that fails the test is damaged;
// it is reported and passed over, and the records after it are still read,
// since its header framed it. A damaged header cannot be passed over: ReadGame
// throws, and the conversion ends there.
#pragma once

#include <istream>

#include "gamefiles/gamerecord.h"

struct ConversionCounts {
  int converted = 0;  // counted by the caller, once it has written the game
  int skipped = 0;
};

// True when the record has moves and each one is legal in turn from the
// position on the board (the starting position); the board is given back.
bool StoredGameIsLegal(const GameRecord& record);
// The next record whose moves are legal; false at the end of the input. Every
// record passed over adds to counts.skipped and is reported with its number in
// the file and the file's name, as pgn2game reports a game it skips.
bool ReadCheckedGame(GameRecord& record, std::istream& input, const char* gameName, ConversionCounts& counts);
