// The engine thread, its state machine and the start/stop control the main
// thread uses.
#pragma once

#include <atomic>
#include <cstdint>

enum EngineStateCode { Idle = 0, Thinking = 1, Pondering = 2, Waiting = 3, Quitting = 4 };

extern std::atomic<int> EngineState;
extern std::atomic<std::uint8_t> StopFlag;
extern std::atomic<std::uint32_t> SearchStartTicks;
extern std::atomic<std::uint32_t> MaxDepth;
extern std::atomic<int> FailState;

std::uint32_t ClockTicks();  // milliseconds since program start
void CreateEngineEvents();
void StartEngineThread();
void JoinEngineThread();
void StartEngine(std::uint8_t depth);
void StopEngine();
void StopEngineConditional();
// Waits up to ms milliseconds for the engine thread to become idle; true if it did.
bool WaitForStopped(std::uint32_t ms);
