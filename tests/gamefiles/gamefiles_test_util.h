// Test helpers for the game files: scratch directories, whole-file reads and
// writes, runs of the real binary in a given directory, and the board set up
// the way the converters set it up.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/position.h"
#include "board/tables.h"
#include "book/positionsetup.h"
#include "eval/inittables.h"
#include "gamefiles/gamerecord.h"
#include "search/searchstack.h"

namespace gamefilestest {

inline void SetUpStart() {
  static const bool tablesBuilt = (InitTables(), true);
  (void)tablesBuilt;
  CurrentPly = SearchStack;
  ASSERT_TRUE(SetPosition(StartPositionText, false));
}

inline std::string Fen() {
  char buffer[128];
  WriteFen(buffer);
  return buffer;
}

// A directory of its own for each test, removed at the end.
struct ScratchDir {
  std::string path;
  ScratchDir() {
    char name[] = "/tmp/velkor-gamefiles-XXXXXX";
    path = mkdtemp(name) ? name : "";
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string operator/(const std::string& name) const { return path + "/" + name; }
};

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
}

inline std::string ReadText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

inline std::vector<std::string> Fields(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream stream(line);
  while (std::getline(stream, field, separator)) fields.push_back(field);
  return fields;
}

struct RunResult {
  std::string output;  // standard output and standard error
  int status;          // exit code, -1 when the program did not exit normally
};

// Runs a shell command line in dir; "velkor" in it stands for the binary.
inline RunResult RunIn(const std::string& dir, const std::string& commandLine) {
  std::string command = commandLine;
  for (std::size_t at = command.find("velkor "); at != std::string::npos; at = command.find("velkor ", at + 1)) {
    const std::string binary = std::string("'") + VELKOR_BINARY + "' ";
    command.replace(at, 7, binary);
    at += binary.size() - 1;
  }
  RunResult run{"", -1};
  const std::string full = "cd '" + dir + "' && " + command + " 2>&1";
  if (FILE* pipe = popen(full.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  return run;
}

inline bool HaveProgram(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// The games of a GAME file as their words, header first.
inline std::vector<std::vector<std::uint16_t>> GameWords(const std::string& path) {
  std::vector<std::vector<std::uint16_t>> games;
  std::ifstream file(path, std::ios::binary);
  static GameRecord record;
  while (ReadGame(record, file)) games.emplace_back(record.moves, record.moves + PlyCount(record) + 1);
  return games;
}

inline const char* const PgnThreeGames =
    "[Event \"one\"]\n[Result \"1-0\"]\n\n1. e4 e5 2. Nf3 Nc6 1-0\n\n"
    "[Event \"two\"]\n[Result \"*\"]\n\n1. d4 d5 *\n\n"
    "[Event \"three\"]\n[Result \"1/2-1/2\"]\n\n1. c4 e5 2. Nc3 Nf6 1/2-1/2\n";

}  // namespace gamefilestest
