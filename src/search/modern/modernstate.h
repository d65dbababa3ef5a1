// The Modern search's own per-thread memory. Like everything of
// board/threadstate.h, each search thread has its own copy; these belong to
// Modern alone, and no other code reads them.
//
// Its ordering memory: history scores by side and from-to, the counter move
// to each move of the opponent (by side and the opponent's from-to), the
// continuation history (how well a quiet move, by its piece and destination,
// did after a move of a piece to a square one or two plies before it), and
// per ply the move that led there, the continuation history that follows it,
// the static evaluation (infinite in check) and the move a singular test
// leaves out; its ordering keys lie beside the move buffer; and the
// evaluation network's accumulators.
#pragma once

#include <cstdint>

#include "board/threadstate.h"
#include "board/types.h"
#include "eval/accumulator.h"

using ContinuationTable = std::int16_t[13][64];
struct ModernPly {
  Move move;
  int staticEval;
  ContinuationTable* continuation;
  Move excluded;
};
extern thread_local std::int16_t ModernHistory[2][4096];
// By the earlier move's piece and destination; piece 0 follows a null move.
extern thread_local ContinuationTable ContinuationHistory[13][64];
extern thread_local Move CounterMoves[2][4096];
extern thread_local ModernPly ModernStack[SearchStackSize];
extern thread_local int ModernKeys[MoveStackSize];
// The evaluation network's first layer by ply: the root's computed at each
// search of it, the others from their parent's when they are evaluated.
extern thread_local Accumulator NetworkStack[SearchStackSize];

// Forgets the calling thread's ordering memory, as a new game does.
void ClearModernMemory();
