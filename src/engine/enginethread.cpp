#include "engine/enginethread.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "board/log.h"
#include "board/position.h"
#include "engine/resources.h"
#include "search/search.h"
#include "search/searchstack.h"

ScoredMove SearchResult{0, 0};

namespace {

// The limits of the search the engine thread is to run, given by StartEngine
// before it wakes the thread.
SearchLimits LimitsOfTheGame;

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
int StoppedNotice[2] = {-1, -1};  // read and write ends of a pipe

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

// The engine thread answers a start or a stop within milliseconds: a search
// polls the stop flag after every move. A wait that takes far longer than
// that shows in the log, once per bound, and goes on: a wedged search is
// found there, and a slow one (a loaded machine, a sanitizer's build) still
// delivers its move.
constexpr std::uint32_t AnswerBoundMs = 5000;

void WaitForEngineThread(EngineEvent& event, const char* awaited) {
  std::uint32_t waitedMs = 0;
  while (!WaitEvent(event, AnswerBoundMs)) {
    waitedMs += AnswerBoundMs;
    LogLine("-M: the engine thread has not %s after %u ms; still waiting", awaited, waitedMs);
  }
  if (waitedMs > 0) LogLine("-M: the engine thread has %s after more than %u ms", awaited, waitedMs);
}

bool SearchRequested() {
  int state = EngineState.load();
  return state == Thinking || state == Pondering || state == Analyzing;
}

// A full pipe is readable all the same, so a write that would block is not needed.
void NoticeStopped() {
  if (StoppedNotice[1] < 0) return;
  const char byte = 1;
  ssize_t written = write(StoppedNotice[1], &byte, 1);
  (void)written;
}

void CreateStoppedNotice() {
  if (StoppedNotice[0] >= 0 || pipe(StoppedNotice) != 0) return;
  for (int end : StoppedNotice) {
    fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
    fcntl(end, F_SETFD, FD_CLOEXEC);
  }
}

// The engine thread searches the game on a board of its own: the root the
// main thread saved at StartEngine, with the search memory of the game.
void SearchTheGame() {
  LoadSearchRoot();
  CatchUpSearchMemory();
  Think(LimitsOfTheGame);
  SearchResult = RootMoves[0];
}

void EngineThread() {
  InitSearchThread();
  // The stop operations read the fail state of the engine thread's search;
  // they run only once a search has started, after this.
  SearchFailState = &FailState;
  for (;;) {
    LogLine("-------------- STOPPED%u", ClockTicks());
    SetEvent(StoppedSignal);
    NoticeStopped();
    WaitEvent(StartSignal, WaitForever);
    // Cleared before the start is confirmed, so that a wait on StoppedSignal
    // begun after StartEngine returns sees this search, not the idle time before.
    ResetEvent(StoppedSignal);
    if (SearchRequested()) {
      LogLine("-------------- STARTED%u", ClockTicks());
      SetEvent(StartedSignal);
      SearchTheGame();
    } else {
      LogLine("-------------- ELSE  %u", ClockTicks());
    }
    if (EngineState.load() == Quitting) break;
  }
  LogLine("-------------- STARTED");
  SetEvent(StartedSignal);
}

}  // namespace

void CreateEngineEvents() {
  SearchFailState = nullptr;
  CreateEvent(StartSignal, false);
  CreateEvent(StoppedSignal, true);
  CreateEvent(StartedSignal, false);
  CreateStoppedNotice();
  CurrentPly = SearchStack;
}

void StartEngineThread() { EngineThreadHandle = std::thread(EngineThread); }

void JoinEngineThread() {
  if (EngineThreadHandle.joinable()) EngineThreadHandle.join();
}

void StartEngine(const SearchLimits& limits) {
  LogLine("-M: entered StartEngine");
  LimitsOfTheGame = limits;
  // Cores and memory asked for while a search ran take effect now.
  if (EngineState.load() != Quitting) ApplyResourceRequests();
  StopFlag = 0;
  MarkSearchStart();
  SaveSearchRoot();
  SetEvent(StartSignal);
  WaitForEngineThread(StartedSignal, "taken the start");
  LogLine("-M: exited StartEngine");
}

void StopEngine() {
  LogLine("-M: entered StopEngine");
  // The search keeps seeing its own state until it has ended: a ponder search
  // must not print its final lines for a position that is not the game's,
  // nor an analysis the kibitz line of a game.
  ClearSearchStart();
  StopFlag = 1;
  WaitForEngineThread(StoppedSignal, "stopped");
  EngineState = Idle;
  LogLine("-M: exited StopEngine");
}

void StopEngineConditional() {
  LogLine("-M: entered StopEngineConditional");
  EngineState = Idle;
  StopFlag = 1;
  ClearSearchStart();
  LogLine("-----WAIT INF C:");
  WaitForEngineThread(StoppedSignal, "stopped");
  LogLine("-M: exited StopEngineConditional");
}

bool WaitForStopped(std::uint32_t ms) { return WaitEvent(StoppedSignal, ms); }

int StoppedNoticeDescriptor() { return StoppedNotice[0]; }

void DrainStoppedNotices() {
  if (StoppedNotice[0] < 0) return;
  char bytes[64];
  while (read(StoppedNotice[0], bytes, sizeof bytes) > 0) {
  }
}
