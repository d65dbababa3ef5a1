#include "engine/commandinput.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

constexpr int StandardInput = 0;
constexpr int InputBufferSize = 8192;
constexpr int EndOfInput = -1;

char InputBuffer[InputBufferSize];
int InputStart = 0;  // next character to take
int InputEnd = 0;    // one past the last character read from the descriptor
bool DescriptorEnded = false;
bool (*IdleWork)() = nullptr;

bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool IsLineBlank(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

bool InputReady(int timeoutMs) {
  pollfd watch{StandardInput, POLLIN, 0};
  return poll(&watch, 1, timeoutMs) != 0;  // an error, too, is for the read to report
}

// Slices of the idle work run until input arrives or the work is done.
void DoIdleWorkUntilInput() {
  while (IdleWork && !InputReady(0))
    if (!IdleWork()) IdleWork = nullptr;
}

// One read of whatever the descriptor holds, into the free end of the buffer;
// it blocks only when nothing is there yet.
void FillBuffer() {
  if (DescriptorEnded) return;
  if (InputStart == InputEnd) InputStart = InputEnd = 0;
  if (InputStart > 0) {
    std::memmove(InputBuffer, InputBuffer + InputStart, static_cast<std::size_t>(InputEnd - InputStart));
    InputEnd -= InputStart;
    InputStart = 0;
  }
  if (InputEnd == InputBufferSize) return;
  DoIdleWorkUntilInput();
  for (;;) {
    ssize_t got = read(StandardInput, InputBuffer + InputEnd, static_cast<std::size_t>(InputBufferSize - InputEnd));
    if (got > 0) {
      InputEnd += static_cast<int>(got);
      return;
    }
    if (got < 0 && errno == EINTR) continue;
    DescriptorEnded = true;
    return;
  }
}

void UnreadChar(int c) {
  if (c != EndOfInput && InputStart > 0) InputBuffer[--InputStart] = static_cast<char>(c);
}

// Blanks, line ends included, before the next word.
int SkipBlanks() {
  int c;
  do c = ReadChar();
  while (c != EndOfInput && IsBlank(c));
  return c;
}

int SkipLineBlanks() {
  int c;
  do c = ReadChar();
  while (c != EndOfInput && IsLineBlank(c));
  return c;
}

// Drops the blanks and empty lines at the front of the buffer; true when a
// word with its line end, or the end of input, is then buffered. A buffer
// full without a line end counts as a line: no command is that long.
bool CommandLineBuffered() {
  while (InputStart < InputEnd && IsBlank(static_cast<unsigned char>(InputBuffer[InputStart]))) ++InputStart;
  if (DescriptorEnded || (InputStart == 0 && InputEnd == InputBufferSize)) return true;
  if (InputStart == InputEnd) return false;
  return std::memchr(InputBuffer + InputStart, '\n', static_cast<std::size_t>(InputEnd - InputStart)) != nullptr;
}

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

int ReadChar() {
  if (InputStart == InputEnd) FillBuffer();
  if (InputStart == InputEnd) return EndOfInput;
  return static_cast<unsigned char>(InputBuffer[InputStart++]);
}

int PeekChar() {
  int c = ReadChar();
  UnreadChar(c);
  return c;
}

bool InputEnded() { return DescriptorEnded && InputStart == InputEnd; }

bool ReadWord(char* buffer, int size) {
  buffer[0] = 0;
  int c = SkipBlanks();
  if (c == EndOfInput) return false;
  int length = 0;
  while (c != EndOfInput && !IsBlank(c)) {
    if (length < size - 1) buffer[length++] = static_cast<char>(c);
    c = ReadChar();
  }
  buffer[length] = 0;
  UnreadChar(c);
  return true;
}

bool ReadInteger(long long& value) {
  int c = SkipLineBlanks();
  if (c == EndOfInput) return false;
  bool negative = c == '-';
  if (c == '-' || c == '+') c = ReadChar();
  if (c < '0' || c > '9') {
    UnreadChar(c);
    return false;
  }
  value = 0;
  for (; c >= '0' && c <= '9'; c = ReadChar())
    if (value < 1000000000000LL) value = value * 10 + (c - '0');
  UnreadChar(c);
  if (negative) value = -value;
  return true;
}

void ReadRestOfLine(char* buffer, int size) {
  int length = 0;
  int c = ReadChar();
  while (c != EndOfInput) {
    if (length < size - 1) buffer[length++] = static_cast<char>(c);
    if (c == '\n') break;
    c = ReadChar();
  }
  buffer[length] = 0;
}

std::uint32_t ReadSecondsAsMs() {
  long long seconds = 0;
  if (!ReadInteger(seconds)) return 0;
  long long ms = seconds * 1000;
  if (PeekChar() == '.') {
    ReadChar();
    int scale = 100;
    for (int c = PeekChar(); c >= '0' && c <= '9'; c = PeekChar()) {
      ReadChar();
      ms += (c - '0') * scale;
      scale /= 10;
    }
  }
  if (ms <= 0) return 0;
  return ms < 1000000000LL ? static_cast<std::uint32_t>(ms) : 1000000000u;
}

void SetIdleWork(bool (*slice)()) { IdleWork = slice; }

void ResetCommandInput() {
  InputStart = InputEnd = 0;
  DescriptorEnded = false;
  IdleWork = nullptr;
}

InputWait WaitForCommandLine(std::uint32_t ms, int otherDescriptor) {
  const std::int64_t deadline = NowMs() + ms;
  for (;;) {
    if (CommandLineBuffered()) return InputWaiting;
    std::int64_t left = deadline - NowMs();
    if (left < 0) left = 0;
    if (IdleWork && left > 0) {
      if (!IdleWork()) IdleWork = nullptr;
      left = 0;  // look, without waiting, for what arrived meanwhile
    }
    pollfd watch[2] = {{StandardInput, POLLIN, 0}, {otherDescriptor, POLLIN, 0}};
    int ready = poll(watch, otherDescriptor >= 0 ? 2 : 1, left > 1000000 ? 1000000 : static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      if ((left == 0 && NowMs() >= deadline) || ready < 0) return InputWaitTimedOut;
      continue;
    }
    if (otherDescriptor >= 0 && watch[1].revents != 0) return OtherDescriptorReady;
    // Readable, closed or failed: one read takes what is there without blocking.
    if (watch[0].revents != 0) FillBuffer();
  }
}
