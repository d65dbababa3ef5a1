// The conversions of PGN files into a GAME file: "pgn2game" for one file,
// "pgnlist2game" for every file a list names. Both append, and never store a
// game the GAME file already holds, so several PGN files can be gathered into
// one file and a conversion can be repeated without creating duplicates.
#pragma once

// Converts one PGN file, adding the games written to total. False when a file
// cannot be opened. A message thrown while reading is reported, and then
// thrown on to the caller: it ends the whole command.
bool ConvertPgnFile(const char* pgnName, const char* gameName, int& total);
// False when the list or one of its files cannot be opened; a thrown message
// passes through, as from ConvertPgnFile.
bool ConvertPgnList(const char* listName, const char* gameName);
