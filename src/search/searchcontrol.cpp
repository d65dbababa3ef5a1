#include "search/searchcontrol.h"

#include <chrono>

std::atomic<int> EngineState{Waiting};
std::atomic<std::uint8_t> StopFlag{0};
std::atomic<std::uint32_t> SearchStartTicks{0};
std::atomic<std::uint32_t> SoftLimitMs{0xFFFFFFFFu};
std::atomic<int>* SearchFailState = nullptr;
SearchProgress Progress;

namespace {

const std::chrono::steady_clock::time_point ProgramStart = std::chrono::steady_clock::now();

}  // namespace

std::uint32_t ClockTicks() {
  auto elapsed = std::chrono::steady_clock::now() - ProgramStart;
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}
