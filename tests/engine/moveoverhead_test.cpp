// The move overhead: what the time rules take off the clock and off a fixed
// move time before they plan, so that the move reaches the interface in time.
#include <gtest/gtest.h>

#include "engine/moveoverhead.h"
#include "search/timemanager.h"

namespace {

SearchLimits Limits(std::int64_t clockMs, std::uint32_t moveTimeMs) {
  SearchLimits limits;
  limits.clockMs[White] = clockMs;
  limits.clockMs[Black] = 70000;
  limits.moveTimeMs = moveTimeMs;
  return limits;
}

TEST(MoveOverhead, ComesOffTheClockAndTheFixedTimeDownToAFloor) {
  struct Case {
    std::int64_t clockMs;
    std::uint32_t moveTimeMs;
    std::uint32_t overheadMs;
    std::int64_t plannedClockMs;
    std::uint32_t plannedMoveTimeMs;
  };
  const Case cases[] = {
      {60000, 0, 10, 59990, 0},    // the clock alone; no fixed time stays none
      {60000, 500, 10, 59990, 490},
      {-1, 500, 10, -1, 490},      // a clock not given stays not given
      {30, 0, 50, 10, 0},          // less than the overhead: the floor, never "no clock"
      {5, 8, 50, 5, 8},            // below the floor already: left as they are
      {0, 0, 50, 0, 0},            // a fallen flag stays fallen
      {60000, 500, 0, 60000, 500}, // no overhead (xboard's default): the rules' own times
      {60000, 9000, 5000, 55000, 4000},
  };
  for (const Case& c : cases) {
    const SearchLimits planned = LessMoveOverhead(Limits(c.clockMs, c.moveTimeMs), White, c.overheadMs);
    EXPECT_EQ(planned.clockMs[White], c.plannedClockMs) << c.clockMs << " ms, overhead " << c.overheadMs;
    EXPECT_EQ(planned.moveTimeMs, c.plannedMoveTimeMs) << c.moveTimeMs << " ms, overhead " << c.overheadMs;
    EXPECT_EQ(planned.clockMs[Black], 70000) << "only the side to move's clock pays";
  }
}

// Through both searches' time rules: the overhead shortens the budget, and a
// clock it eats whole leaves the engine nothing to wait for, not a search
// without a limit.
TEST(MoveOverhead, ShortensTheBudgetOfBothTimeRules) {
  for (bool modern : {false, true}) {
    auto plan = [modern](const SearchLimits& limits) {
      return modern ? PlanModernMoveTime(limits, White) : PlanMoveTime(limits, White, false);
    };
    const SearchLimits lowClock = Limits(2000, 0);
    const MoveTime without = plan(lowClock);
    const MoveTime with = plan(LessMoveOverhead(lowClock, White, 300));
    EXPECT_LT(with.budgetMs, without.budgetMs) << modern;
    EXPECT_LE(with.moveMs, with.budgetMs) << modern;

    const MoveTime eaten = plan(LessMoveOverhead(Limits(40, 0), White, 5000));
    EXPECT_EQ(eaten.budgetMs, 0u) << modern;
    EXPECT_EQ(eaten.moveMs, 0u) << modern;
  }
  // A fixed time stays a fixed time, however large the overhead.
  EXPECT_EQ(PlanMoveTime(LessMoveOverhead(Limits(-1, 300), White, 5000), White, false).moveMs, 10u);
}

TEST(MoveOverhead, SettingStaysWithinItsRange) {
  SetMoveOverheadMs(-5);
  EXPECT_EQ(MoveOverheadMs(), 0u);
  SetMoveOverheadMs(999999);
  EXPECT_EQ(MoveOverheadMs(), static_cast<std::uint32_t>(MaxMoveOverheadMs));
  SetMoveOverheadMs(0);
}

}  // namespace
