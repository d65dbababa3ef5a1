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

// The rules' share stands while the clock is comfortable; on a low clock no
// move may wait longer than the clock holds less a margin (150 ms and a
// twentieth of the clock, at most a second), since the increment only comes
// after the move.
TEST(ClockRules, NoMoveWaitsLongerThanTheClockHolds) {
  struct Case {
    std::int32_t movesPerControl;
    std::uint32_t incrementMs;
    std::int32_t clockCentiseconds;
    std::uint32_t fixedMs;  // "st", 0 for none
    std::uint32_t expectedMs;
  };
  const Case cases[] = {
      {40, 0, 30000, 0, 7470},     // comfortable: the share, (300 s - 1 s) / 40
      {0, 1000, 100, 0, 800},      // 1 s + 1 s: the share would be 1020 ms
      {0, 2000, 150, 0, 1275},     // the increment alone is more than the clock
      {40, 0, 30, 0, 0},           // 0.3 s: less than the margin left
      {40, 0, 0, 0, 0},
      {0, 3000, -250, 0, 0},       // a fallen flag: play at once
      {40, 0, 500, 0, 100},        // low but sound: the share stands
      {40, 0, 300, 5000, 2700},    // "st 5" with 3 s on the clock
      {40, 0, 90000, 5000, 5000},  // "st 5" with time to spare
  };
  for (const Case& c : cases) {
    SetLevel(c.movesPerControl, c.incrementMs);
    FixedMoveTimeMs = c.fixedMs;
    SetTimeFromClock(c.clockCentiseconds);
    EXPECT_EQ(MoveTimeMs(), c.expectedMs) << "increment " << c.incrementMs << " clock " << c.clockCentiseconds;
    EXPECT_LE(MoveTimeMs(), MoveBudgetMs());
  }
  FixedMoveTimeMs = 0;
  // The extra time of a fail low comes out of what the budget still holds.
  EXPECT_EQ(TimeLeftOfBudgetMs(5000, 1200), 3800u);
  EXPECT_EQ(TimeLeftOfBudgetMs(5000, 7000), 0u);
  // A new time control, or "test", forgets the clock: no limit until "time".
  SetLevel(40, 0);
  EXPECT_EQ(MoveBudgetMs(), 0xFFFFFFFFu);
}

TEST(ClockRules, TestCommandClock) {
  SetLevel(30, 5000);
  SetTestClock();
  EXPECT_EQ(MovesPerControl, 1u);
  EXPECT_EQ(IncrementMs, 0u);
}

}  // namespace
