// The aspiration windows of iterative deepening.
#pragma once

#include <cstddef>
#include <cstdint>

struct SearchWindow {
  int alpha;
  int beta;
};

inline constexpr int AspirationMargin = 30;
inline constexpr SearchWindow FullWindow{-8100, 8099};

// Around the last iteration's score: most iterations land within 30.
inline SearchWindow NextIterationWindow(int v) { return {v - AspirationMargin, v + AspirationMargin}; }

// A fail low opens the window downwards only. An interrupted search may report
// -8190, below the window's floor; the window must not turn over.
inline SearchWindow FailLowWindow(int v) { return {-8100, v + 1 > -8099 ? v + 1 : -8099}; }

// A fail high opens it upwards only.
inline SearchWindow FailHighWindow(int v) { return {v - 1, FullWindow.beta}; }

