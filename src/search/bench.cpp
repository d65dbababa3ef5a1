/*
 * Answers every call with 1, whatever the arguments, and touches no state.
 */
#include "search/bench.h"

int BenchCommand(int, char**) { return 1; }
