#include "engine/settings.h"

std::uint8_t PonderEnabled = 1;
std::uint32_t MovesPerControl = 40;
std::uint32_t TimePerMove = 0;
std::uint32_t IncrementMs = 0;
std::uint8_t BookMovePlayed = 0;
std::uint32_t FixedMoveTimeMs = 0;
std::uint32_t SearchDepthLimit = 0;

namespace {

// The engine's own clock as the interface last reported it, in milliseconds;
// negative while none is known (no "time" yet, or a new time control).
std::int64_t OwnClockMs = -1;

// What is held back of the clock for the move to reach the interface and be
// stamped there: a slow machine, a busy GUI, a loaded pipe.
std::uint32_t ClockMarginMs(std::uint32_t clockMs) {
  const std::uint32_t margin = 150 + clockMs / 20;
  return margin < 1000 ? margin : 1000;
}

}  // namespace

void SetTimeFromClock(std::int32_t centiseconds) {
  // Interfaces send a negative clock once the flag has fallen; there is no
  // time left to divide.
  std::uint32_t clock = centiseconds > 0 ? static_cast<std::uint32_t>(centiseconds) : 0;
  OwnClockMs = std::int64_t(clock) * 10;
  // A second is held back as a safety margin against the interface's lag.
  if (clock >= 200) clock -= 100;
  TimePerMove = IncrementMs + clock / MovesPerControl * 10;
}

void SetLevel(std::int32_t movesPerControl, std::uint32_t incrementMs) {
  MovesPerControl = movesPerControl > 0 ? static_cast<std::uint32_t>(movesPerControl) : 40;
  IncrementMs = incrementMs;
  OwnClockMs = -1;
}

void SetTestClock() {
  MovesPerControl = 1;
  IncrementMs = 0;
  OwnClockMs = -1;
}

void ExtendTimeOutOfBook() {
  std::uint32_t tripled = 3 * TimePerMove;
  std::uint32_t tenthOfClock = MovesPerControl * TimePerMove / 10;
  TimePerMove = tripled < tenthOfClock ? tripled : tenthOfClock;
}

std::uint32_t MoveBudgetMs() {
  if (OwnClockMs < 0) return 0xFFFFFFFFu;
  const std::uint32_t clock = OwnClockMs < 0xFFFFFFFFLL ? static_cast<std::uint32_t>(OwnClockMs) : 0xFFFFFFFFu;
  const std::uint32_t margin = ClockMarginMs(clock);
  return clock > margin ? clock - margin : 0;
}

// The increment is credited only after the move, so it cannot be spent on
// it: the rules' share of the clock holds while the clock can pay for it.
std::uint32_t MoveTimeMs() {
  const std::uint32_t share = FixedMoveTimeMs ? FixedMoveTimeMs : TimePerMove;
  const std::uint32_t budget = MoveBudgetMs();
  return share < budget ? share : budget;
}

std::uint32_t TimeLeftOfBudgetMs(std::uint32_t budgetMs, std::uint32_t elapsedMs) {
  return budgetMs > elapsedMs ? budgetMs - elapsedMs : 0;
}

std::uint32_t FailLowTimeMs() { return FixedMoveTimeMs ? 0 : TimePerMove; }

// Iteration 2 always runs, so a limit below it still searches depth 2 and
// leaves a move to play.
std::uint8_t SearchDepthForMove() {
  if (SearchDepthLimit == 0 || SearchDepthLimit >= 128) return 128;
  return static_cast<std::uint8_t>(SearchDepthLimit < 2 ? 2 : SearchDepthLimit);
}
