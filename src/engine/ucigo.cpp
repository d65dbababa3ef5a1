#include "engine/ucigo.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "board/log.h"
#include "board/notation.h"
#include "board/position.h"
#include "engine/commandinput.h"
#include "engine/enginethread.h"
#include "engine/playmove.h"
#include "engine/settings.h"
#include "engine/uci.h"
#include "engine/uciposition.h"
#include "engine/ucitext.h"
#include "search/search.h"
#include "search/searchstack.h"

namespace {

constexpr long long Absent = LLONG_MIN;
constexpr std::uint32_t NoDeadline = 0xFFFFFFFFu;
constexpr std::uint32_t LongThinkMs = 6000;  // moves longer than this may get extra time on a fail low

// What a "go" asks for; Absent where it does not say.
struct GoLimits {
  long long wtime = Absent, btime = Absent, winc = Absent, binc = Absent, movestogo = Absent;
  long long movetime = Absent, depth = Absent, nodes = Absent;
  bool ponder = false;
  bool infinite = false;
};

// The search under way, as the main thread keeps it.
bool SearchRunning = false;
bool AnswerHeld = false;  // "go ponder" and "go infinite" answer only after "ponderhit" or "stop"
bool Timed = false;       // a clock or a move time limits the search
bool ExtraTimeGiven = false;
std::uint32_t MoveStartMs = 0;
std::uint32_t MoveBudget = 0;
std::uint32_t FailLowMs = 0;
std::uint32_t DeadlineMs = NoDeadline;  // on the engine's clock

long long* NumberFor(GoLimits& limits, const char* word) {
  struct Field {
    const char* name;
    long long GoLimits::*field;
  };
  static const Field fields[] = {{"wtime", &GoLimits::wtime},         {"btime", &GoLimits::btime},
                                 {"winc", &GoLimits::winc},           {"binc", &GoLimits::binc},
                                 {"movestogo", &GoLimits::movestogo}, {"movetime", &GoLimits::movetime},
                                 {"depth", &GoLimits::depth},         {"nodes", &GoLimits::nodes}};
  for (const Field& f : fields)
    if (std::strcmp(word, f.name) == 0) return &(limits.*f.field);
  return nullptr;
}

bool IsGoKeyword(const char* word) {
  GoLimits probe;
  return NumberFor(probe, word) || std::strcmp(word, "ponder") == 0 || std::strcmp(word, "infinite") == 0 ||
         std::strcmp(word, "searchmoves") == 0;
}

// Moves of "searchmoves" up to the next keyword; the cursor then stands on it.
void ReadSearchMoves(char*& cursor) {
  for (;;) {
    char* before = cursor;
    char* word = NextUciWord(cursor);
    if (!word) return;
    if (IsGoKeyword(word)) {
      UnreadUciWord(cursor, before, word);
      return;
    }
    Move move = TextToMove(word);
    if (move == 0 || !IsLegalGameMove(move)) {
      PrintLine("info string searchmoves: %s is no legal move here; ignored\n", word);
    } else if (RootMoveFilterCount < MaxRootMoveFilter) {
      RootMoveFilter[RootMoveFilterCount++] = move;
    }
  }
}

GoLimits ReadGo(char* arguments) {
  GoLimits limits;
  RootMoveFilterCount = 0;
  char* cursor = arguments;
  while (char* word = NextUciWord(cursor)) {
    if (std::strcmp(word, "ponder") == 0) {
      limits.ponder = true;
    } else if (std::strcmp(word, "infinite") == 0) {
      limits.infinite = true;
    } else if (std::strcmp(word, "searchmoves") == 0) {
      ReadSearchMoves(cursor);
    } else if (long long* number = NumberFor(limits, word)) {
      char* before = cursor;
      char* value = NextUciWord(cursor);
      if (!ParseUciNumber(value, *number)) {
        PrintLine("info string go: %s needs a number; ignored\n", word);
        *number = Absent;
        if (value && IsGoKeyword(value)) UnreadUciWord(cursor, before, value);
      }
    } else {
      PrintLine("info string go: unknown word %s; ignored\n", word);
    }
  }
  return limits;
}

std::uint32_t Milliseconds(long long value) {
  if (value <= 0) return 0;
  return value < 1000000000LL ? static_cast<std::uint32_t>(value) : 1000000000u;
}

// The limits become the settings the xboard session keeps: the clock as
// "level" and "time" would give it, "movetime" as "st", "depth" as "sd".
void ApplyLimits(const GoLimits& limits) {
  const bool clockGiven = limits.wtime != Absent || limits.btime != Absent;
  const bool white = SideToMove == White;
  FixedMoveTimeMs = 0;
  SearchDepthLimit = 0;
  NodeLimit = NoNodeLimit;
  if (clockGiven) {
    const long long own = white ? limits.wtime : limits.btime;
    const long long increment = white ? limits.winc : limits.binc;
    const long long moves = limits.movestogo > 0 ? limits.movestogo : 0;
    SetLevel(static_cast<std::int32_t>(moves), Milliseconds(increment));
    SetTimeFromClock(own == Absent ? 0 : static_cast<std::int32_t>(own / 10));
  } else {
    SetLevel(0, 0);  // no clock: no budget either
  }
  if (limits.movetime != Absent) FixedMoveTimeMs = limits.movetime > 0 ? Milliseconds(limits.movetime) : 1;
  if (limits.depth != Absent)
    SearchDepthLimit = limits.depth < 1 ? 1 : limits.depth > 127 ? 127 : static_cast<std::uint32_t>(limits.depth);
  if (limits.nodes != Absent && limits.nodes > 0) NodeLimit = static_cast<std::uint64_t>(limits.nodes);
  Timed = clockGiven || limits.movetime != Absent;
}

// The engine's clock starts: at "go", or at "ponderhit" for a pondering search.
void StartClock(bool wasPondering) {
  MoveStartMs = ClockTicks();
  MoveBudget = MoveBudgetMs();
  FailLowMs = FailLowTimeMs();
  ExtraTimeGiven = false;
  DeadlineMs = Timed ? MoveStartMs + MoveWaitMs(wasPondering) : NoDeadline;
  LogLine("M-WAIT %u", MoveStartMs);
}

void Answer(Move move, int score) {
  char text[8];
  if (move == 0 || MoveKindOf(move) == Special || !IsLegalGameMove(move)) {
    LogLine("-M: bestmove 0000");
    PrintLine("bestmove 0000\n");
    return;
  }
  MoveToText(text, move);
  LogLine("move %s\tscore: %d", text, score);
  Move reply = ExpectedReplyTo(move);
  if (reply == 0) {
    PrintLine("bestmove %s\n", text);
    return;
  }
  char replyText[8];
  MoveToText(replyText, reply);
  PrintLine("bestmove %s ponder %s\n", text, replyText);
}

void AnswerSearch() {
  StopEngine();
  SearchRunning = false;
  AnswerHeld = false;
  RootMoveFilterCount = 0;
  NodeLimit = NoNodeLimit;
  Answer(SearchResult.move, SearchResult.score);
}

// A search that is resolving a fail low on a long think may finish that
// iteration rather than play the refuted move, as far as the clock can pay.
bool GrantFailLowTime(std::uint32_t now) {
  if (ExtraTimeGiven || !SearchFailState || SearchFailState->load() >= 0 || FailLowMs <= LongThinkMs) return false;
  const std::uint32_t left = TimeLeftOfBudgetMs(MoveBudget, now - MoveStartMs);
  if (left == 0) return false;
  LogLine("-M: FL - Extra time");
  ExtraTimeGiven = true;
  const std::uint32_t extra = 2u * FailLowMs;
  DeadlineMs = now + (extra < left ? extra : left);
  return true;
}

bool PlayFromBook(const GoLimits& limits) {
  if (limits.ponder || limits.infinite || !UciOwnBook) return false;
  Move move = BookMoveHere();
  if (move == 0) return false;
  char text[8];
  MoveToText(text, move);
  LogLine("-M: move(book): %s", text);
  PrintLine("bestmove %s\n", text);
  BookMovePlayed = 1;
  return true;
}

}  // namespace

bool UciSearchRunning() { return SearchRunning; }

void UciGo(char* arguments) {
  UciStop();
  EnsureUciPosition();
  ApplyPendingOptions();
  GoLimits limits = ReadGo(arguments);
  ApplyLimits(limits);
  if (PlayFromBook(limits)) return;
  if (BookMovePlayed) {
    BookMovePlayed = 0;
    ExtendTimeOutOfBook();
  }
  AnswerHeld = limits.ponder || limits.infinite;
  EngineState = limits.ponder ? Pondering : Thinking;
  StartEngine(SearchDepthForMove());
  SearchRunning = true;
  if (!limits.ponder) StartClock(false);
}

void UciStop() {
  if (SearchRunning) AnswerSearch();
}

void UciPonderHit() {
  if (!SearchRunning || EngineState != Pondering) return;
  LogLine("-GOOD PONDER");
  EngineState = Thinking;
  AnswerHeld = false;
  StartClock(true);
}

void UciServeSearch() {
  while (SearchRunning) {
    DrainStoppedNotices();
    const bool ended = WaitForStopped(0);
    if (ended && !AnswerHeld) {
      AnswerSearch();
      return;
    }
    std::uint32_t waitMs = NoDeadline;
    if (Timed && !AnswerHeld && DeadlineMs != NoDeadline) {
      const std::uint32_t now = ClockTicks();
      if (static_cast<std::int32_t>(DeadlineMs - now) <= 0) {
        if (!GrantFailLowTime(now)) AnswerSearch();
        continue;
      }
      waitMs = DeadlineMs - now;
    }
    if (WaitForCommandLine(waitMs, ended ? -1 : StoppedNoticeDescriptor()) == InputWaiting) return;
  }
}
