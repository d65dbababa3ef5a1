// The clock rules: how the interface's clock and time control become the time
// for the next move.
#include <gtest/gtest.h>

#include "engine/settings.h"

namespace {

struct ClockCase {
  std::int32_t movesPerControl;
  std::uint32_t incrementMs;
  std::int32_t clockCentiseconds;
  std::uint32_t expectedMs;
};

TEST(ClockRules, TimePerMoveFromClockAndLevel) {
  const ClockCase cases[] = {
      {40, 0, 500, 100},       // one second held back, the rest over 40 moves
      {40, 0, 150, 30},        // below two seconds nothing is held back
      {40, 0, 200, 20},        // the boundary: 200 is held back to 100
      {0, 2000, 500, 2100},    // 0 moves per control counts as 40; increment added
      {1, 0, 6100, 60000},     // one move to the control gets the whole clock
      {40, 0, 0, 0},
      {40, 3000, -250, 3000},  // a fallen flag leaves only the increment
      {-5, 0, 500, 100},       // a nonsense move count falls back to 40
  };
  for (const ClockCase& c : cases) {
    SetLevel(c.movesPerControl, c.incrementMs);
    SetTimeFromClock(c.clockCentiseconds);
    EXPECT_EQ(TimePerMove, c.expectedMs)
        << "moves " << c.movesPerControl << " increment " << c.incrementMs << " clock "
        << c.clockCentiseconds;
  }
  SetLevel(0, 2000);
  EXPECT_EQ(MovesPerControl, 40u);
  EXPECT_EQ(IncrementMs, 2000u);
}

TEST(ClockRules, FirstMoveOutOfBookGetsTripleTimeCappedAtATenthOfTheClock) {
  MovesPerControl = 40;
  TimePerMove = 1000;
  ExtendTimeOutOfBook();
  EXPECT_EQ(TimePerMove, 3000u);  // the cap (four times) is larger

  MovesPerControl = 20;
  TimePerMove = 1000;
  ExtendTimeOutOfBook();
  EXPECT_EQ(TimePerMove, 2000u);  // the cap
}

TEST(ClockRules, TestCommandClock) {
  SetLevel(30, 5000);
  SetTestClock();
  EXPECT_EQ(MovesPerControl, 1u);
  EXPECT_EQ(IncrementMs, 0u);
}

}  // namespace
