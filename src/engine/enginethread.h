// The engine thread, which searches the game, and the start/stop control the
// engine core uses on it. A part of the core: the front ends go through
// engine.h.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/types.h"
#include "search/searchcontrol.h"
#include "search/searchlimits.h"


// The result of the last search of the engine thread: the first entry of its
// root move list, as Think left it.
extern ScoredMove SearchResult;

void CreateEngineEvents();
void StartEngineThread();
void JoinEngineThread();
// Starts the engine thread's search of the game within the limits.
void StartEngine(const SearchLimits& limits);
void StopEngine();
// Stops a search whose move is due (its time is up, the fail-low extension of
// the move's clock included, or it ended by itself).
void StopEngineConditional();
// Waits up to ms milliseconds for the engine thread to become idle; true if it did.
bool WaitForStopped(std::uint32_t ms);
// A descriptor that turns readable each time the engine thread becomes idle,
// so that the main thread can wait for the search and for input at once.
int StoppedNoticeDescriptor();
// Empties that descriptor before the state of the engine thread is looked at again.
void DrainStoppedNotices();
