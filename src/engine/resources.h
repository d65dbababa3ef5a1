// The cores and the memory the user gives the engine: the number of search
// threads and the size of the transposition table. A part of the core: the
// front ends go through engine.h.
#pragma once

#include <cstdint>

// Each returns true when the table was made anew at once: an empty table,
// without the book's moves. A request takes effect at once while no search
// runs, and otherwise before the next search, never during one.
//
// The search threads: at least 1 and at most MaxSearchThreads.
bool WantSearchThreads(long long count);
// The table alone may take this many megabytes.
bool WantTableMegabytes(long long megabytes);
// Everything the engine allocates, the table the rest.
bool WantMemoryMegabytes(long long megabytes);
// The table's size in megabytes, as it is or as requested for the next search.
int WantedTableMegabytes();

// Told when the system cannot give the table the size asked for.
void SetTableShortfallNotice(void (*notice)(const char* wanted, const char* got));
// A session starts with one search thread and the default table.
void ResetResources();
// Carries out what was requested; only while no search runs. True when the
// table was made anew.
bool ApplyResourceRequests();
