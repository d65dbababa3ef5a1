/*
 * Keeps the overhead setting and subtracts it from a copy of the limits.
 */
#include "engine/moveoverhead.h"

#include <algorithm>

namespace {

std::uint32_t OverheadMs = 0;

std::int64_t LessOverhead(std::int64_t ms, std::uint32_t overheadMs) {
  // At overhead 50, 1000 gives 950, 30 gives 10 and 7 stays 7.
  return std::max(ms - overheadMs, std::min(ms, MoveOverheadFloorMs));
}

}  // namespace

// Clamping comes before the narrowing cast, so -1 becomes 0 instead of a huge overhead.
void SetMoveOverheadMs(long long ms) { OverheadMs = static_cast<std::uint32_t>(std::clamp(ms, 0LL, MaxMoveOverheadMs)); }

std::uint32_t MoveOverheadMs() { return OverheadMs; }

SearchLimits LessMoveOverhead(const SearchLimits& limits, int side, std::uint32_t overheadMs) {
  SearchLimits planned = limits;
  // A clock not given (negative) stays not given.
  if (planned.clockMs[side] >= 0) planned.clockMs[side] = LessOverhead(planned.clockMs[side], overheadMs);
  // No fixed time (0) stays none.
  if (planned.moveTimeMs > 0) planned.moveTimeMs = static_cast<std::uint32_t>(LessOverhead(planned.moveTimeMs, overheadMs));
  return planned;
}
