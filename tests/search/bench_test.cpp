/*
 * Runs the built program's bench command at depth 3 as a child process and checks the text it
 * prints. The node total captured from the first run must appear again in a second run.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs "velkor bench <depth>" in a scratch directory (the program writes its
// log file where it runs) and returns its standard output.
std::string RunBench(int depth) {
  // mkdtemp writes the final name over the X's, so this must be a writable array.
  char directory[] = "/tmp/velkor-bench-XXXXXX";
  if (!mkdtemp(directory)) return "";
  std::string command = std::string("cd ") + directory + " && " + VELKOR_BINARY + " bench " + std::to_string(depth);
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    pclose(pipe);
  }
  std::system((std::string("rm -rf ") + directory).c_str());
  return output;
}

TEST(Bench, SameNodeTotalOnEveryRun) {
  const std::string first = RunBench(3);
  const std::regex positionLine(R"(\s*\d+  depth +\d+  score +-?\d+  move \S+ +nodes +\d+)");
  const std::regex totalLine(R"(Bench: (\d+) nodes \d+ ms \d+ nps)");
  std::istringstream lines(first);
  std::string line;
  int positions = 0;
  std::string total;
  std::smatch match;
  while (std::getline(lines, line)) {
    if (std::regex_match(line, match, totalLine))
      total = match[1];
    else
      EXPECT_TRUE(std::regex_match(line, positionLine)) << line;
    if (std::regex_match(line, positionLine)) ++positions;
  }
  EXPECT_GE(positions, 25);
  // Fatal, because std::stoull throws on an empty string.
  ASSERT_FALSE(total.empty()) << first;
  EXPECT_GT(std::stoull(total), 0u);

  // Times and speeds may differ between runs, so only the total is compared. The trailing " nodes
  // " keeps 12 from matching 123.
  const std::string second = RunBench(3);
  EXPECT_NE(second.find("Bench: " + total + " nodes "), std::string::npos) << second;
}

}  // namespace
