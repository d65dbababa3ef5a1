/*
 * Runs a UCI session from the opening handshake to shutdown, reading one command line at a time
 * and dispatching it through a table of handlers. Handlers get the rest of the line as a writable
 * buffer shared by all commands, so its text lasts only until the next line is read. Options are
 * checked here before they are passed on to the engine, while positions and searches go to their
 * own modules. Between commands the loop hands control to the running search, which gives it back
 * once it is answered or input is waiting.
 */
#include "engine/uci.h"

#include <cstring>

#include "board/log.h"
#include "engine/commandinput.h"
#include "engine/engine.h"
#include "engine/ucigo.h"
#include "engine/ucioutput.h"
#include "engine/uciposition.h"
#include "engine/ucitext.h"
#include "engine/version.h"
#include "search/searchthreads.h"

namespace {

constexpr int WordSize = 256;
// A "position" line carries the whole game: room for thousands of moves.
constexpr int LineSize = 1 << 16;
constexpr int MaxHashMegabytes = 65536;

char CommandWord[WordSize];
char Arguments[LineSize];
bool QuitRequested = false;
bool PonderOption = false;  // the interface decides when to ponder; the option only says it may

void PrintIdentity() {
  PrintLine("id name %s\n", EngineName);
  PrintLine("id author %s\n", EngineAuthor);
  PrintLine("option name Hash type spin default %d min 1 max %d\n", TableMegabytes(), MaxHashMegabytes);
  PrintLine("option name Threads type spin default 1 min 1 max %d\n", MaxSearchThreads);
  PrintLine("option name Ponder type check default false\n");
  PrintLine("option name OwnBook type check default true\n");
  PrintLine("option name Clear Hash type button\n");
  PrintLine("option name Search type combo default Classic var Classic var Modern\n");
  PrintLine("option name MultiPV type spin default 1 min 1 max %d\n", MaxPvLines);
  PrintLine("option name UCI_LimitStrength type check default false\n");
  PrintLine("option name UCI_Elo type spin default %d min %d max %d\n", LimitedEloDefault, LimitedEloLowest,
            LimitedEloHighest);
}

// Leaves flag untouched when the value is neither word, so a caller can pass a live setting
// directly.
bool ReadCheckValue(const char* value, bool& flag) {
  if (SameUciName(value, "true")) flag = true;
  else if (SameUciName(value, "false")) flag = false;
  else return false;
  return true;
}

// The caller may use number only when this returns true; both bounds are allowed values.
bool ReadSpinValue(const char* value, int low, int high, long long& number) {
  return ParseUciNumber(value, number) && number >= low && number <= high;
}

// The name runs to "value", and may hold blanks ("Clear Hash").
void SplitOption(char* arguments, char* name, char* value) {
  // Both stay empty when the line does not begin with "name"; the caller then reports an unknown
  // option.
  name[0] = value[0] = '\0';
  char* cursor = arguments;
  char* word = NextUciWord(cursor);
  if (!word || std::strcmp(word, "name") != 0) return;
  char* target = name;
  while ((word = NextUciWord(cursor))) {
    // Only the first "value" switches the target; a later one is kept as part of the value's text.
    if (target == name && std::strcmp(word, "value") == 0) {
      target = value;
      continue;
    }
    // The 2 covers the joining blank and the terminator: 200 characters plus a word of 54 just
    // fill the 256. A word that does not fit is dropped whole, and shorter ones after it may still
    // be added.
    if (std::strlen(target) + std::strlen(word) + 2 > WordSize) continue;
    if (*target) std::strcat(target, " ");
    std::strcat(target, word);
  }
}

void CommandSetoption(char* arguments) {
  char name[WordSize];
  char value[WordSize];
  SplitOption(arguments, name, value);
  bool good = true;
  long long number = 0;
  if (SameUciName(name, "Hash")) {
    good = ReadSpinValue(value, 1, MaxHashMegabytes, number);
    if (good) RequestTableMegabytes(number);
  } else if (SameUciName(name, "Threads")) {
    good = ReadSpinValue(value, 1, MaxSearchThreads, number);
    if (good) RequestSearchThreads(number);
  } else if (SameUciName(name, "Ponder")) {
    good = ReadCheckValue(value, PonderOption);
  } else if (SameUciName(name, "OwnBook")) {
    good = ReadCheckValue(value, BookEnabled);
  } else if (SameUciName(name, "Search")) {
    good = SameUciName(value, "Classic") || SameUciName(value, "Modern");
    if (good) RequestSearchStyle(SameUciName(value, "Modern") ? SearchStyle::Modern : SearchStyle::Classic);
  } else if (SameUciName(name, "MultiPV")) {
    good = ReadSpinValue(value, 1, MaxPvLines, number);
    if (good) RequestPvLines(static_cast<int>(number));
  } else if (SameUciName(name, "UCI_LimitStrength")) {
    bool on = false;
    good = ReadCheckValue(value, on);
    if (good) RequestStrengthLimit(on);
  } else if (SameUciName(name, "UCI_Elo")) {
    good = ReadSpinValue(value, LimitedEloLowest, LimitedEloHighest, number);
    if (good) RequestLimitedElo(static_cast<int>(number));
  } else if (SameUciName(name, "Clear Hash")) {
    ClearSearchResultsWhenIdle();
  } else {
    PrintLine("info string unknown option '%s'\n", name);
    // Returns early so that an unknown name is not also reported as a bad value.
    return;
  }
  if (!good) PrintLine("info string option %s: bad value '%s'; unchanged\n", name, value);
}

void CommandUci(char*) {
  PrintIdentity();
  PrintLine("uciok\n");
}
void CommandIsready(char*) {
  GetReadyToSearch();
  PrintLine("readyok\n");
}
void CommandNewGame(char*) {
  UciStop();
  UciNewGame();
}
// The running search must be answered first, because its best move is checked for legality against
// the board that the new position is about to change.
void CommandPosition(char* arguments) {
  UciStop();
  UciPosition(arguments);
}
void CommandGo(char* arguments) { UciGo(arguments); }
void CommandStop(char*) { UciStop(); }
void CommandPonderhit(char*) { UciPonderHit(); }
void CommandQuit(char*) { QuitRequested = true; }
// Listed in the table so that these words do not draw the "unknown command" message.
void CommandIgnored(char*) {}

struct UciCommand {
  const char* name;
  void (*run)(char* arguments);
};

const UciCommand Commands[] = {
    {"uci", CommandUci},         {"isready", CommandIsready},       {"setoption", CommandSetoption},
    {"ucinewgame", CommandNewGame}, {"position", CommandPosition},  {"go", CommandGo},
    {"stop", CommandStop},       {"ponderhit", CommandPonderhit},   {"quit", CommandQuit},
    {"debug", CommandIgnored},   {"register", CommandIgnored},
};

// One command line: its word, and the rest of the line as its arguments.
bool ReadCommandLine() {
  if (!ReadWord(CommandWord, WordSize)) return false;
  ReadRestOfLine(Arguments, LineSize);
  std::size_t length = std::strlen(Arguments);
  while (length > 0 && (Arguments[length - 1] == '\n' || Arguments[length - 1] == '\r')) Arguments[--length] = 0;
  LogLine("::cmd:: %s%s", CommandWord, Arguments);
  return true;
}

void RunCommand() {
  for (const UciCommand& command : Commands) {
    if (std::strcmp(CommandWord, command.name) == 0) {
      command.run(Arguments);
      return;
    }
  }
  PrintLine("info string unknown command '%s'\n", CommandWord);
}

void TellTableShortfall(const char* wanted, const char* got) {
  PrintLine("info string no memory for a %s hash table: it has %s\n", wanted, got);
}

const EngineListener UciListener{UciReporter, TellTableShortfall};

}  // namespace

void UciSession() {
  QuitRequested = false;
  BookEnabled = true;
  PonderEnabled = 1;
  PonderOption = false;
  ResetUciSearch();
  // An interface that speaks UCI ends games itself and asks for a move all
  // the same.
  SearchDrawnPositions(true);
  ReadRestOfLine(Arguments, LineSize);  // the rest of the "uci" line
  PrintIdentity();
  UciNewGame();
  StartUpEngine(UciListener);
  EngineState = Idle;
  PrintLine("uciok\n");
  WarmUpWhileIdle();
  while (!QuitRequested) {
    // Must come before the read: this call watches the move's deadline and sends the answer, and
    // neither happens while the loop is reading a command.
    if (UciSearchRunning()) UciServeSearch();
    if (!ReadCommandLine()) break;
    RunCommand();
  }
  if (!QuitRequested) LogLine("-M: end of input");
  // A search still running at "quit" or end of input gets its "bestmove" here, before the engine
  // it depends on is shut down.
  UciStop();
  ShutDownEngine();
  SearchDrawnPositions(false);
}
