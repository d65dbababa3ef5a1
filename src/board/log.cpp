/*
 * Writes the log file and stdout for several threads, each behind its own mutex, so that logging
 * and printing do not wait for each other. If the log file cannot be opened, the log calls do
 * nothing and printing still works.
 */
#include "board/log.h"

#include <cstdio>
#include <mutex>

namespace {

std::mutex LogMutex;
std::mutex PrintMutex;

// Opened and emptied before the program proper starts, closed at exit.
struct LogFile {
  std::FILE* file = std::fopen("Velkor.log", "w");
  ~LogFile() {
    if (file) std::fclose(file);
  }
};

LogFile& TheLog() {
  // Being local, it is opened on first use, even by a static initialiser that runs before
  // LogOpenedAtStart.
  static LogFile log;
  return log;
}

[[maybe_unused]] const bool LogOpenedAtStart = (TheLog(), true);

}  // namespace

void LogLine(const char* format, ...) {
  std::FILE* file = TheLog().file;
  if (!file) return;
  std::lock_guard<std::mutex> hold(LogMutex);
  va_list args;
  va_start(args, format);
  std::vfprintf(file, format, args);
  va_end(args);
  std::fputc('\n', file);
  std::fflush(file);
}

void PrintLine(const char* format, ...) {
  char line[4096];
  va_list args;
  va_start(args, format);
  int length = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (length < 0) return;
  // vsnprintf returns the full length wanted: a text of 5000 is cut to 4095 characters, losing its
  // line end.
  if (length >= static_cast<int>(sizeof line)) length = sizeof line - 1;
  std::lock_guard<std::mutex> hold(PrintMutex);
  std::fwrite(line, 1, static_cast<std::size_t>(length), stdout);
  std::fflush(stdout);
}

void LogText(const char* text, bool flush) {
  std::FILE* file = TheLog().file;
  if (!file) return;
  std::lock_guard<std::mutex> hold(LogMutex);
  std::fputs(text, file);
  if (flush) std::fflush(file);
}
