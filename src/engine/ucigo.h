// UCI's searches: "go" with its limits, "stop", "ponderhit", and the answer
// "bestmove" that every "go" gets exactly once.
#pragma once

// A new session: no search runs, and the game has not been in the book.
void ResetUciSearch();
void UciGo(char* arguments);
// Ends the running search, if any, and answers it.
void UciStop();
void UciPonderHit();
bool UciSearchRunning();
// While a search runs: keeps its clock and answers it when it is over, until
// a command line of the interface is there to read (or the input ended).
void UciServeSearch();
