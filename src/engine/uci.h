// The UCI session: the engine, book, search and clock rules of the xboard
// session, driven by UCI's commands.
#pragma once

// Runs from the "uci" that opened the session until "quit" or the end of input.
void UciSession();

// The option "OwnBook": play from "Velkor.book" while the game is in it.
extern bool UciOwnBook;
// Settings that must not change under a running search take effect here,
// before the next one.
void ApplyPendingOptions();
