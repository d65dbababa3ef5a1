// Building an opening book file from the games of a PGN file: the first plies
// of every game, whatever its result, become one book line; equal lines are
// kept once.
#pragma once

inline constexpr int MakeBookDefaultPlies = 16;

// Writes the book and reports the lines written and every game skipped, with
// the reason. The exit status: 0 when a book of at least one line was
// written, 1 otherwise.
int MakeBook(const char* pgnName, const char* bookName, int plies);
