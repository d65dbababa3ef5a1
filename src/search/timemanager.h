// The time rules: how long the next move may take, worked out from the
// search limits and the side to move. Both protocols' clocks go through here.
#pragma once

#include <cstdint>

#include "search/searchlimits.h"

inline constexpr std::uint32_t NoSoftLimit = 0xFFFFFFFFu;

struct MoveTime {
  // The move's time: the fixed time per move, else the clock's share, never
  // more than the budget.
  std::uint32_t moveMs;
  // The most the move may take, extra time included: the clock less a margin
  // for the move to reach the interface. No limit without a clock.
  std::uint32_t budgetMs;
  // The move time on which a search resolving a fail low may get extra time;
  // 0 for a fixed time per move, which gets none.
  std::uint32_t failLowMs;
  // After this long a search that manages its own time (Modern) starts no
  // new iteration unless its best move is unsettled; moveMs is then its hard
  // limit. NoSoftLimit: it searches until the move's time is up.
  std::uint32_t softMs = NoSoftLimit;
};

// The clock's share is a second less than the clock (once two seconds are
// left) divided by the moves of the control, plus the increment; the first
// move out of the book gets triple time, at most a tenth of the clock.
MoveTime PlanMoveTime(const SearchLimits& limits, int side, bool firstOutOfBook);

// Modern's time: a soft limit from the clock spread over the moves to go (35
// in a game without a control) plus most of the increment, and a hard limit
// of four times that, never more than the clock's budget.
MoveTime PlanModernMoveTime(const SearchLimits& limits, int side);

// The share of the clock alone, as PlanMoveTime works it out before the
// budget and a fixed time have their say.
std::uint32_t ClockShareMs(const SearchLimits& limits, int side, bool firstOutOfBook);

// A search that is resolving a fail low after a long think may finish that
// iteration rather than play the refuted move: how much longer it may run,
// elapsedMs into the move (0: no extra time).
std::uint32_t FailLowExtraMs(const MoveTime& time, std::uint32_t elapsedMs);

// The part of a move's budget not yet spent after elapsedMs.
std::uint32_t TimeLeftOfBudgetMs(std::uint32_t budgetMs, std::uint32_t elapsedMs);

// The deepest iteration to start for the limits. Iteration 2 always runs, so
// a limit below it still searches depth 2 and leaves a move to play.
std::uint8_t SearchDepthFor(const SearchLimits& limits);
