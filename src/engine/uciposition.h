// UCI's "position" and "ucinewgame": the game the interface sends, set up on
// the engine's board and its game moves.
#pragma once

// "position startpos|fen <FEN> [moves ...]". A refused FEN keeps the previous
// position; an illegal move ends the moves read at the last legal one.
void UciPosition(char* arguments);
// The next "position" starts a new game: a fresh table and the book.
void UciNewGame();
// A search needs a position: the start position when none was given.
void EnsureUciPosition();
