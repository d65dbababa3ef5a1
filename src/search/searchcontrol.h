// How a search is started, steered and stopped from outside it: the state of
// the thread that searches the game, the stop flag every search thread reads,
// the deepest iteration allowed, and the clock.
#pragma once

#include <atomic>
#include <cstdint>

// What the thread that searches the game is doing. The search reads it to
// know whether it ponders (on the opponent's time, silent until its move is
// played) or analyses (without end, never playing a move).
enum EngineStateCode { Idle = 0, Thinking = 1, Pondering = 2, Waiting = 3, Quitting = 4, Analyzing = 5 };
extern std::atomic<int> EngineState;

// Raised to stop every search thread; iteration 2 always finishes all the same.
extern std::atomic<std::uint8_t> StopFlag;
// When the running search began on ClockTicks; 0 once it is being stopped.
extern std::atomic<std::uint32_t> SearchStartTicks;
// The deepest iteration the running search may start.
extern std::atomic<std::uint32_t> MaxDepth;
// The FailState of the thread that searches the game, once it has started.
extern std::atomic<int>* SearchFailState;

std::uint32_t ClockTicks();  // milliseconds since program start

inline bool SearchIsPondering() { return EngineState.load(std::memory_order_relaxed) == Pondering; }
inline bool SearchIsAnalysis() { return EngineState.load(std::memory_order_relaxed) == Analyzing; }
