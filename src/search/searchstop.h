// How a search learns it is to stop: the stop raised from outside, by the
// main search for its helpers, or by the node budget, which every move made
// counts against.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/threadstate.h"
#include "search/searchcontrol.h"
#include "search/searchstack.h"
#include "search/searchthreads.h"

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
