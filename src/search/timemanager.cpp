#include "search/timemanager.h"

#include <algorithm>

namespace {

constexpr std::uint32_t MovesOfAWholeGame = 40;
constexpr std::uint32_t NoLimit = 0xFFFFFFFFu;
constexpr std::uint32_t LongThinkMs = 6000;  // moves longer than this may get extra time on a fail low
constexpr int ModernHorizon = 35;  // the moves a game without a control is still expected to last

std::uint32_t MovesPerControl(const SearchLimits& limits) {
  return limits.movesToGo > 0 ? static_cast<std::uint32_t>(limits.movesToGo) : MovesOfAWholeGame;
}

// What is held back of the clock for the move to reach the interface and be
// stamped there: a slow machine, a busy GUI, a loaded pipe.
std::uint32_t ClockMarginMs(std::uint32_t clockMs) {
  const std::uint32_t margin = 150 + clockMs / 20;
  return margin < 1000 ? margin : 1000;
}

// Interfaces report clocks in centiseconds or in milliseconds; the rules
// count whole centiseconds, so that both give the same times.
std::int64_t ClockCentiseconds(std::int64_t clockMs) {
  if (clockMs <= 0) return 0;
  return clockMs < 0x7FFFFFFF0LL ? clockMs / 10 : 0x7FFFFFFF;
}

std::uint32_t BudgetMs(const SearchLimits& limits, int side) {
  if (limits.clockMs[side] < 0) return NoLimit;
  const std::int64_t clockMs = ClockCentiseconds(limits.clockMs[side]) * 10;
  const std::uint32_t clock = clockMs < NoLimit ? static_cast<std::uint32_t>(clockMs) : NoLimit;
  const std::uint32_t margin = ClockMarginMs(clock);
  return clock > margin ? clock - margin : 0;
}

}  // namespace

std::uint32_t ClockShareMs(const SearchLimits& limits, int side, bool firstOutOfBook) {
  const std::uint32_t moves = MovesPerControl(limits);
  // A flag already fallen leaves nothing to divide.
  std::uint32_t clock = static_cast<std::uint32_t>(ClockCentiseconds(limits.clockMs[side]));
  // A second is held back as a safety margin against the interface's lag.
  if (clock >= 200) clock -= 100;
  std::uint32_t share = limits.incrementMs[side] + clock / moves * 10;
  if (firstOutOfBook) {
    const std::uint32_t tripled = 3 * share;
    const std::uint32_t tenthOfClock = moves * share / 10;
    share = tripled < tenthOfClock ? tripled : tenthOfClock;
  }
  return share;
}

// The increment is credited only after the move, so it cannot be spent on
// it: the rules' share of the clock holds while the clock can pay for it.
MoveTime PlanMoveTime(const SearchLimits& limits, int side, bool firstOutOfBook) {
  const std::uint32_t share = ClockShareMs(limits, side, firstOutOfBook);
  const std::uint32_t wanted = limits.moveTimeMs ? limits.moveTimeMs : share;
  const std::uint32_t budget = BudgetMs(limits, side);
  return MoveTime{wanted < budget ? wanted : budget, budget, limits.moveTimeMs ? 0 : share};
}

MoveTime PlanModernMoveTime(const SearchLimits& limits, int side) {
  const std::uint32_t budget = BudgetMs(limits, side);
  if (limits.moveTimeMs) {
    const std::uint32_t fixed = limits.moveTimeMs < budget ? limits.moveTimeMs : budget;
    return MoveTime{fixed, budget, 0, NoSoftLimit};
  }
  if (limits.clockMs[side] < 0) return PlanMoveTime(limits, side, false);
  const std::uint64_t clock = static_cast<std::uint64_t>(ClockCentiseconds(limits.clockMs[side])) * 10;
  const std::uint64_t movesToGo = limits.movesToGo > 0 ? std::min(limits.movesToGo, ModernHorizon) : ModernHorizon;
  const std::uint64_t soft = clock / movesToGo + limits.incrementMs[side] * 3 / 4;
  const std::uint64_t hard = std::min<std::uint64_t>(budget, 4 * soft);
  const std::uint64_t cappedSoft = std::min(soft, hard);
  return MoveTime{static_cast<std::uint32_t>(hard), budget, 0, static_cast<std::uint32_t>(cappedSoft)};
}

std::uint32_t FailLowExtraMs(const MoveTime& time, std::uint32_t elapsedMs) {
  if (time.failLowMs <= LongThinkMs) return 0;
  const std::uint32_t left = TimeLeftOfBudgetMs(time.budgetMs, elapsedMs);
  const std::uint32_t extra = 2u * time.failLowMs;
  return extra < left ? extra : left;
}

std::uint32_t TimeLeftOfBudgetMs(std::uint32_t budgetMs, std::uint32_t elapsedMs) {
  return budgetMs > elapsedMs ? budgetMs - elapsedMs : 0;
}

std::uint8_t SearchDepthFor(const SearchLimits& limits) {
  if (limits.infinite || limits.depth <= 0 || limits.depth >= 128) return 128;
  return static_cast<std::uint8_t>(limits.depth < 2 ? 2 : limits.depth);
}
