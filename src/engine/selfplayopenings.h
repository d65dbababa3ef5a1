// Opening lines for self-play: the lines of an opening book ("Velkor.book")
// or the games of a PGN file (such as the ECO classification), each a list
// of moves from the standard starting position.
#pragma once

#include <vector>

#include "board/types.h"

using OpeningLine = std::vector<Move>;

// Adds the lines of the file, read as a book when its name ends in ".book"
// and as PGN otherwise; false, with a message on stderr, when it cannot be
// read or holds no line.
bool LoadOpeningLines(const char* fileName, std::vector<OpeningLine>& lines);
