#include "engine/ucigo.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "board/log.h"
#include "board/notation.h"
#include "board/position.h"
#include "engine/engine.h"
#include "engine/uciposition.h"
#include "engine/ucitext.h"

namespace {

constexpr long long Absent = LLONG_MIN;

// What a "go" asks for; Absent where it does not say.
struct GoLimits {
  long long wtime = Absent, btime = Absent, winc = Absent, binc = Absent, movestogo = Absent;
  long long movetime = Absent, depth = Absent, nodes = Absent;
  // "mate N": search until a mate in N moves or less is found. Without a
  // clock the search ends by itself once it has found a mate, and runs until
  // "stop" while it has not.
  long long mate = Absent;
  bool ponder = false;
  bool infinite = false;
  Move searchMoves[MaxRootMoveFilter];
  int searchMoveCount = 0;
};

// The search under way, as the main thread keeps it.
bool GoUnanswered = false;
bool AnswerHeld = false;  // "go ponder" and "go infinite" answer only after "ponderhit" or "stop"
bool Timed = false;       // a clock or a move time limits the search
MoveTime Time{0, 0, 0};       // the time of the move searched

long long* NumberFor(GoLimits& limits, const char* word) {
  struct Field {
    const char* name;
    long long GoLimits::*field;
  };
  static const Field fields[] = {{"wtime", &GoLimits::wtime},         {"btime", &GoLimits::btime},
                                 {"winc", &GoLimits::winc},           {"binc", &GoLimits::binc},
                                 {"movestogo", &GoLimits::movestogo}, {"movetime", &GoLimits::movetime},
                                 {"depth", &GoLimits::depth},         {"nodes", &GoLimits::nodes},
                                 {"mate", &GoLimits::mate}};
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
void ReadSearchMoves(char*& cursor, GoLimits& limits) {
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
    } else if (limits.searchMoveCount < MaxRootMoveFilter) {
      limits.searchMoves[limits.searchMoveCount++] = move;
    }
  }
}

GoLimits ReadGo(char* arguments) {
  GoLimits limits;
  char* cursor = arguments;
  while (char* word = NextUciWord(cursor)) {
    if (std::strcmp(word, "ponder") == 0) {
      limits.ponder = true;
    } else if (std::strcmp(word, "infinite") == 0) {
      limits.infinite = true;
    } else if (std::strcmp(word, "searchmoves") == 0) {
      ReadSearchMoves(cursor, limits);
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
  if (limits.mate != Absent && limits.mate < 1) {
    PrintLine("info string go: mate needs a number of moves from 1; ignored\n");
    limits.mate = Absent;
  }
  return limits;
}

std::uint32_t Milliseconds(long long value) {
  if (value <= 0) return 0;
  return value < 1000000000LL ? static_cast<std::uint32_t>(value) : 1000000000u;
}

// The limits of the search: the clock of the side to move, a clock not given
// beside the other's counting as run out; "movetime" as a fixed time.
SearchLimits LimitsOf(const GoLimits& go) {
  SearchLimits limits;
  const bool clockGiven = go.wtime != Absent || go.btime != Absent;
  if (clockGiven) {
    long long clocks[2];
    long long increments[2];
    clocks[White] = go.wtime;
    clocks[Black] = go.btime;
    increments[White] = go.winc;
    increments[Black] = go.binc;
    for (int side : {Black, White}) {
      limits.clockMs[side] = clocks[side] == Absent || clocks[side] < 0 ? 0 : clocks[side];
      limits.incrementMs[side] = increments[side] == Absent ? 0 : Milliseconds(increments[side]);
    }
    limits.movesToGo = go.movestogo > 0 ? static_cast<int>(go.movestogo) : 0;
  }
  if (go.movetime != Absent) limits.moveTimeMs = go.movetime > 0 ? Milliseconds(go.movetime) : 1;
  if (go.depth != Absent) limits.depth = go.depth < 1 ? 1 : go.depth > 127 ? 127 : static_cast<int>(go.depth);
  if (go.nodes != Absent && go.nodes > 0) limits.nodes = static_cast<std::uint64_t>(go.nodes);
  limits.infinite = go.infinite;
  limits.ponder = go.ponder;
  limits.searchMoveCount = go.searchMoveCount;
  std::memcpy(limits.searchMoves, go.searchMoves, sizeof(Move) * static_cast<std::size_t>(go.searchMoveCount));
  return limits;
}

// The engine's clock starts: at "go", or at "ponderhit" for a pondering search.
void StartClock(bool wasPondering) {
  if (Timed) {
    StartMoveClock(Time, ClockTicks(), wasPondering);
  } else {
    StartUntimedMoveClock();
  }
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
  StopSearch();
  GoUnanswered = false;
  AnswerHeld = false;
  const ScoredMove result = LastSearchResult();
  Answer(result.move, result.score);
}

bool PlayFromBook(const GoLimits& limits) {
  if (limits.ponder || limits.infinite || !BookEnabled) return false;
  Move move = BookMoveHere();
  if (move == 0) return false;
  char text[8];
  MoveToText(text, move);
  LogLine("-M: move(book): %s", text);
  PrintLine("bestmove %s\n", text);
  NoteBookMovePlayed();
  return true;
}

}  // namespace

bool UciSearchRunning() { return GoUnanswered; }

void ResetUciSearch() {
  GoUnanswered = false;
  AnswerHeld = false;
  ForgetBookMoves();
}

void UciGo(char* arguments) {
  UciStop();
  EnsureUciPosition();
  const GoLimits go = ReadGo(arguments);
  const SearchLimits limits = LimitsOf(go);
  Timed = limits.clockMs[SideToMove] >= 0 || limits.moveTimeMs > 0;
  if (PlayFromBook(go)) return;
  Time = PlanSearchTime(limits, SideToMove);
  AnswerHeld = go.ponder || go.infinite;
  EngineState = go.ponder ? Pondering : Thinking;
  StartSearch(limits);
  GoUnanswered = true;
  if (!go.ponder) StartClock(false);
}

void UciStop() {
  if (GoUnanswered) AnswerSearch();
}

void UciPonderHit() {
  if (!GoUnanswered || EngineState != Pondering) return;
  PonderHit();
  EngineState = Thinking;
  AnswerHeld = false;
  StartClock(true);
}

void UciServeSearch() {
  if (GoUnanswered && WaitForInputOrMove(!AnswerHeld) != EngineWait::InputWaiting) AnswerSearch();
}
