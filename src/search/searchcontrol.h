// How a search is started, steered and stopped from outside it: the state of
// the thread that searches the game, the stop flag every search thread reads,
// and the clock (searchclock.h).
#pragma once

#include <atomic>
#include <cstdint>

#include "search/searchclock.h"

// What the thread that searches the game is doing. The search reads it to
// know whether it ponders (on the opponent's time, silent until its move is
// played) or analyses (without end, never playing a move).
enum EngineStateCode { Idle = 0, Thinking = 1, Pondering = 2, Waiting = 3, Quitting = 4, Analyzing = 5 };
extern std::atomic<int> EngineState;

// Raised to stop every search thread; iteration 2 always finishes all the same.
extern std::atomic<std::uint8_t> StopFlag;
// The FailState of the thread that searches the game, once it has started.
extern std::atomic<int>* SearchFailState;

// The search of the game as a status line shows it, written by its main
// search and read by any thread: the iteration under way, the root move it
// searches with that move's number among the legal root moves, their count,
// and the main search's node counter (null before the first search).
struct SearchProgress {
  std::atomic<int> depth{0};
  std::atomic<std::uint16_t> move{0};
  std::atomic<int> moveNumber{0};
  std::atomic<int> moveCount{0};
  std::atomic<std::atomic<std::uint64_t>*> mainNodes{nullptr};
};
extern SearchProgress Progress;


inline bool SearchIsPondering() { return EngineState.load(std::memory_order_relaxed) == Pondering; }
inline bool SearchIsAnalysis() { return EngineState.load(std::memory_order_relaxed) == Analyzing; }
// A search of the game is under way: thinking, pondering or analysing.
inline bool SearchRunning() {
  const int state = EngineState.load();
  return state == Thinking || state == Pondering || state == Analyzing;
}
