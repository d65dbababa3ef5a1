// The cores and the memory the user gives the engine: the number of search
// threads and the size of the transposition table. A request takes effect at
// once while no search runs, and otherwise before the next search, never
// during one.
#pragma once

#include <cstdint>

// Each returns true when the table was made anew at once: an empty table,
// without the book's moves.
//
// xboard's "cores N", UCI's "Threads"; at least 1 and at most MaxSearchThreads.
bool RequestSearchThreads(long long count);
// UCI's "Hash": the table alone may take this many megabytes.
bool RequestTableMegabytes(long long megabytes);
// xboard's "memory N": everything the engine allocates, the table the rest.
bool RequestMemoryMegabytes(long long megabytes);
// The table's size in megabytes, as it is or as requested for the next search.
int TableMegabytes();

// A session starts with one search thread and the default table.
void ResetResources();
// Carries out what was requested; only while no search runs. True when the
// table was made anew.
bool ApplyResourceRequests();
// After a new table: the book's moves again, if the game stands at its start.
void ReloadBookAtStart();
