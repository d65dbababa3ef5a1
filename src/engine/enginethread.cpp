#include "engine/enginethread.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "board/log.h"
#include "engine/settings.h"
#include "search/search.h"
#include "search/searchstack.h"

std::atomic<int> EngineState{Waiting};
std::atomic<std::uint8_t> StopFlag{0};
std::atomic<std::uint32_t> SearchStartTicks{0};
std::atomic<std::uint32_t> MaxDepth{127};
std::atomic<int> FailState{0};

namespace {

// The meeting point of the two threads. An automatic-reset event lets exactly
// one wait through and clears itself; a manual-reset event stays set, letting
// every wait through, until it is cleared.
struct EngineEvent {
  std::mutex lock;
  std::condition_variable changed;
  bool set = false;
  bool manualReset = false;
};

constexpr std::uint32_t WaitForever = 0xFFFFFFFFu;

EngineEvent StartSignal;    // automatic: the main thread asks for a search
EngineEvent StartedSignal;  // automatic: the engine thread has taken the start
EngineEvent StoppedSignal;  // manual: set for as long as the engine thread is idle
std::thread EngineThreadHandle;

const std::chrono::steady_clock::time_point ProgramStart = std::chrono::steady_clock::now();

void CreateEvent(EngineEvent& event, bool manualReset) {
  std::lock_guard<std::mutex> hold(event.lock);
  event.set = false;
  event.manualReset = manualReset;
}

void SetEvent(EngineEvent& event) {
  {
    std::lock_guard<std::mutex> hold(event.lock);
    event.set = true;
  }
  event.changed.notify_all();
}

void ResetEvent(EngineEvent& event) {
  std::lock_guard<std::mutex> hold(event.lock);
  event.set = false;
}

// True when the event was (or became) set within ms milliseconds.
bool WaitEvent(EngineEvent& event, std::uint32_t ms) {
  std::unique_lock<std::mutex> hold(event.lock);
  auto isSet = [&event] { return event.set; };
  if (ms == WaitForever) {
    event.changed.wait(hold, isSet);
  } else if (!event.changed.wait_for(hold, std::chrono::milliseconds(ms), isSet)) {
    return false;
  }
  if (!event.manualReset) event.set = false;
  return true;
}

bool SearchRequested() {
  int state = EngineState.load();
  return state == Thinking || state == Pondering;
}

void EngineThread() {
  for (;;) {
    LogLine("-------------- STOPPED%u", ClockTicks());
    SetEvent(StoppedSignal);
    WaitEvent(StartSignal, WaitForever);
    // Cleared before the start is confirmed, so that a wait on StoppedSignal
    // begun after StartEngine returns sees this search, not the idle time before.
    ResetEvent(StoppedSignal);
    if (SearchRequested()) {
      LogLine("-------------- STARTED%u", ClockTicks());
      SetEvent(StartedSignal);
      Think();
    } else {
      LogLine("-------------- ELSE  %u", ClockTicks());
    }
    if (EngineState.load() == Quitting) break;
  }
  LogLine("-------------- STARTED");
  SetEvent(StartedSignal);
}

}  // namespace

std::uint32_t ClockTicks() {
  auto elapsed = std::chrono::steady_clock::now() - ProgramStart;
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void CreateEngineEvents() {
  CreateEvent(StartSignal, false);
  CreateEvent(StoppedSignal, true);
  CreateEvent(StartedSignal, false);
  CurrentPly = SearchStack;
}

void StartEngineThread() { EngineThreadHandle = std::thread(EngineThread); }

void JoinEngineThread() {
  if (EngineThreadHandle.joinable()) EngineThreadHandle.join();
}

void StartEngine(std::uint8_t depth) {
  LogLine("-M: entered StartEngine");
  MaxDepth = depth >= 127 ? 127u : depth;
  StopFlag = 0;
  SearchStartTicks = ClockTicks();
  SetEvent(StartSignal);
  WaitEvent(StartedSignal, WaitForever);
  LogLine("-M: exited StartEngine");
}

void StopEngine() {
  LogLine("-M: entered StopEngine");
  // The only search this can stop is a ponder search, whose result is thrown
  // away. It keeps seeing Pondering until it has ended, so that it does not
  // print its final lines for a position that is not the game's.
  SearchStartTicks = 0;
  StopFlag = 1;
  WaitEvent(StoppedSignal, WaitForever);
  EngineState = Idle;
  LogLine("-M: exited StopEngine");
}

void StopEngineConditional() {
  LogLine("-M: entered StopEngineConditional");
  int failState = FailState.load();
  EngineState = Idle;
  // A search that is resolving a fail low is about to change its mind: a
  // long think may finish that iteration rather than play the refuted move.
  if (failState < 0 && TimePerMove > 6000) {
    LogLine("-M: FL - Extra time");
    WaitEvent(StoppedSignal, 2u * TimePerMove);
  }
  StopFlag = 1;
  SearchStartTicks = 0;
  LogLine("-----WAIT INF C:");
  WaitEvent(StoppedSignal, WaitForever);
  LogLine("-M: exited StopEngineConditional");
}

bool WaitForStopped(std::uint32_t ms) { return WaitEvent(StoppedSignal, ms); }
