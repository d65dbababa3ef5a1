// Perft: counting the leaves of the legal move tree, to check move generation.
#pragma once

#include <cstdint>

inline constexpr int MaxPerftDepth = 32;

// Leaves of the legal move tree below the current Position, depth plies deep
// (1 for depth 0, 0 for a depth above MaxPerftDepth). Leaves the Position as
// it found it.
std::uint64_t Perft(int depth);
// "velkor perft <depth> [FEN]": per-move counts, total, time and speed.
int PerftCommand(int argc, char** argv);
