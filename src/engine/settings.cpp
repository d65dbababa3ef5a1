#include "engine/settings.h"

std::uint8_t PonderEnabled = 1;
std::uint32_t MovesPerControl = 40;
std::uint32_t TimePerMove = 0;
std::uint32_t IncrementMs = 0;
std::uint8_t BookMovePlayed = 0;
std::uint32_t FixedMoveTimeMs = 0;
std::uint32_t SearchDepthLimit = 0;

void SetTimeFromClock(std::int32_t centiseconds) {
  // Interfaces send a negative clock once the flag has fallen; there is no
  // time left to divide.
  std::uint32_t clock = centiseconds > 0 ? static_cast<std::uint32_t>(centiseconds) : 0;
  // A second is held back as a safety margin against the interface's lag.
  if (clock >= 200) clock -= 100;
  TimePerMove = IncrementMs + clock / MovesPerControl * 10;
}

void SetLevel(std::int32_t movesPerControl, std::uint32_t incrementMs) {
  MovesPerControl = movesPerControl > 0 ? static_cast<std::uint32_t>(movesPerControl) : 40;
  IncrementMs = incrementMs;
}

void SetTestClock() {
  MovesPerControl = 1;
  IncrementMs = 0;
}

void ExtendTimeOutOfBook() {
  std::uint32_t tripled = 3 * TimePerMove;
  std::uint32_t tenthOfClock = MovesPerControl * TimePerMove / 10;
  TimePerMove = tripled < tenthOfClock ? tripled : tenthOfClock;
}

std::uint32_t MoveTimeMs() { return FixedMoveTimeMs ? FixedMoveTimeMs : TimePerMove; }

std::uint32_t FailLowTimeMs() { return FixedMoveTimeMs ? 0 : TimePerMove; }

// Iteration 2 always runs, so a limit below it still searches depth 2 and
// leaves a move to play.
std::uint8_t SearchDepthForMove() {
  if (SearchDepthLimit == 0 || SearchDepthLimit >= 128) return 128;
  return static_cast<std::uint8_t>(SearchDepthLimit < 2 ? 2 : SearchDepthLimit);
}
