// Reading games from PGN text into game records: the result from the tag
// section, the moves from the movetext, each one checked against the moves the
// generators produce and played on the board. Every game starts from the
// position the caller set up (the standard starting position), and the board
// is back there on every return and every thrown error. The tag lines and the
// tokens read are echoed to the log, so that a failed conversion can be traced.
#pragma once

#include <cstdint>
#include <istream>

#include "gamefiles/gamerecord.h"

// False when the input ended (no further game).
bool ReadPgnTags(GameRecord& record, std::istream& input);
// The result bits of the header for a game with moves and a decisive or drawn
// result; 0 when there is nothing to store: end of input, no moves, an
// unfinished game ("*"), a game of more plies than a record holds (its first
// plies are kept, as those of an unfinished game), or a token the SAN reader
// does not understand. Throws the reader's messages ("MOVE NOT LEGAL 1",
// "Result Error 2", ...).
std::uint16_t ReadPgnGame(GameRecord& record, std::istream& input);
// One token into record.text, read as SAN.
Move ReadSanToken(GameRecord& record, std::istream& input);
// Skips what is left of a game given up part-way, up to the next tag section
// (a '[' at the start of a line) or the end of the input.
void SkipRestOfGame(std::istream& input);
