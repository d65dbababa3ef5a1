#include "engine/xboard.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "board/fen.h"
#include "board/castling.h"
#include "board/log.h"
#include "board/notation.h"
#include "board/position.h"
#include "engine/commandinput.h"
#include "engine/engine.h"
#include "engine/options.h"
#include "engine/version.h"
#include "engine/xboardmove.h"
#include "engine/xboardoutput.h"
#include "gamefiles/commands.h"

namespace {

constexpr int WordSize = 256;          // 255 characters and the terminating zero
constexpr int SetboardLineSize = 255;  // 254 characters and the terminating zero

char CommandWord[WordSize];
char SecondFileName[WordSize];
bool QuitRequested = false;
// The word in CommandWord stopped the engine's think and is still to be run.
bool PendingWord = false;
// "analyze" until "exit": whatever changes the position, the engine searches
// the new one.
bool AnalysisMode = false;

// "ping" while the engine thinks on its move is answered once the move is out.
constexpr int MaxDeferredPongs = 16;
constexpr int PingArgumentSize = 64;
char DeferredPongs[MaxDeferredPongs][PingArgumentSize];
int DeferredPongCount = 0;

const char* const TestPosition = "4rr2/5ppk/1n6/1pQ4p/p2P3P/2P4R/1q3PP1/R5K1 w - -";
constexpr std::uint32_t TestTimePerMove = 2579861226u;  // about 30 days: no limit

// The clock and the limits the interface has given: "level", "st", "sd",
// "test", and the two clocks of "time" and "otim" (negative until given
// after the last "level" or "test").
SearchLimits Limits;
std::int64_t OwnClockMs = -1;
std::int64_t OpponentClockMs = -1;
// Some interfaces never send "time" or "level". Until one of them comes, the
// engine thinks as under xboard's own default control, 40 moves in 5 minutes
// with the clock full, rather than playing the first move it finds.
bool ClockGiven = false;
constexpr int DefaultControlMoves = 40;
constexpr std::int64_t DefaultControlMs = 5 * 60 * 1000;
constexpr std::uint32_t NoTimeLimitMs = 2579861226u;  // about 30 days

// The limits of the engine's move: its own clock is the side to move's.
// Without a clock, "sd" alone searches to its depth and "st" alone its time.
SearchLimits MoveLimits() {
  SearchLimits limits = Limits;
  limits.clockMs[SideToMove] = OwnClockMs;
  limits.clockMs[SideToMove ^ 1] = OpponentClockMs;
  if (ClockGiven || limits.moveTimeMs) return limits;
  if (limits.depth > 0) {
    limits.moveTimeMs = NoTimeLimitMs;
    return limits;
  }
  limits.movesToGo = DefaultControlMoves;
  limits.clockMs[White] = limits.clockMs[Black] = DefaultControlMs;
  return limits;
}

ThinkingEnd ListenWhileThinking();

void TellTableShortfall(const char* wanted, const char* got) {
  PrintLine("telluser Velkor: no memory for a %s hash table; it has %s\n", wanted, got);
}

void PlayEngineMove() { ::PlayEngineMove(MoveLimits(), ListenWhileThinking); }

std::int32_t ClampToInt32(long long value) {
  if (value > 0x7FFFFFFFLL) return 0x7FFFFFFF;
  if (value < -0x7FFFFFFFLL) return -0x7FFFFFFF;
  return static_cast<std::int32_t>(value);
}

// Every word read from the interface is logged, wherever it is read.
bool ReadCommandWord() {
  if (!ReadWord(CommandWord, WordSize)) return false;
  LogLine("::cmd:: %s", CommandWord);
  return true;
}

// ---------------------------------------------------------------------------
// Moves of the opponent.

bool PlayOpponentMove(Move move) {
  if (!PositionValid) {
    LogLine("-M: no position set up, move ignored");
    return false;
  }
  // Interfaces check moves, but a wrong word must not corrupt the game.
  if (!IsLegalGameMove(move)) {
    LogLine("-M: illegal move ignored: %s", CommandWord);
    PrintLine("Illegal move: %s\n", CommandWord);
    return false;
  }
  return PlayGameMove(move);
}

void AnswerWhilePondering(Move move) {
  if (move == PonderedMove()) {
    PonderHit();
    PlayEngineMove();
    return;
  }
  LogLine("-BAD PONDER");
  StopSearch();
  if (PlayOpponentMove(move)) {
    PlayEngineMove();
  } else {
    EngineState = Waiting;  // still waiting for a real reply
  }
}

// False when the state leaves the word to the command table.
bool HandleMove(Move move) {
  switch (EngineState.load()) {
    case Pondering:
      AnswerWhilePondering(move);
      return true;
    case Waiting:
      if (PlayOpponentMove(move) && !PlayBookMove()) PlayEngineMove();
      return true;
    case Idle:
      PlayOpponentMove(move);
      return true;
    case Analyzing:
      StopSearch();
      PlayOpponentMove(move);  // the analysis goes on with the position after it
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------
// Commands.

// A clock in centiseconds; interfaces send a negative clock once the flag
// has fallen, which leaves no time at all.
std::int64_t ClockMs(long long centiseconds) {
  const std::int32_t clock = ClampToInt32(centiseconds);
  return clock > 0 ? std::int64_t(clock) * 10 : 0;
}

// "time": the engine's clock in centiseconds.
void CommandTime() {
  long long own = 0;
  if (!ReadInteger(own)) return;
  OwnClockMs = ClockMs(own);
  ClockGiven = true;
}

// "otim": the opponent's clock, which the time rules do not use.
void CommandOtim() {
  long long opponent = 0;
  if (ReadInteger(opponent)) OpponentClockMs = ClockMs(opponent);
}

// A new control: the clocks are not known until the next "time".
void SetControl(int movesToGo, std::uint32_t incrementMs) {
  ClockGiven = true;
  Limits.movesToGo = movesToGo > 0 ? movesToGo : 0;
  Limits.incrementMs[White] = Limits.incrementMs[Black] = incrementMs;
  OwnClockMs = OpponentClockMs = -1;
}

void CommandGo() {
  AnalysisMode = false;
  StopSearch();
  // The interface would wait for ever for a move that cannot come.
  if (!PositionValid) {
    LogLine("-M: no position set up, go ignored");
    PrintLine("Error (no position): %s\n", CommandWord);
    return;
  }
  if (!PlayBookMove()) PlayEngineMove();
}

void SetUpPosition(const char* text) {
  const SetupProblem problem = SetUpGame(text);
  if (problem == SetupProblem::BookUnreadable) {
    PrintLine("tellusererror BOOK ERROR!\n");
    LogLine("-\ttellusererror BOOK ERROR!\n");
  }
  // A position that stands with an EPD move it does not know has been
  // answered with its warning already; a refused one leaves no position, and
  // the interface must hear why its "go" will not be answered.
  if (problem == SetupProblem::PositionRefused) PrintLine("tellusererror Illegal position\n");
  if (problem == SetupProblem::PositionRefused || problem == SetupProblem::EpdMoveUnknown)
    LogLine("-M: tellusererror Illegal position");
}

void CommandNew() {
  StopSearch();
  SetUpPosition(StartPosition);
  Limits.depth = 0;
  EngineState = Waiting;
  PrintLine("tellics kibitz Velkor chess engine\n");
}

// "level <moves> <base> <increment>"; the base time may be written as
// minutes:seconds, and the increment that follows it is still taken.
void CommandLevel() {
  Limits.moveTimeMs = 0;
  long long moves = 0;
  long long minutes = 0;
  long long seconds = 0;
  if (!ReadInteger(moves)) return;
  std::uint32_t incrementMs = 0;
  if (ReadInteger(minutes)) {
    if (PeekChar() == ':') {
      ReadChar();
      ReadInteger(seconds);
    }
    incrementMs = ReadSecondsAsMs();
  }
  SetControl(ClampToInt32(moves), incrementMs);
}

// "st <seconds>": a fixed time for every move, until the next "level".
void CommandSt() { Limits.moveTimeMs = ReadSecondsAsMs(); }

// "sd <depth>": the deepest iteration; 0 lifts the limit.
void CommandSd() {
  long long depth = 0;
  if (!ReadInteger(depth)) return;
  Limits.depth = depth <= 0 ? 0 : depth > 127 ? 127 : static_cast<int>(depth);
}

void CommandForce() { StopSearch(); }

void CommandSetboard() {
  StopSearch();
  ReadRestOfLine(CommandWord, SetboardLineSize);
  LogLine("setboard %s", CommandWord);
  SetUpPosition(CommandWord);
}

void CommandEasy() { PonderEnabled = 0; }
void CommandHard() { PonderEnabled = 1; }
void CommandPost() { ThinkingOutput = 1; }
void CommandNopost() { ThinkingOutput = 0; }
void CommandQuit() { QuitRequested = true; }

// The moves before a change of the side to move were played with the other
// side to move: they cannot be taken back across it.
void GiveTheMoveTo(int side) {
  if (!GiveMoveTo(side)) LogLine("-M: tellusererror Illegal position");
}

void CommandWhite() { GiveTheMoveTo(White); }
void CommandBlack() { GiveTheMoveTo(Black); }

// A take-back the game has no moves for is ignored, and what the engine was
// doing goes on.
bool CanTakeBack(int plies) {
  if (GameMovesToTakeBack() >= plies) return true;
  LogLine("-M: nothing to take back");
  return false;
}

void TakeBack(int plies) {
  for (int ply = 0; ply < plies && TakeBackGameMove(); ++ply) {
  }
}

// "undo": one ply back; interfaces send it in force mode, where the engine stays.
void CommandUndo() {
  if (!CanTakeBack(1)) return;
  StopSearch();
  TakeBack(1);
}

// "remove": the user's last move and the engine's move before it go; the
// engine goes on playing its side.
void CommandRemove() {
  if (!CanTakeBack(2)) return;
  int state = EngineState.load();
  bool playsASide = state == Waiting || state == Pondering || state == Thinking;
  StopSearch();
  TakeBack(2);
  if (playsASide) EngineState = Waiting;
}

// "?" moves at once while the engine thinks on its move (see
// ListenWhileThinking); at any other time there is nothing to hurry.
void CommandMoveNow() {}

void CommandAnalyze() {
  StopSearch();
  AnalysisMode = true;  // the loop starts the search once the command is done
}

void CommandExit() {
  if (!AnalysisMode) return;
  AnalysisMode = false;
  StopSearch();
}

// "." asks for a status line while analysing: the time in centiseconds, the
// nodes, the depth, the root moves left and in all, and the move under way.
void CommandStatus() {
  if (EngineState != Analyzing) return;
  const SearchStatus status = StatusOfSearch();
  char move[8] = "";
  if (status.move) MoveToText(move, status.move);
  PrintLine("stat01: %u %llu %d %d %d %s\n", status.elapsedMs / 10, static_cast<unsigned long long>(status.nodes),
            status.depth, status.movesLeft, status.movesTotal, move);
}

// The text of line without its leading and trailing blanks and line end.
char* Trimmed(char* line) {
  while (*line == ' ' || *line == '\t') ++line;
  std::size_t length = std::strlen(line);
  while (length > 0 && std::strchr(" \t\r\n", line[length - 1])) line[--length] = '\0';
  return line;
}

// "new" starts a game of standard chess; a "variant" command may follow.
void CommandNewGame() {
  GameNotation = CastlingNotation::Standard;
  CommandNew();
}

// "variant fischerandom": Chess960, from the position "setboard" sends next,
// with castling written O-O and O-O-O as the protocol has it for this
// variant. "variant normal" is standard chess.
void CommandVariant() {
  char line[WordSize];
  ReadRestOfLine(line, WordSize);
  const char* name = Trimmed(line);
  if (std::strcmp(name, "fischerandom") == 0) {
    GameNotation = CastlingNotation::CastleLetters;
  } else if (std::strcmp(name, "normal") == 0) {
    GameNotation = CastlingNotation::Standard;
  } else {
    PrintLine("Error (variant not supported): %s\n", name);
    return;
  }
  // The position of "new" was read as the other variant's.
  SetUpPosition(StartPosition);
}

// ---------------------------------------------------------------------------
// Moves left out of the analysis ("exclude", "include"): either the moves
// excluded one by one, or, after "exclude all", the moves included since.
// They belong to the position they were given in.

Move ListedMoves[256];
int ListedCount = 0;
bool AllExcluded = false;
std::uint64_t ListedForKey = 0;
int ListedForSide = -1;

bool Listed(Move move) { return std::find(ListedMoves, ListedMoves + ListedCount, move) != ListedMoves + ListedCount; }

bool Excluded(Move move) { return AllExcluded != Listed(move); }

void ForgetExclusions() {
  ListedCount = 0;
  AllExcluded = false;
}

void ForgetExclusionsOfOtherPositions() {
  if (HashKey != ListedForKey || SideToMove != ListedForSide) ForgetExclusions();
}

void Unlist(Move move) {
  Move* end = std::remove(ListedMoves, ListedMoves + ListedCount, move);
  ListedCount = static_cast<int>(end - ListedMoves);
}

// "exclude MOVE", "include MOVE", "exclude all", "include all"; an analysis
// under way starts again on the moves now left.
void ChangeExclusions(bool exclude) {
  char line[WordSize];
  ReadRestOfLine(line, WordSize);
  const char* word = Trimmed(line);
  if (EngineState == Analyzing) StopSearch();
  ForgetExclusionsOfOtherPositions();
  ListedForKey = HashKey;
  ListedForSide = SideToMove;
  if (std::strcmp(word, "all") == 0) {
    ForgetExclusions();
    AllExcluded = exclude;
  } else {
    const Move move = TextToMove(word);
    if (!PositionValid || move == 0 || !IsLegalGameMove(move)) {
      PrintLine("Error (illegal move): %s\n", word);
      return;
    }
    // A move goes on the list when its state is to differ from the rest's.
    if (exclude != AllExcluded) {
      if (!Listed(move) && ListedCount < 256) ListedMoves[ListedCount++] = move;
    } else {
      Unlist(move);
    }
  }
}

void CommandExclude() { ChangeExclusions(true); }
void CommandInclude() { ChangeExclusions(false); }

// The argument of "ping" is answered as it came, taken from the rest of its line.
void ReadPingArgument(char* argument) {
  char line[PingArgumentSize];
  ReadRestOfLine(line, PingArgumentSize);
  const char* start = line;
  while (*start == ' ' || *start == '\t') ++start;
  int length = 0;
  while (start[length] && start[length] != ' ' && start[length] != '\t' && start[length] != '\r' &&
         start[length] != '\n')
    ++length;
  std::memcpy(argument, start, static_cast<std::size_t>(length));
  argument[length] = 0;
}

// Every command before a "ping" has taken effect when it is read, except a
// think on the engine's own move: that one ends with the move.
void CommandPing() {
  char argument[PingArgumentSize];
  ReadPingArgument(argument);
  if (EngineState != Thinking) {
    GetReadyToSearch();
    PrintLine("pong %s\n", argument);
    return;
  }
  if (DeferredPongCount == MaxDeferredPongs) {
    LogLine("-M: too many pings while thinking, ping %s not answered", argument);
    return;
  }
  std::memcpy(DeferredPongs[DeferredPongCount++], argument, sizeof argument);
}

// "accepted X", "rejected X": the interface's answer to the feature line
// of X, one command with its word. The word is the name of a feature, never a
// command to run ("accepted ping", "accepted setboard").
void CommandFeatureAnswer() {
  char line[WordSize];
  ReadRestOfLine(line, WordSize);
  LogLine("-M: %s %s", CommandWord, Trimmed(line));
}

void AnswerDeferredPings() {
  for (int i = 0; i < DeferredPongCount; ++i) PrintLine("pong %s\n", DeferredPongs[i]);
  DeferredPongCount = 0;
}

// "cores N" and "memory N" hold from the next search on.
void CommandCores() {
  long long count = 0;
  if (ReadInteger(count)) RequestSearchThreads(count);
}

void CommandMemory() {
  long long megabytes = 0;
  if (ReadInteger(megabytes)) RequestMemoryMegabytes(megabytes);
}

// "egtpath syzygy PATH": the interface names the folders of the engine's
// tablebases; it sends one line for each kind it has, and the engine reads
// Syzygy's only.
void CommandEgtpath() {
  char line[4096];
  ReadRestOfLine(line, sizeof line);
  char* kind = Trimmed(line);
  char* path = kind;
  while (*path && *path != ' ' && *path != '\t') ++path;
  if (*path) *path++ = '\0';
  if (std::strcmp(kind, "syzygy") != 0) {
    LogLine("-M: egtpath for tables of another kind ignored: %s", kind);
    return;
  }
  RequestTablebasePath(Trimmed(path));
}

// The value as the option's type reads it under xboard (a check is 0 or 1);
// false when it is not one.
bool ReadOptionValue(const EngineOption& option, const char* text, OptionValue& value) {
  value.text = text;
  switch (option.type) {
    case OptionType::Check:
      return ReadOptionNumber(text, 0, 1, value.number);
    case OptionType::Spin:
      return ReadSpinValue(option, text, value.number);
    case OptionType::Combo:
      value.number = ChoiceIndex(option, text, Protocol::Xboard);
      return value.number >= 0;
    default:
      return true;  // a button takes no value, a string any
  }
}

// "option NAME=VALUE" sets an option the handshake announced; "option NAME"
// presses a button.
void CommandOption() {
  char line[WordSize];
  ReadRestOfLine(line, WordSize);
  char* name = Trimmed(line);
  char* value = std::strchr(name, '=');
  if (value) *value++ = '\0';
  const EngineOption* option = FindOption(name, Protocol::Xboard);
  if (!value && !(option && option->type == OptionType::Button)) {
    LogLine("-M: option without a value ignored: %s", name);
    return;
  }
  if (!option) {
    LogLine("-M: unknown option ignored: %s", name);
    PrintLine("Error (unknown option): %s\n", name);
    return;
  }
  OptionValue read;
  if (!ReadOptionValue(*option, value ? value : "", read)) {
    LogLine("-M: option %s: unknown value ignored: %s", name, value);
    PrintLine("Error (bad value, unchanged): option %s=%s\n", name, value);
    return;
  }
  option->set(read);
}

void CommandHint() {
  Move move = ExpectedMove();
  if (move == 0) return;
  char text[8];
  MoveToText(text, move);
  PrintLine("Hint: %s\n", text);
}

// The file conversions take an input and an output file name.
void CommandConversion() {
  char command[WordSize];
  std::strcpy(command, CommandWord);  // the file names are read over it
  ReadWord(CommandWord, WordSize);
  ReadWord(SecondFileName, WordSize);
  StopSearch();
  RunConversion(command, CommandWord, SecondFileName);
}

void CommandBenchmark() {
  StopSearch();
  PrintLine("Define __STAT\n");
}

// One move in effect without a time limit.
void CommandTest() {
  StopSearch();
  SetControl(1, 0);
  SetUpPosition(TestPosition);
  Limits.moveTimeMs = TestTimePerMove;
  EngineState = Waiting;
  PonderEnabled = 0;
}

// What a word does when it arrives while the engine thinks on its own move.
enum WhileThinking {
  RunAtOnce,       // settings for the next move, answers that need no board
  StopThinking,    // ends the think without a move, then runs
  MoveNow,         // ends the think and plays the best move found so far
  IgnoreThinking,  // means nothing while the engine is about to move
};

struct Command {
  const char* name;
  bool prefix;  // any word beginning with the name matches
  void (*run)();
  WhileThinking whileThinking;
};

const Command Commands[] = {
    {"time", true, CommandTime, RunAtOnce},
    {"otim", false, CommandOtim, RunAtOnce},
    {"go", true, CommandGo, IgnoreThinking},
    {"new", true, CommandNewGame, StopThinking},
    {"variant", false, CommandVariant, StopThinking},
    {"result", true, CommandNew, StopThinking},
    {"level", true, CommandLevel, RunAtOnce},
    {"force", true, CommandForce, StopThinking},
    {"setboard", true, CommandSetboard, StopThinking},
    {"easy", false, CommandEasy, RunAtOnce},
    {"hard", false, CommandHard, RunAtOnce},
    {"quit", true, CommandQuit, StopThinking},
    {"white", true, CommandWhite, StopThinking},
    {"black", true, CommandBlack, StopThinking},
    {"undo", false, CommandUndo, StopThinking},
    {"remove", false, CommandRemove, StopThinking},
    {"?", false, CommandMoveNow, MoveNow},
    {"st", false, CommandSt, RunAtOnce},
    {"sd", false, CommandSd, RunAtOnce},
    {"post", false, CommandPost, RunAtOnce},
    {"nopost", false, CommandNopost, RunAtOnce},
    {"analyze", false, CommandAnalyze, StopThinking},
    {"exit", false, CommandExit, IgnoreThinking},
    {".", false, CommandStatus, IgnoreThinking},
    {"exclude", false, CommandExclude, IgnoreThinking},
    {"include", false, CommandInclude, IgnoreThinking},
    {"ping", false, CommandPing, RunAtOnce},
    {"accepted", false, CommandFeatureAnswer, RunAtOnce},
    {"rejected", false, CommandFeatureAnswer, RunAtOnce},
    {"hint", false, CommandHint, IgnoreThinking},
    {"cores", false, CommandCores, RunAtOnce},
    {"memory", false, CommandMemory, RunAtOnce},
    {"option", false, CommandOption, RunAtOnce},
    {"egtpath", false, CommandEgtpath, RunAtOnce},
    {"pgn2game", false, CommandConversion, StopThinking},
    {"pgnlist2game", false, CommandConversion, StopThinking},
    {"game2pgn", false, CommandConversion, StopThinking},
    {"game2pos", false, CommandConversion, StopThinking},
    {"benchmark", false, CommandBenchmark, StopThinking},
    {"test", false, CommandTest, StopThinking},
};

bool Matches(const Command& command, const char* word) {
  if (command.prefix) return std::strncmp(word, command.name, std::strlen(command.name)) == 0;
  return std::strcmp(word, command.name) == 0;
}

const Command* FindCommand(const char* word) {
  for (const Command& command : Commands)
    if (Matches(command, word)) return &command;
  return nullptr;
}

void HandleWord() {
  Move move = TextToMove(CommandWord);
  if (move && HandleMove(move)) return;
  if (const Command* command = FindCommand(CommandWord)) command->run();
}

// After every command: while analysing, a position without a search gets one.
void KeepAnalysing() {
  if (!AnalysisMode || QuitRequested || !PositionValid || EngineState == Analyzing) return;
  SearchLimits analysis;
  analysis.infinite = true;
  ForgetExclusionsOfOtherPositions();
  if (AllExcluded || ListedCount > 0) {
    Move legal[256];
    const int count = LegalGameMoves(legal);
    for (int i = 0; i < count; ++i)
      if (!Excluded(legal[i])) analysis.searchMoves[analysis.searchMoveCount++] = legal[i];
    // Every move left out: nothing to analyse until one comes back.
    if (analysis.searchMoveCount == 0 && count > 0) return;
  }
  EngineState = Analyzing;
  StartSearch(analysis);
}

// One word that arrived while the engine thinks on its move; moves and words
// outside the table mean nothing then.
ThinkingEnd TakeWordWhileThinking() {
  if (TextToMove(CommandWord) != 0) return ThinkingGoesOn;
  const Command* command = FindCommand(CommandWord);
  if (!command) return ThinkingGoesOn;
  switch (command->whileThinking) {
    case RunAtOnce:
      command->run();
      return ThinkingGoesOn;
    case StopThinking:
      PendingWord = true;
      return ThinkingInterrupted;
    case MoveNow:
      return MoveNowAsked;
    default:
      return ThinkingGoesOn;
  }
}

ThinkingEnd ListenWhileThinking() {
  for (;;) {
    if (WaitForInputOrMove(true) != EngineWait::InputWaiting) return ThinkingTimeUp;
    // The interface is gone: nobody is left to play the move to.
    if (!ReadCommandWord()) return ThinkingInterrupted;
    ThinkingEnd end = TakeWordWhileThinking();
    if (end != ThinkingGoesOn) return end;
  }
}

// "feature option=..." as xboard announces an option: a combo's choices
// apart by " /// ", its default marked with "*".
void PrintOption(const EngineOption& option) {
  const char* name = OptionName(option, Protocol::Xboard);
  const long long value = OptionDefault(option, Protocol::Xboard);
  switch (option.type) {
    case OptionType::Check:
      PrintLine("feature option=\"%s -check %lld\"\n", name, value);
      break;
    case OptionType::Spin:
      PrintLine("feature option=\"%s -spin %lld %lld %lld\"\n", name, value, option.low, option.high);
      break;
    case OptionType::Combo: {
      char line[256];
      int length = std::snprintf(line, sizeof line, "feature option=\"%s -combo", name);
      for (int i = 0; option.choices[i] && length < static_cast<int>(sizeof line); ++i)
        length += std::snprintf(line + length, sizeof line - static_cast<std::size_t>(length), "%s %s%s",
                                i > 0 ? " ///" : "", i == value ? "*" : "", option.choices[i]);
      PrintLine("%s\"\n", line);
      break;
    }
    case OptionType::Button:
      PrintLine("feature option=\"%s -button\"\n", name);
      break;
    case OptionType::String:
      PrintLine("feature option=\"%s -string %s\"\n", name, option.text ? option.text : "");
      break;
  }
}

// A refused network is worth a dialog; a loaded one a line in the status.
void TellFileNotice(const char* text, bool problem) {
  PrintLine("%s Velkor: %s\n", problem ? "tellusererror" : "telluser", text);
}

const EngineListener XboardListener{XboardReporter, TellTableShortfall, TellFileNotice};

// The first word named the protocol; it is not run as a command.
void Handshake() {
  if (std::strncmp(CommandWord, "xboard", 6) != 0)
    PrintLine("Engine works only with xboard protocol ver. 2\n");
  PrintLine("\n");
  PrintLine("feature %s=%s\n", "done", "0");
  PrintLine("feature %s=%s\n", "setboard", "1");
  PrintLine("feature myname=\"%s\"\n", EngineName);
  // The engine answers "ping" itself, and reads its input while it thinks.
  PrintLine("feature %s=%s\n", "ping", "1");
  PrintLine("feature %s=%s\n", "sigint", "0");
  // The interface may give the engine its cores and its memory.
  PrintLine("feature %s=%s\n", "smp", "1");
  PrintLine("feature %s=%s\n", "memory", "1");
  // Moves can be left out of the analysis.
  PrintLine("feature %s=%s\n", "exclude", "1");
  // Endgame tablebases: the interface names their folders with "egtpath".
  PrintLine("feature egt=\"%s\"\n", "syzygy");
  // Chess960 is xboard's "fischerandom".
  PrintLine("feature variants=\"%s\"\n", "normal,fischerandom");
  for (int i = 0; i < EngineOptionCount; ++i)
    if (OptionName(EngineOptions[i], Protocol::Xboard)) PrintOption(EngineOptions[i]);
  // The interface waits for this line before anything else: the engine
  // thread and the table are made once it is out, before the next command is
  // read.
  PrintLine("feature done=1\n");
  StartUpEngine(XboardListener);
  // The game stands at the starting position from the start, as after "new":
  // an interface that never sends "new" plays from it. A book that cannot be
  // read is reported by the first "new".
  SetUpGame(StartPosition);
  WarmUpWhileIdle();
}

// The loop's own state belongs to one run of it: a second run in the same
// process starts as the first did.
void ResetSession() {
  QuitRequested = false;
  PendingWord = false;
  AnalysisMode = false;
  DeferredPongCount = 0;
  Limits = SearchLimits{};
  OwnClockMs = OpponentClockMs = -1;
  ClockGiven = false;
  ForgetExclusions();
  BookEnabled = true;
  PonderEnabled = 1;
  ThinkingOutput = 1;
  ForgetBookMoves();
  StartSessionOptions(Protocol::Xboard);
}

}  // namespace

void XboardSession(const char* firstWord) {
  ResetSession();
  std::snprintf(CommandWord, WordSize, "%s", firstWord);
  Handshake();
  while (!QuitRequested) {
    if (!PendingWord && !ReadCommandWord()) break;
    PendingWord = false;
    HandleWord();
    AnswerDeferredPings();
    KeepAnalysing();
  }
  if (!QuitRequested) LogLine("-M: end of input");
  ShutDownEngine();
}
