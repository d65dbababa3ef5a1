/*
 * Runs a UCI session: each pass of the loop reads one line into two static buffers, looks its
 * first word up in a table and runs the handler found there. Handlers receive the argument buffer
 * itself and split it in place, so the words they point to last only until the next line is read.
 * While a "go" is unanswered, the loop serves the search before it reads on. A new game, a new
 * position and a new "go" each end and answer the running search first.
 */
#include "engine/uci.h"

#include <cstdio>
#include <cstring>

#include "board/log.h"
#include "engine/commandinput.h"
#include "engine/engine.h"
#include "engine/options.h"
#include "engine/ucigo.h"
#include "engine/ucioutput.h"
#include "engine/uciposition.h"
#include "engine/ucitext.h"
#include "engine/version.h"

namespace {

constexpr int WordSize = 256;
// A "position" line carries the whole game: room for thousands of moves.
constexpr int LineSize = 1 << 16;

char CommandWord[WordSize];
char Arguments[LineSize];
// Ends the loop after the current command; once the loop is over it also tells a "quit" from the
// end of input.
bool QuitRequested = false;

// "option name X type ...", as UCI announces an option.
void PrintOption(const EngineOption& option) {
  const char* name = OptionName(option, Protocol::Uci);
  const long long value = OptionDefault(option, Protocol::Uci);
  switch (option.type) {
    case OptionType::Check:
      PrintLine("option name %s type check default %s\n", name, value ? "true" : "false");
      break;
    case OptionType::Spin:
      PrintLine("option name %s type spin default %lld min %lld max %lld\n", name, value, option.low, option.high);
      break;
    case OptionType::Combo: {
      char line[256];
      int length = std::snprintf(line, sizeof line, "option name %s type combo default %s", name,
                                 option.choices[value]);
      // snprintf returns the length it wanted, not what it wrote. With 250 characters in place, a
      // choice needing 11 more makes length 261: the test then ends the loop before the size
      // subtraction can wrap, and the line stays cut at 255 characters.
      for (int i = 0; option.choices[i] && length < static_cast<int>(sizeof line); ++i)
        length += std::snprintf(line + length, sizeof line - static_cast<std::size_t>(length), " var %s",
                                option.choices[i]);
      PrintLine("%s\n", line);
      break;
    }
    case OptionType::Button:
      PrintLine("option name %s type button\n", name);
      break;
    case OptionType::String:
      // An empty default is written as interfaces expect it.
      PrintLine("option name %s type string default %s\n", name,
                option.text && *option.text ? option.text : "<empty>");
      break;
  }
}

void PrintIdentity() {
  PrintLine("id name %s\n", EngineName);
  PrintLine("id author %s\n", EngineAuthor);
  for (int i = 0; i < EngineOptionCount; ++i)
    if (OptionName(EngineOptions[i], Protocol::Uci)) PrintOption(EngineOptions[i]);
}

bool ReadCheckValue(const char* value, long long& flag) {
  if (SameUciName(value, "true")) flag = 1;
  else if (SameUciName(value, "false")) flag = 0;
  else return false;
  return true;
}

// The value as the option's type reads it; false when it is not one.
bool ReadValue(const EngineOption& option, const char* text, OptionValue& value) {
  // Points into the caller's buffer, which for "setoption" is a local array: the pointer is good
  // only until that command returns.
  value.text = text;
  switch (option.type) {
    case OptionType::Check:
      return ReadCheckValue(text, value.number);
    case OptionType::Spin:
      return ReadSpinValue(option, text, value.number);
    case OptionType::Combo:
      value.number = ChoiceIndex(option, text, Protocol::Uci);
      return value.number >= 0;
    default:
      return true;  // a button takes no value, a string any
  }
}

// The name runs to "value", and may hold blanks ("Clear Hash").
void SplitOption(char* arguments, char* name, char* value) {
  // Both strings are valid even when the line does not begin with "name"; they are then empty.
  name[0] = value[0] = '\0';
  char* cursor = arguments;
  char* word = NextUciWord(cursor);
  if (!word || std::strcmp(word, "name") != 0) return;
  char* target = name;
  while ((word = NextUciWord(cursor))) {
    // Only the first "value" switches over: "name Clear Hash value a value b" gives "Clear Hash"
    // and "a value b".
    if (target == name && std::strcmp(word, "value") == 0) {
      target = value;
      continue;
    }
    // The 2 counts the joining blank and the terminating zero: after 250 characters a word of 4
    // still fits in 256, and one of 5 is dropped.
    if (std::strlen(target) + std::strlen(word) + 2 > WordSize) continue;
    if (*target) std::strcat(target, " ");
    std::strcat(target, word);
  }
}

void CommandSetoption(char* arguments) {
  char name[WordSize];
  char value[WordSize];
  SplitOption(arguments, name, value);
  const EngineOption* option = FindOption(name, Protocol::Uci);
  if (!option) {
    PrintLine("info string unknown option '%s'\n", name);
    return;
  }
  OptionValue read;
  if (!ReadValue(*option, value, read)) {
    PrintLine("info string option %s: bad value '%s'; unchanged\n", name, value);
    return;
  }
  option->set(read);
}

// A further "uci" within the session only repeats the announcement; the engine is not started
// again.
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
void CommandPosition(char* arguments) {
  // The answer checks its move for legality on the current board, so the old search must be
  // answered before the position changes.
  UciStop();
  UciPosition(arguments);
}
void CommandGo(char* arguments) { UciGo(arguments); }
void CommandStop(char*) { UciStop(); }
void CommandPonderhit(char*) { UciPonderHit(); }
void CommandQuit(char*) { QuitRequested = true; }
void CommandIgnored(char*) {}

struct UciCommand {
  const char* name;
  // The arguments are writable because handlers put terminating zeros between the words.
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

// The flag that marks a problem is unused: either kind of notice goes out as an "info string".
void TellFileNotice(const char* text, bool) { PrintLine("info string %s\n", text); }

const EngineListener UciListener{UciReporter, TellTableShortfall, TellFileNotice};

}  // namespace

void UciSession() {
  // These statics outlive a session, so a second one in the same process must reset them.
  QuitRequested = false;
  BookEnabled = true;
  PonderEnabled = 1;
  ResetUciSearch();
  StartSessionOptions(Protocol::Uci);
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
    // Returns once input is waiting or the search has been answered, so the blocking read below
    // does not hold up a finished move.
    if (UciSearchRunning()) UciServeSearch();
    if (!ReadCommandLine()) break;
    RunCommand();
  }
  if (!QuitRequested) LogLine("-M: end of input");
  // After "quit" or the end of input a search may still be running; it gets its "bestmove" before
  // the engine shuts down.
  UciStop();
  ShutDownEngine();
  SearchDrawnPositions(false);
}
