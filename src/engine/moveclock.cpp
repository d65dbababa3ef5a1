#include "engine/moveclock.h"

#include "board/log.h"
#include "engine/commandinput.h"
#include "engine/enginethread.h"
#include "search/searchclock.h"
#include "search/searchcontrol.h"

namespace {

constexpr std::uint32_t WaitForever = 0xFFFFFFFFu;

struct MoveClock {
  bool timed = false;
  MoveTime time{0, 0, 0};
  std::uint32_t moveStartMs = 0;
  // On ClockTicks, held wide: a move without a time limit waits about 30
  // days, more than half the range of the clock.
  std::int64_t deadlineMs = 0;
  bool extended = false;         // the fail-low extension was granted
};

MoveClock Clock;

// What is left of the move's time: all of it, or, for a search that began as
// pondering, what the pondering has not spent.
std::uint32_t MoveWaitMs(const MoveTime& time, bool wasPondering, std::uint32_t now) {
  if (!wasPondering) return time.moveMs;
  const std::int64_t left = std::int64_t(SearchStartMs()) + time.moveMs - now;
  if (left <= 0) return 0;
  return left < 0xFFFFFFFFLL ? static_cast<std::uint32_t>(left) : 0xFFFFFFFEu;
}

bool SearchResolvingFailLow() { return SearchFailState && SearchFailState->load() < 0; }

// A search that is resolving a fail low is about to change its mind: a long
// think may finish that iteration rather than play the refuted move, once,
// as far as the clock can pay for it (FailLowExtraMs).
bool ExtendForFailLow(std::uint32_t now) {
  if (Clock.extended || !SearchResolvingFailLow()) return false;
  const std::uint32_t extra = FailLowExtraMs(Clock.time, now - Clock.moveStartMs);
  if (extra == 0) return false;
  LogLine("-M: FL - Extra time");
  Clock.extended = true;
  Clock.deadlineMs = std::int64_t(now) + extra;
  return true;
}

}  // namespace

void StartMoveClock(const MoveTime& time, std::uint32_t moveStartMs, bool wasPondering) {
  const std::uint32_t now = ClockTicks();
  Clock.timed = true;
  Clock.time = time;
  Clock.moveStartMs = moveStartMs;
  Clock.deadlineMs = std::int64_t(now) + MoveWaitMs(time, wasPondering, now);
  Clock.extended = false;
  SetSoftLimitMs(time.softMs);
  LogLine("M-WAIT %u", now);
}

void StartUntimedMoveClock() {
  Clock.timed = false;
  LogLine("M-WAIT %u", ClockTicks());
}

EngineWait WaitForInputOrMove(bool moveAwaited) {
  for (;;) {
    // Emptied before the engine thread's state is looked at, so that a
    // notice of this state is not taken for a later one.
    DrainStoppedNotices();
    const bool ended = WaitForStopped(0);
    if (ended && moveAwaited) return EngineWait::SearchEnded;
    std::uint32_t waitMs = WaitForever;
    if (moveAwaited && Clock.timed) {
      const std::uint32_t now = ClockTicks();
      const std::int64_t left = Clock.deadlineMs - now;
      if (left <= 0) {
        if (ExtendForFailLow(now)) continue;
        return EngineWait::MoveDue;
      }
      waitMs = left < WaitForever ? static_cast<std::uint32_t>(left) : WaitForever;
    }
    // Once the search has ended its notice stays readable: only input counts then.
    if (WaitForCommandLine(waitMs, ended ? -1 : StoppedNoticeDescriptor()) == InputWaiting)
      return EngineWait::InputWaiting;
  }
}

void StopDueSearch() { StopEngineConditional(); }
