// Limits that keep every search line inside its static buffers, and the few
// helpers that the quiescence, main and root searches share.
#pragma once

#include <atomic>

#include "board/types.h"
#include "eval/evaluate.h"
#include "search/search.h"
#include "search/searchcontrol.h"
#include "search/searchstack.h"
#include "search/searchthreads.h"

// Static scores stay clear of the mate scores (8100 - ply, ply < 136), so that
// an absurd material surplus set up from a FEN is not taken for a mate.
inline constexpr int EvaluationLimit = 7900;

inline constexpr int MateScore = 8100;
inline constexpr int LastSearchPly = 127;          // deeper nodes hand their children to Quiesce
inline constexpr int LastPly = SearchStackSize - 1;  // children of this ply are evaluated
inline constexpr int DeepestQuiesce = -8;

// A node's list starts where its parent's ends; the root's at MoveStack[0].
inline ScoredMove* ListStart(const PlyRecord* node) {
  return node == SearchStack ? MoveStack : (node - 1)->listEnd;
}

inline bool RoomForMoves(const ScoredMove* start) {
  return MoveStack + MoveStackSize - start >= MaxNodeMoves;
}

// The evaluation, finished from its first step (EvaluateAllButPawns).
inline int StaticScore(int allButPawns) {
  int score = FinishEvaluation(allButPawns);
  if (score > EvaluationLimit) return EvaluationLimit;
  if (score < -EvaluationLimit) return -EvaluationLimit;
  return score;
}

inline int StaticScore() { return StaticScore(EvaluateAllButPawns()); }

// Iteration 2 always runs to the end, so a move exists whatever the clock.
// Helpers stop also when the main search has ended by itself.
inline bool StopRequested() {
  return (StopFlag.load(std::memory_order_relaxed) | HelpersStop.load(std::memory_order_relaxed)) != 0 &&
         IterationDepth > 2;
}

// Every move made in the main and root searches counts as a node.
inline void CountNode() {
  const std::uint64_t nodes = NodeCount.load(std::memory_order_relaxed) + 1;
  NodeCount.store(nodes, std::memory_order_relaxed);
  if (nodes == ThreadNodeLimit) StopFlag.store(1, std::memory_order_relaxed);
}

inline void NoteDepth(int ply) {
  if (ply > SelDepth) SelDepth = ply;
}

inline bool IsQuietOrCastling(Move move) {
  int kind = MoveKindOf(move);
  return kind == Quiet || kind >= CastleBlackShort;
}
