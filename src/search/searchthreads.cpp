#include "search/searchthreads.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "board/log.h"
#include "board/position.h"
#include "search/search.h"
#include "search/searchstack.h"

std::atomic<std::uint8_t> HelpersStop{0};

namespace {

constexpr int MaxHelpers = MaxSearchThreads - 1;

// The pool, guarded by PoolLock. Helpers wake when StartCount changes, and
// leave when their index reaches HelperTarget.
std::mutex PoolLock;
std::condition_variable HelpersWake;
std::condition_variable HelpersChanged;  // a helper went idle, or registered
std::thread Helpers[MaxHelpers];
int HelperCount = 0;   // helper threads alive
int HelperTarget = 0;  // helper threads wanted
int Registered = 0;    // helpers that have registered their node counter
unsigned StartCount = 0;
int Running = 0;       // helpers still searching the current root

// Written by each helper; read by the main search while the helpers search
// (the counters) or once they are idle (the results).
std::atomic<std::uint64_t>* HelperNodes[MaxHelpers];
std::atomic<std::uint64_t>* HelperTablebaseHits[MaxHelpers];
HelperResult HelperResults[MaxHelpers];

// A counter of the calling thread's together with the helpers' of its kind.
std::uint64_t WithHelpers(const std::atomic<std::uint64_t>& own, std::atomic<std::uint64_t>* const* helpers) {
  std::uint64_t sum = own.load(std::memory_order_relaxed);
  for (int helper = 0; helper < HelperCount; ++helper) sum += helpers[helper]->load(std::memory_order_relaxed);
  return sum;
}

// The same, with the helpers' counters taken in: they start the next search
// at zero.
void TakeInHelpers(std::atomic<std::uint64_t>& own, std::atomic<std::uint64_t>* const* helpers) {
  std::uint64_t sum = own.load(std::memory_order_relaxed);
  for (int helper = 0; helper < HelperCount; ++helper) sum += helpers[helper]->exchange(0);
  own = sum;
}



void HelperMain(int helper) {
  HelperIndex = helper;
  InitSearchThread();
  std::unique_lock<std::mutex> hold(PoolLock);
  HelperNodes[helper] = &NodeCount;
  HelperTablebaseHits[helper] = &TablebaseHits;
  ++Registered;
  HelpersChanged.notify_all();
  unsigned seen = StartCount;
  for (;;) {
    HelpersWake.wait(hold, [&] { return StartCount != seen || helper >= HelperTarget; });
    if (helper >= HelperTarget) break;
    seen = StartCount;
    hold.unlock();
    LoadSearchRoot();
    CatchUpSearchMemory();
    HelperThink();
    hold.lock();
    if (--Running == 0) HelpersChanged.notify_all();
  }
  HelperNodes[helper] = nullptr;
  HelperTablebaseHits[helper] = nullptr;
  --Registered;
}

}  // namespace

void SetSearchThreads(int count) {
  const int target = (count < 1 ? 1 : count > MaxSearchThreads ? MaxSearchThreads : count) - 1;
  if (target == HelperCount) return;
  {
    std::lock_guard<std::mutex> hold(PoolLock);
    HelperTarget = target;
  }
  HelpersWake.notify_all();
  for (int helper = target; helper < HelperCount; ++helper) Helpers[helper].join();
  for (int helper = HelperCount; helper < target; ++helper) Helpers[helper] = std::thread(HelperMain, helper);
  HelperCount = target;
  // The main search reads the helpers' node counters from now on.
  std::unique_lock<std::mutex> hold(PoolLock);
  HelpersChanged.wait(hold, [] { return Registered == HelperCount; });
}

int SearchThreads() { return HelperCount + 1; }

void StartHelpers() {
  if (HelperCount == 0) return;
  SaveSearchRoot();
  {
    std::lock_guard<std::mutex> hold(PoolLock);
    for (int helper = 0; helper < HelperCount; ++helper) HelperResults[helper] = HelperResult{0, 0, 0};
    HelpersStop = 0;
    Running = HelperCount;
    ++StartCount;
  }
  HelpersWake.notify_all();
}

void StopHelpers() {
  if (HelperCount == 0) return;
  HelpersStop = 1;
  std::unique_lock<std::mutex> hold(PoolLock);
  // Every node answers the stop within microseconds: a helper still searching
  // after a second is a fault worth a line in the log, and it is waited for
  // all the same, since its board and stack are in use until it returns.
  for (int seconds = 1; !HelpersChanged.wait_for(hold, std::chrono::seconds(1), [] { return Running == 0; });
       ++seconds)
    LogLine("-H: %d helper(s) still searching %d s after the stop", Running, seconds);
  HelpersStop = 0;
  // The main search's counts take over the helpers' nodes and probes.
  TakeInHelpers(NodeCount, HelperNodes);
  TakeInHelpers(TablebaseHits, HelperTablebaseHits);
}

HelperResult DeepestHelperResult() {
  HelperResult deepest{0, 0, 0};
  for (int helper = 0; helper < HelperCount; ++helper)
    if (HelperResults[helper].depth > deepest.depth) deepest = HelperResults[helper];
  return deepest;
}

// The main search deepens one ply at a time. A helper searches every other
// depth, half of them the odd depths and half the even ones: while the main
// search is at one depth the helper is already at the next, and when the main
// search gets there the table holds that iteration's work, so that each
// depth is searched about once. The last depth the search may reach is
// always searched.
int NextHelperDepth(int depth, int limit) {
  int next = depth;
  while (next < limit && (next + HelperIndex) % 2 == 0) ++next;
  return next;
}

void RecordHelperIteration(int depth, Move move, int score) {
  HelperResults[HelperIndex] = HelperResult{depth, move, score};
}

std::uint64_t TotalNodes() { return WithHelpers(NodeCount, HelperNodes); }

std::uint64_t TotalTablebaseHits() { return WithHelpers(TablebaseHits, HelperTablebaseHits); }
