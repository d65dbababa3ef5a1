// The engine thread, its state machine and the start/stop control the main
// thread uses.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/types.h"

// Analyzing: the engine thread searches the game position without end and
// never plays a move ("analyze").
enum EngineStateCode { Idle = 0, Thinking = 1, Pondering = 2, Waiting = 3, Quitting = 4, Analyzing = 5 };

extern std::atomic<int> EngineState;
extern std::atomic<std::uint8_t> StopFlag;
extern std::atomic<std::uint32_t> SearchStartTicks;
extern std::atomic<std::uint32_t> MaxDepth;
// Written by iterative deepening in each search thread; the engine thread's
// is the one StopEngineConditional reads, through SearchFailState.
extern thread_local std::atomic<int> FailState;
extern std::atomic<int>* SearchFailState;
// Thinking lines on ("post") or off ("nopost"); analysis prints them anyway.
extern std::atomic<std::uint8_t> ThinkingOutput;

// The result of the last search of the engine thread: the first entry of its
// root move list, as Think left it.
extern ScoredMove SearchResult;

std::uint32_t ClockTicks();  // milliseconds since program start
void CreateEngineEvents();
void StartEngineThread();
void JoinEngineThread();
void StartEngine(std::uint8_t depth);
void StopEngine();
// failLowTimeMs: the time of the move being stopped, of which a search that
// is resolving a fail low may get twice more on a long think (0: none), but
// never more than clockLeftMs, what the move's budget still holds.
void StopEngineConditional(std::uint32_t failLowTimeMs, std::uint32_t clockLeftMs);
// Waits up to ms milliseconds for the engine thread to become idle; true if it did.
bool WaitForStopped(std::uint32_t ms);
// A descriptor that turns readable each time the engine thread becomes idle,
// so that the main thread can wait for the search and for input at once.
int StoppedNoticeDescriptor();
// Empties that descriptor before the state of the engine thread is looked at again.
void DrainStoppedNotices();
