// Drives the real velkor binary as a chess interface does: through pipes, in a
// working directory of its own, reading with timeouts so that a hung engine
// fails the test instead of hanging it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/version.h"

struct EngineProcess {
  pid_t pid = -1;
  int toEngine = -1;
  int fromEngine = -1;
  std::string pending;  // output read but not yet taken as lines
  std::string all;      // everything the engine printed
  std::string dir;      // its working directory
  int exitStatus = -1;
  long long addressSpaceLimit = 0;  // bytes the engine may map; 0: no limit
};

inline std::string MakeTempDir() {
  char name[] = "/tmp/velkor-engine-test-XXXXXX";
  const char* made = mkdtemp(name);
  return made ? std::string(made) : std::string();
}

// Starts the engine in dir (a fresh temporary directory when empty); another
// program may be named instead of the engine under test.
inline bool StartEngineProcess(EngineProcess& engine, std::string dir = "", const char* binary = VELKOR_BINARY) {
  engine.dir = dir.empty() ? MakeTempDir() : dir;
  int in[2];
  int out[2];
  if (engine.dir.empty() || pipe(in) != 0 || pipe(out) != 0) return false;
  engine.pid = fork();
  if (engine.pid < 0) return false;
  if (engine.pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    close(in[0]);
    close(in[1]);
    close(out[0]);
    close(out[1]);
    if (chdir(engine.dir.c_str()) != 0) _exit(126);
    if (engine.addressSpaceLimit > 0) {
      const rlimit limit{static_cast<rlim_t>(engine.addressSpaceLimit), static_cast<rlim_t>(engine.addressSpaceLimit)};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(125);
    }
    execl(binary, binary, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  engine.toEngine = in[1];
  engine.fromEngine = out[0];
  signal(SIGPIPE, SIG_IGN);
  return true;
}

inline void Send(EngineProcess& engine, const std::string& text) {
  std::string line = text + "\n";
  const char* data = line.data();
  size_t left = line.size();
  while (left > 0 && engine.toEngine >= 0) {
    ssize_t written = write(engine.toEngine, data, left);
    if (written <= 0) return;
    data += written;
    left -= static_cast<size_t>(written);
  }
}

inline void CloseInput(EngineProcess& engine) {
  if (engine.toEngine >= 0) close(engine.toEngine);
  engine.toEngine = -1;
}

inline long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Reads what is there within timeoutMs; false at end of output or timeout.
inline bool ReadMore(EngineProcess& engine, int timeoutMs) {
  if (engine.fromEngine < 0) return false;
  pollfd watch{engine.fromEngine, POLLIN, 0};
  if (poll(&watch, 1, timeoutMs) <= 0) return false;
  char buffer[4096];
  ssize_t got = read(engine.fromEngine, buffer, sizeof buffer);
  if (got <= 0) {
    close(engine.fromEngine);
    engine.fromEngine = -1;
    return false;
  }
  engine.pending.append(buffer, static_cast<size_t>(got));
  engine.all.append(buffer, static_cast<size_t>(got));
  return true;
}

// The next whole output line, without its line end; false on timeout.
inline bool ReadLine(EngineProcess& engine, std::string& line, int timeoutMs) {
  long long deadline = NowMs() + timeoutMs;
  for (;;) {
    size_t end = engine.pending.find('\n');
    if (end != std::string::npos) {
      line = engine.pending.substr(0, end);
      engine.pending.erase(0, end + 1);
      return true;
    }
    long long left = deadline - NowMs();
    if (left <= 0 || !ReadMore(engine, static_cast<int>(left))) return false;
  }
}

// Reads lines until one starts with one of the prefixes; that line, or "" on
// timeout. The lines passed over are appended to skipped.
inline std::string WaitForLine(EngineProcess& engine, const std::vector<std::string>& prefixes,
                               int timeoutMs, std::vector<std::string>* skipped = nullptr) {
  long long deadline = NowMs() + timeoutMs;
  std::string line;
  for (;;) {
    long long left = deadline - NowMs();
    if (left <= 0 || !ReadLine(engine, line, static_cast<int>(left))) return "";
    for (const std::string& prefix : prefixes)
      if (line.compare(0, prefix.size(), prefix) == 0) return line;
    if (skipped) skipped->push_back(line);
  }
}

// Everything printed from now until timeoutMs of silence.
inline std::string DrainOutput(EngineProcess& engine, int quietMs) {
  while (ReadMore(engine, quietMs)) {
  }
  std::string rest = engine.pending;
  engine.pending.clear();
  return rest;
}

// The exit code, or -1 when the engine did not end within timeoutMs (it is
// then killed), or -2 when a signal ended it.
inline int WaitForExit(EngineProcess& engine, int timeoutMs) {
  if (engine.pid <= 0) return engine.exitStatus;
  long long deadline = NowMs() + timeoutMs;
  for (;;) {
    int status = 0;
    pid_t done = waitpid(engine.pid, &status, WNOHANG);
    if (done == engine.pid) {
      engine.pid = -1;
      engine.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
      DrainOutput(engine, 0);
      return engine.exitStatus;
    }
    if (NowMs() >= deadline) break;
    ReadMore(engine, 20);
  }
  kill(engine.pid, SIGKILL);
  waitpid(engine.pid, nullptr, 0);
  engine.pid = -1;
  return -1;
}

// Ends the process whatever state it is in and removes its directory; the
// exit code as WaitForExit gives it (-1 for a process never started). A
// sanitizer report ends the engine with a non-zero code.
inline int DiscardEngine(EngineProcess& engine) {
  if (engine.pid > 0) {
    Send(engine, "quit");
    CloseInput(engine);
    WaitForExit(engine, 20000);
  }
  CloseInput(engine);
  if (engine.fromEngine >= 0) close(engine.fromEngine);
  engine.fromEngine = -1;
  if (!engine.dir.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(engine.dir, ignored);
    engine.dir.clear();
  }
  return engine.exitStatus;
}

inline std::string ReadLogText(const EngineProcess& engine) {
  std::ifstream file(engine.dir + "/Velkor.log");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The whole lines of the log: a line the engine is still writing (no line end
// yet) is left for the next read.
inline std::vector<std::string> ReadLogLines(const EngineProcess& engine) {
  std::vector<std::string> lines;
  std::string text = ReadLogText(engine);
  text.erase(text.find_last_of('\n') + 1);
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// Waits until the log holds a line starting with prefix (the engine thread
// writes some lines after the output the test waits for).
inline bool WaitForLogLine(const EngineProcess& engine, const std::string& prefix, int timeoutMs) {
  long long deadline = NowMs() + timeoutMs;
  do {
    for (const std::string& line : ReadLogLines(engine))
      if (line.compare(0, prefix.size(), prefix) == 0) return true;
    usleep(20000);
  } while (NowMs() < deadline);
  return false;
}

inline int CountLinesStarting(const std::vector<std::string>& lines, const std::string& prefix) {
  int count = 0;
  for (const std::string& line : lines) count += line.compare(0, prefix.size(), prefix) == 0;
  return count;
}

// The key line that every game move leaves in the log: two hexadecimal halves.
inline bool IsKeyLine(const std::string& line) {
  size_t blank = line.find(' ');
  if (blank == std::string::npos || blank == 0 || blank + 1 == line.size()) return false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (i == blank) continue;
    char c = line[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

inline int CountKeyLines(const std::vector<std::string>& lines) {
  int count = 0;
  for (const std::string& line : lines) count += IsKeyLine(line);
  return count;
}

// Everything the xboard handshake prints, up to "feature done=1".
inline std::string XboardHandshakeOutput() {
  return std::string("\nfeature done=0\nfeature setboard=1\nfeature myname=\"") + EngineName +
         "\"\nfeature ping=1\nfeature sigint=0\nfeature smp=1\nfeature memory=1\nfeature exclude=1\n"
         "feature egt=\"syzygy\"\n"
         "feature variants=\"normal,fischerandom\"\n"
         "feature option=\"Search -combo *Classic /// Modern\"\nfeature option=\"MultiPV -spin 1 1 64\"\n"
         "feature option=\"Limit strength -check 0\"\nfeature option=\"Strength in Elo -spin 1800 1400 2300\"\n"
         "feature option=\"Move Overhead -spin 0 0 5000\"\nfeature option=\"EvalFile -string built-in\"\n"
         "feature option=\"SyzygyProbeDepth -spin 1 1 100\"\nfeature option=\"Syzygy50MoveRule -check 1\"\n"
         "feature option=\"SyzygyProbeLimit -spin 7 0 7\"\n"
         "feature done=1\n";
}

// Handshake as xboard does it, with the words it sends that the engine
// ignores; the feature lines go to features.
inline bool Handshake(EngineProcess& engine, std::vector<std::string>* features = nullptr) {
  Send(engine, "xboard");
  Send(engine, "protover 2");
  if (WaitForLine(engine, {"feature done=1"}, 60000, features).empty()) return false;
  Send(engine, "accepted setboard");
  Send(engine, "accepted done");
  return true;
}
