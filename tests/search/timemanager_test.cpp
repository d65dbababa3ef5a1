// The clock rules: how the interface's clock and time control become the time
// for the next move.
#include <gtest/gtest.h>

#include "search/timemanager.h"

namespace {

// The limits an interface gives with "level" (or UCI's movestogo and
// increment) and "time" in centiseconds, for White to move.
SearchLimits ClockLimits(std::int32_t movesPerControl, std::uint32_t incrementMs, std::int32_t clockCentiseconds) {
  SearchLimits limits;
  limits.movesToGo = movesPerControl > 0 ? movesPerControl : 0;
  limits.incrementMs[White] = incrementMs;
  limits.clockMs[White] = clockCentiseconds > 0 ? std::int64_t(clockCentiseconds) * 10 : 0;
  return limits;
}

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
    EXPECT_EQ(ClockShareMs(ClockLimits(c.movesPerControl, c.incrementMs, c.clockCentiseconds), White, false),
              c.expectedMs)
        << "moves " << c.movesPerControl << " increment " << c.incrementMs << " clock " << c.clockCentiseconds;
  }
  // Only the side to move's clock counts, in milliseconds as UCI gives it.
  SearchLimits limits;
  limits.clockMs[Black] = 5009;
  limits.clockMs[White] = 100;
  EXPECT_EQ(ClockShareMs(limits, Black, false), 100u);
}

TEST(ClockRules, FirstMoveOutOfBookGetsTripleTimeCappedAtATenthOfTheClock) {
  // A share of 1000 ms: 41 s less the second held back, over 40 and 20 moves.
  EXPECT_EQ(ClockShareMs(ClockLimits(40, 0, 4100), White, false), 1000u);
  EXPECT_EQ(ClockShareMs(ClockLimits(40, 0, 4100), White, true), 3000u);  // the cap (four times) is larger
  EXPECT_EQ(ClockShareMs(ClockLimits(20, 0, 2100), White, false), 1000u);
  EXPECT_EQ(ClockShareMs(ClockLimits(20, 0, 2100), White, true), 2000u);  // the cap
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
    SearchLimits limits = ClockLimits(c.movesPerControl, c.incrementMs, c.clockCentiseconds);
    limits.moveTimeMs = c.fixedMs;
    const MoveTime time = PlanMoveTime(limits, White, false);
    EXPECT_EQ(time.moveMs, c.expectedMs) << "increment " << c.incrementMs << " clock " << c.clockCentiseconds;
    EXPECT_LE(time.moveMs, time.budgetMs);
  }
  // The extra time of a fail low comes out of what the budget still holds.
  EXPECT_EQ(TimeLeftOfBudgetMs(5000, 1200), 3800u);
  EXPECT_EQ(TimeLeftOfBudgetMs(5000, 7000), 0u);
  // A new time control, or "test", forgets the clock: no limit until "time".
  SearchLimits noClock;
  noClock.movesToGo = 40;
  EXPECT_EQ(PlanMoveTime(noClock, White, false).budgetMs, 0xFFFFFFFFu);
}

// A search resolving a fail low after a think of more than 6 s may run twice
// the move's time longer, as far as the budget holds; a fixed time gets none.
TEST(ClockRules, FailLowExtraTimeOnLongThinksOnly) {
  EXPECT_EQ(FailLowExtraMs(MoveTime{7000, 100000, 7000}, 7000), 14000u);
  EXPECT_EQ(FailLowExtraMs(MoveTime{7000, 20000, 7000}, 7000), 13000u);
  EXPECT_EQ(FailLowExtraMs(MoveTime{6000, 100000, 6000}, 6000), 0u);
  EXPECT_EQ(FailLowExtraMs(MoveTime{7000, 7000, 7000}, 7000), 0u);
  SearchLimits fixed = ClockLimits(40, 0, 90000);
  fixed.moveTimeMs = 9000;
  EXPECT_EQ(PlanMoveTime(fixed, White, false).failLowMs, 0u);
}

// Modern's limits: a soft one from the clock over the moves to go (at most
// 35, and 35 for a whole game) and most of the increment, a hard one four times as long, both
// within the budget; a fixed time is used whole, without a soft limit.
TEST(ModernClock, SoftAndHardLimitsStayWithinTheBudget) {
  struct Case {
    std::int32_t movesToGo;
    std::uint32_t incrementMs;
    std::int32_t clockCentiseconds;
    std::uint32_t fixedMs;
    std::uint32_t softMs;
    std::uint32_t hardMs;
  };
  const Case cases[] = {
      {0, 100, 1000, 0, 360, 1440},         // 10 s + 0.1 s: 10000 / 35 + 75
      {40, 0, 1000, 0, 285, 1140},          // 40 moves in 10 s: spread over 35 at the most
      {1, 0, 1000, 0, 9350, 9350},          // the move before the control: the budget
      {1, 0, 10, 0, 0, 0},                  // 0.1 s left: nothing to spend
      {0, 20, 200, 0, 72, 288},             // 2 s + 0.02 s
      {0, 0, 300, 5000, NoSoftLimit, 2700}, // a fixed time, cut to the budget
  };
  for (const Case& c : cases) {
    SearchLimits limits = ClockLimits(c.movesToGo, c.incrementMs, c.clockCentiseconds);
    limits.moveTimeMs = c.fixedMs;
    const MoveTime time = PlanModernMoveTime(limits, White);
    EXPECT_EQ(time.softMs, c.softMs) << c.movesToGo << " moves, " << c.clockCentiseconds << " cs";
    EXPECT_EQ(time.moveMs, c.hardMs) << c.movesToGo << " moves, " << c.clockCentiseconds << " cs";
    EXPECT_LE(time.moveMs, time.budgetMs);
  }
}

}  // namespace
