// Perft: counting the leaves of the legal move tree, to check move generation.
#pragma once

#include <cstdint>

std::uint64_t Perft(int depth);
// "velkor perft <depth> [FEN]": per-move counts, total, time and speed.
int PerftCommand(int argc, char** argv);
