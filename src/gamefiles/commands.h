// The game-file commands, as the command loop and the shell run them.
#pragma once

// "pgn2game", "pgnlist2game", "game2pgn" or "game2pos" with its two file
// names. False when a file could not be opened or an error stopped the
// conversion; either has been reported on standard output already.
bool RunConversion(const char* command, const char* firstName, const char* secondName);
// The same four, and "makebook", from the program's command line
// (velkor pgn2game IN.pgn OUT.game, ...).
bool IsGameFileCommand(const char* word);
// The exit status: 0 on success, 1 on failure, 2 for wrong arguments.
int GameFileCommand(int argc, char** argv);
