/*
 * Counts milliseconds on a steady clock, which changes of the system time do not move, and holds
 * the search's start and soft limit in atomics.
 */
#include "search/searchclock.h"

#include <atomic>
#include <chrono>

namespace {

const std::chrono::steady_clock::time_point ProgramStart = std::chrono::steady_clock::now();

std::atomic<std::uint32_t> StartMs{0};
std::atomic<std::uint32_t> SoftMs{0xFFFFFFFFu};

}  // namespace

std::uint32_t ClockTicks() {
  auto elapsed = std::chrono::steady_clock::now() - ProgramStart;
  // Wraps to 0 after about 49.7 days; unsigned differences of two readings stay right across it.
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void MarkSearchStart() { StartMs = ClockTicks(); }

void ClearSearchStart() { StartMs = 0; }

std::uint32_t SearchStartMs() { return StartMs.load(std::memory_order_relaxed); }

void SetSoftLimitMs(std::uint32_t ms) { SoftMs = ms; }

std::uint32_t SoftLimitMs() { return SoftMs.load(std::memory_order_relaxed); }
