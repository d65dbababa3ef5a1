// The network's first layer for one position: one accumulator for each side's
// view (by Side: Black, White), kept up to date from the move that led to the
// position. The search keeps one per ply; a move notes what it changes
// (NoteMoveChanges), and the position's accumulator is worked out from its
// parent's only when the position is evaluated.
#pragma once

#include <cstdint>

#include "board/types.h"
#include "eval/network.h"

// What a move does to the pieces: at most two leave a square (the mover, a
// victim; the king and the rook when castling) and two arrive (the mover or
// its promotion; the rook).
struct PieceChange {
  Piece piece;
  std::uint8_t square;
};
struct MoveChanges {
  PieceChange removed[2];
  PieceChange added[2];
  std::uint8_t removedCount;
  std::uint8_t addedCount;
};

struct alignas(64) Accumulator {
  std::int16_t units[2][NetworkHidden];
  MoveChanges changes;  // from the parent's position to this one
  bool ready;           // units hold this position's values
};

// The changes of a move of the calling thread's Position, before it is made;
// a null move changes nothing.
MoveChanges ChangesOfMove(Move move);

// Both views computed from the Position itself.
void RefreshAccumulator(Accumulator& accumulator);
// This position's units from the parent's and the changes noted.
void UpdateAccumulator(const Accumulator& parent, Accumulator& child);
// The network's score of the position, the side to move's view, in
// centipawns.
int NetworkOutput(const Accumulator& accumulator, int sideToMove);

// The evaluation at entry ply of a stack whose entry 0 is ready: the
// entries between are worked out from the nearest ready one.
int EvaluateFromStack(Accumulator* stack, int ply, int sideToMove);

// The two ways of computing the layer, for a test to hold against each other:
// the processor's vector instructions where the build has them, and plain
// code. The search uses the first.
enum class NetworkKernel { Vector, Portable };
void UpdateAccumulatorWith(NetworkKernel kernel, const Accumulator& parent, Accumulator& child);
int NetworkOutputWith(NetworkKernel kernel, const Accumulator& accumulator, int sideToMove);
bool VectorKernelAvailable();
