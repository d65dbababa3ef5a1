#include "movegen/perft.h"

std::uint64_t Perft(int) { return 0; }
int PerftCommand(int, char**) { return 1; }
