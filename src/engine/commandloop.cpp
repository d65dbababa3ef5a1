#include "engine/commandloop.h"

#include <csignal>
#include <cstdio>
#include <cstring>

#include "board/fen.h"
#include "board/log.h"
#include "board/makemove.h"
#include "board/notation.h"
#include "board/position.h"
#include "board/tables.h"
#include "board/zobrist.h"
#include "engine/enginethread.h"
#include "engine/playmove.h"
#include "engine/settings.h"
#include "gamefiles/commands.h"
#include "search/hashtable.h"

namespace {

constexpr int WordSize = 256;          // 255 characters and the terminating zero
constexpr int SetboardLineSize = 255;  // 254 characters and the terminating zero

char CommandWord[WordSize];
char SecondFileName[WordSize];
bool InputEnded = false;
bool QuitRequested = false;

const char* const StartPosition = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
const char* const TestPosition = "4rr2/5ppk/1n6/1pQ4p/p2P3P/2P4R/1q3PP1/R5K1 w - -";
constexpr std::uint32_t TestTimePerMove = 2579861226u;  // about 30 days: no limit

// ---------------------------------------------------------------------------
// Reading the command stream. Only the main thread reads standard input.

bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

int SkipBlanks() {
  int c;
  do c = std::getc(stdin);
  while (c != EOF && IsBlank(c));
  if (c == EOF) InputEnded = true;
  return c;
}

// One blank-delimited word; a longer word is cut to what the buffer holds and
// its rest dropped. The blank after the word stays in the stream, as the rest
// of a "setboard" line starts with it.
bool ReadWord(char* buffer, int size) {
  buffer[0] = 0;
  if (InputEnded) return false;
  int c = SkipBlanks();
  if (c == EOF) return false;
  int length = 0;
  while (c != EOF && !IsBlank(c)) {
    if (length < size - 1) buffer[length++] = static_cast<char>(c);
    c = std::getc(stdin);
  }
  buffer[length] = 0;
  if (c != EOF) std::ungetc(c, stdin);
  return true;
}

int PeekChar() {
  int c = std::getc(stdin);
  if (c != EOF) std::ungetc(c, stdin);
  return c;
}

// A decimal integer with optional sign, after any blanks; on failure the
// offending character stays in the stream for the next word read.
bool ReadInteger(long long& value) {
  if (InputEnded) return false;
  int c = SkipBlanks();
  if (c == EOF) return false;
  bool negative = c == '-';
  if (c == '-' || c == '+') c = std::getc(stdin);
  if (c < '0' || c > '9') {
    if (c != EOF) std::ungetc(c, stdin);
    return false;
  }
  value = 0;
  for (; c >= '0' && c <= '9'; c = std::getc(stdin))
    if (value < 1000000000000LL) value = value * 10 + (c - '0');
  if (c != EOF) std::ungetc(c, stdin);
  if (negative) value = -value;
  return true;
}

std::int32_t ClampToInt32(long long value) {
  if (value > 0x7FFFFFFFLL) return 0x7FFFFFFF;
  if (value < -0x7FFFFFFFLL) return -0x7FFFFFFF;
  return static_cast<std::int32_t>(value);
}

// The rest of the line, its leading blank and line end included; a longer
// line is cut and its rest dropped.
void ReadRestOfLine(char* buffer, int size) {
  int length = 0;
  int c = std::getc(stdin);
  while (c != EOF) {
    if (length < size - 1) buffer[length++] = static_cast<char>(c);
    if (c == '\n') break;
    c = std::getc(stdin);
  }
  if (c == EOF) InputEnded = true;
  buffer[length] = 0;
}

// An increment in seconds, whole or with a fraction ("level 0 2 0.5").
std::uint32_t ReadIncrementMs() {
  long long seconds = 0;
  if (!ReadInteger(seconds)) return 0;
  long long ms = seconds * 1000;
  if (PeekChar() == '.') {
    std::getc(stdin);
    int scale = 100;
    for (int c = PeekChar(); c >= '0' && c <= '9'; c = PeekChar()) {
      std::getc(stdin);
      ms += (c - '0') * scale;
      scale /= 10;
    }
  }
  if (ms <= 0) return 0;
  return ms < 1000000000LL ? static_cast<std::uint32_t>(ms) : 1000000000u;
}

// ---------------------------------------------------------------------------
// Moves of the opponent.

// A pondered move may still be on the board: take it back before the
// position is used for anything else.
void StopSearch() {
  StopEngine();
  TakeBackPonderMove();
}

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
  return ApplyGameMove(move);
}

void AnswerWhilePondering(Move move) {
  if (move == PonderMove) {
    AcceptPonderMove();
    LogLine("-GOOD PONDER");
    PlayEngineMove();
    return;
  }
  LogLine("-BAD PONDER");
  StopEngine();
  TakeBackPonderMove();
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
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------
// Commands.

// Clocks arrive in centiseconds: "time <own>" and then "otim <opponent's>".
void ReadClock() {
  long long own = 0;
  long long opponent = 0;
  if (!ReadInteger(own)) return;
  ReadWord(CommandWord, WordSize);
  ReadInteger(opponent);
  SetTimeFromClock(ClampToInt32(own));
}

void CommandGo() {
  StopSearch();
  if (!PositionValid) {
    LogLine("-M: no position set up, go ignored");
    return;
  }
  if (!PlayBookMove()) PlayEngineMove();
}

void CommandNew() {
  StopSearch();
  SetPosition(StartPosition, true);
  EngineState = Waiting;
  PrintLine("tellics kibitz Velkor chess engine\n");
}

// "level <moves> <base> <increment>"; the base time may be written as
// minutes:seconds, and the increment that follows it is still taken.
void CommandLevel() {
  long long moves = 0;
  long long minutes = 0;
  long long seconds = 0;
  if (!ReadInteger(moves)) return;
  std::uint32_t incrementMs = 0;
  if (ReadInteger(minutes)) {
    if (PeekChar() == ':') {
      std::getc(stdin);
      ReadInteger(seconds);
    }
    incrementMs = ReadIncrementMs();
  }
  SetLevel(ClampToInt32(moves), incrementMs);
}

void CommandForce() { StopSearch(); }

void CommandSetboard() {
  StopSearch();
  ReadRestOfLine(CommandWord, SetboardLineSize);
  LogLine("setboard %s", CommandWord);
  if (!SetPosition(CommandWord, true)) LogLine("-M: tellusererror Illegal position");
}

void CommandEasy() { PonderEnabled = 0; }
void CommandHard() { PonderEnabled = 1; }
void CommandQuit() { QuitRequested = true; }

// An en-passant square is the reply right of the side that was to move. Left
// standing when the other side gets the move, it would let that side's pawns
// "capture" a pawn that is not there and leave a phantom piece behind.
void DropEnPassantSquare() {
  if (EpSquare == 0) return;
  HashKey ^= Zobrist[0][EpSquare];
  PawnKey ^= static_cast<std::uint32_t>(Zobrist[0][EpSquare]);
  HistoryTop->key = HashKey;
  EpSquare = 0;
  GameEpSquare = 0;
}

void GiveMoveTo(int side) {
  StopSearch();
  if (side == SideToMove) return;
  DropEnPassantSquare();
  SideToMove = side;
  if (PositionValid && !KingsSafeForSideToMove()) {
    PositionValid = false;
    LogLine("-M: tellusererror Illegal position");
  }
}

void CommandWhite() { GiveMoveTo(White); }
void CommandBlack() { GiveMoveTo(Black); }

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

void CommandTest() {
  StopSearch();
  SetTestClock();
  SetPosition(TestPosition, true);
  TimePerMove = TestTimePerMove;
  EngineState = Waiting;
  PonderEnabled = 0;
}

struct Command {
  const char* name;
  bool prefix;  // any word beginning with the name matches
  void (*run)();
};

const Command Commands[] = {
    {"go", true, CommandGo},
    {"new", true, CommandNew},
    {"result", true, CommandNew},
    {"level", true, CommandLevel},
    {"force", true, CommandForce},
    {"setboard", true, CommandSetboard},
    {"easy", false, CommandEasy},
    {"hard", false, CommandHard},
    {"quit", true, CommandQuit},
    {"white", true, CommandWhite},
    {"black", true, CommandBlack},
    {"pgn2game", false, CommandConversion},
    {"pgnlist2game", false, CommandConversion},
    {"game2pgn", false, CommandConversion},
    {"game2pos", false, CommandConversion},
    {"benchmark", false, CommandBenchmark},
    {"test", false, CommandTest},
};

bool Matches(const Command& command, const char* word) {
  if (command.prefix) return std::strncmp(word, command.name, std::strlen(command.name)) == 0;
  return std::strcmp(word, command.name) == 0;
}

void HandleWord() {
  if (std::strncmp(CommandWord, "time", 4) == 0) {
    ReadClock();
    return;
  }
  Move move = TextToMove(CommandWord);
  if (move && HandleMove(move)) return;
  for (const Command& command : Commands) {
    if (Matches(command, CommandWord)) {
      command.run();
      return;
    }
  }
}

// The engine thread wakes, sees Quitting and ends.
void ShutDownEngine() {
  StopSearch();
  EngineState = Quitting;
  StartEngine(128);
  JoinEngineThread();
}

}  // namespace

bool InitEngine() {
  BookMovePlayed = 0;
  EngineState = Waiting;
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::setvbuf(stdin, nullptr, _IONBF, 0);
  std::fflush(nullptr);
  if (ReadWord(CommandWord, WordSize)) LogLine("::cmd:: %s", CommandWord);
  if (std::strncmp(CommandWord, "xboard", 6) != 0)
    PrintLine("Engine works only with xboard protocol ver. 2\n");
  PrintLine("\n");
  PrintLine("feature %s=%s\n", "done", "0");
  PrintLine("feature %s=%s\n", "setboard", "1");
  CreateEngineEvents();
  EngineState = Waiting;
  StartEngineThread();
  InitTables();
  ClearHashTable();
  PrintLine("feature done=1\n");
  return true;
}

void CommandLoop() {
  // xboard interrupts Unix engines with SIGINT while they think or ponder; a
  // closed interface must end the program through end of input, not a signal.
  std::signal(SIGINT, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  PonderEnabled = 1;
  EngineState = Idle;
  if (!InitEngine()) return;
  while (!QuitRequested && ReadWord(CommandWord, WordSize)) {
    LogLine("::cmd:: %s", CommandWord);
    HandleWord();
  }
  if (!QuitRequested) LogLine("-M: end of input");
  ShutDownEngine();
}
