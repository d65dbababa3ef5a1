// The interface's command stream into the real command loop, once per input,
// in one process: the bytes arrive on descriptor 0 through a pipe, a line at
// a time, and the loop must end at their end as at "quit", with the engine
// thread joined and, when a position is set up, a consistent board.
//
// Every input starts with a clock that keeps each think short (a fixed 3 ms a
// move, depth 3); the fuzz bytes may change it, since the end of input ends
// any think anyway. An input that begins with the line "uci" is a UCI session
// instead, as it comes: its searches are as long as its "go" lines say. A writer thread feeds the lines and, while its pacing
// budget lasts, lets a think on the engine's move run out before the next
// line, so that the engine plays moves, ponders, and is answered while it does.
//
// The file conversions ("pgn2game" and the like) are left out: they would read
// and write files the fuzz bytes name. They have a target of their own.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "engine/commandinput.h"
#include "engine/enginethread.h"
#include "engine/session.h"
#include "engine/takeback.h"
#include "position_check.h"

using namespace fuzzcheck;

namespace {

const char Prologue[] = "xboard\nlevel 40 0 0\nst 0.003\nsd 3\npost\n";

// Longer inputs are cut: the whole stream must fit in the pipe unread.
constexpr std::size_t MaxInput = 16384;
// How long the writer waits after one line for the engine, and in all.
constexpr auto LineWait = std::chrono::milliseconds(40);
constexpr auto PacingBudget = std::chrono::milliseconds(400);
constexpr auto Step = std::chrono::microseconds(40);

// Words that would name files to read and write lose their digit.
void DropConversions(std::string& text) {
  for (const char* name : {"2game", "2pgn", "2pos"})
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) text[at] = '_';
}

// Silences the descriptor the log file was opened on (its name is in /proc):
// the loop logs every word and every search, which over millions of inputs
// would fill the disk. Standard output, the engine's answers, goes too;
// standard error keeps the sanitizers' reports. VELKOR_FUZZ_LOG=1 keeps
// both, to follow what one input did.
void SilenceOutput() {
  if (std::getenv("VELKOR_FUZZ_LOG")) return;
  const int null = open("/dev/null", O_WRONLY);
  if (null < 0) return;
  for (int fd = 3; fd < 256; ++fd) {
    char link[64], target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, target, sizeof target - 1);
    if (length <= 0) continue;
    target[length] = 0;
    const std::string path(target);
    if (path.size() >= 11 && path.compare(path.size() - 11, 11, "/Velkor.log") == 0) dup2(null, fd);
  }
  dup2(null, 1);
  close(null);
}

// Set once the loop has returned ("quit"): nobody reads the rest.
std::atomic<bool> LoopEnded{false};

int PendingBytes() {
  int pending = 0;
  if (ioctl(0, FIONREAD, &pending) != 0) return 0;
  return pending;
}

void WriteAll(int pipeEnd, const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t written = write(pipeEnd, bytes, count);
    if (written <= 0) return;
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
}

// Writes the stream line by line, waiting after each until the loop has
// taken it and the engine is not thinking on its move, then closes the pipe.
void WriteStream(int pipeEnd, const std::string& text, std::size_t prologueSize) {
  const auto start = std::chrono::steady_clock::now();
  std::size_t at = prologueSize;  // the prologue starts no think
  WriteAll(pipeEnd, text.data(), at);
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    WriteAll(pipeEnd, text.data() + at, end - at);
    at = end;
    const auto lineStart = std::chrono::steady_clock::now();
    while (!LoopEnded.load() && std::chrono::steady_clock::now() - start < PacingBudget &&
           std::chrono::steady_clock::now() - lineStart < LineWait) {
      std::this_thread::sleep_for(Step);
      if (PendingBytes() == 0 && EngineState.load() != Thinking) break;
    }
  }
  close(pipeEnd);
}

// What a board must be after any moves: every redundant view agrees with
// Board, one king each, and, with no search running, the game snapshot is the
// board (a pondered move has been taken back).
void RequireConsistentPosition() {
  RequireBoardViewsAgree();
  Require(HistoryTop >= History && HistoryTop < History + HistorySize, "history top");
  Require(HistoryTop->key == HashKey, "history key");
  Require(std::memcmp(GameBoard, Board, sizeof GameBoard) == 0, "game snapshot");
  Require(CurrentPly == SearchStack, "search stack");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SilenceOutput();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const bool uciSession = size >= 4 && std::memcmp(data, "uci\n", 4) == 0;
  std::string text(uciSession ? "" : Prologue);
  text.append(reinterpret_cast<const char*>(data), size < MaxInput ? size : MaxInput);
  DropConversions(text);

  int ends[2];
  Require(pipe(ends) == 0, "pipe");
  Require(dup2(ends[0], 0) == 0, "pipe onto standard input");
  close(ends[0]);
  ResetCommandInput();
  // Each input is a game of its own: no position from the one before.
  PositionValid = false;
  ForgetGameMoves();

  LoopEnded = false;
  std::thread writer(WriteStream, ends[1], std::cref(text), uciSession ? 0 : sizeof Prologue - 1);
  CommandLoop();
  LoopEnded = true;
  writer.join();

  Require(EngineState.load() == Quitting, "engine thread told to quit");
  if (PositionValid) RequireConsistentPosition();
  return 0;
}
