// What the engine holds as the game position, read from its log: every search
// logs its root as "-FEN:\t" and the position's four FEN fields. In force mode
// "analyze" starts such a search at once and "exit" ends it.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "harness/engine_process.h"

inline std::vector<std::string> LogLinesWith(const EngineProcess& engine, const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& line : ReadLogLines(engine))
    if (line.compare(0, prefix.size(), prefix) == 0) found.push_back(line);
  return found;
}

// Waits until the log holds at least count lines starting with prefix; the
// last of them, or "" on timeout.
inline std::string WaitForLogLines(const EngineProcess& engine, const std::string& prefix, size_t count,
                                   int timeoutMs) {
  long long deadline = NowMs() + timeoutMs;
  for (;;) {
    std::vector<std::string> found = LogLinesWith(engine, prefix);
    if (found.size() >= count) return found.back();
    if (NowMs() >= deadline) return "";
    usleep(10000);
  }
}

// The engine's game position; leaves it in force mode. The pong tells that
// the search stopped by "force" has logged all it will.
inline std::string EngineBoard(EngineProcess& engine) {
  const std::string prefix = "-FEN:\t";
  Send(engine, "force");
  Send(engine, "ping engine-board");
  if (WaitForLine(engine, {"pong engine-board"}, 30000).empty()) return "";
  size_t before = LogLinesWith(engine, prefix).size();
  Send(engine, "analyze");
  std::string line = WaitForLogLines(engine, prefix, before + 1, 30000);
  Send(engine, "exit");
  return line.empty() ? "" : line.substr(prefix.size());
}

// A thinking line: four blanks and the depth.
inline bool IsThinkingLine(const std::string& line) {
  return line.size() > 4 && line.compare(0, 4, "    ") == 0 && line[4] >= '0' && line[4] <= '9';
}

inline int CountThinkingLines(const std::string& output) {
  int count = 0;
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    count += IsThinkingLine(output.substr(start, end - start));
    start = end + 1;
  }
  return count;
}

// The last thinking line that comes before the first line starting with
// prefix (a "move"); "" when there is none.
inline std::string LastThinkingLineBefore(const std::string& output, const std::string& prefix) {
  std::istringstream lines(output);
  std::string last;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(prefix, 0) == 0) break;
    if (IsThinkingLine(line)) last = line;
  }
  return last;
}
