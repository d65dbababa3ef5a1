// The aspiration windows of iterative deepening.
#pragma once

#include <cstddef>
#include <cstdint>

#include "search/scores.h"

struct SearchWindow {
  int alpha;
  int beta;
};

inline constexpr int AspirationMargin = 30;
inline constexpr SearchWindow FullWindow{-MateScore, MateScore - 1};

// Around the last iteration's score: most iterations land within 30.
inline SearchWindow NextIterationWindow(int v) { return {v - AspirationMargin, v + AspirationMargin}; }

// A fail low opens the window downwards only. An interrupted search may report
// ScoreIllegal, below the window's floor; the window must not turn over.
inline SearchWindow FailLowWindow(int v) {
  return {-MateScore, v + 1 > -MateScore + 1 ? v + 1 : -MateScore + 1};
}

// A fail high opens it upwards only.
inline SearchWindow FailHighWindow(int v) { return {v - 1, FullWindow.beta}; }

