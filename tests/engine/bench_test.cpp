/*
 * Runs the program's bench command and checks the text it prints: one line per position, then a
 * total whose node count serves as a signature of the search. Repeated single-threaded runs must
 * give the same count, while the threaded run is checked only for its lines. Bad arguments must
 * end in a usage message and a non-zero status.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "harness/run_velkor.h"
#include "search/line_match.h"

namespace {

// Drops the exit status, so a failed run shows up only as missing lines.
std::string RunBench(int depth) { return RunVelkor("bench " + std::to_string(depth)).output; }

TEST(Bench, SameNodeTotalOnEveryRun) {
  const std::string first = RunBench(3);
  const char* positionLine = " *[0-9]+  depth +[0-9]+  score +-?[0-9]+  move [^ ]+ +nodes +[0-9]+";
  const char* totalLine = "Bench: ([0-9]+) nodes [0-9]+ ms [0-9]+ nps";
  std::istringstream lines(first);
  std::string line;
  int positions = 0;
  std::string total;
  while (std::getline(lines, line)) {
    if (MatchesWholeLine(line, totalLine, &total)) continue;
    EXPECT_TRUE(MatchesWholeLine(line, positionLine)) << line;
    if (MatchesWholeLine(line, positionLine)) ++positions;
  }
  EXPECT_GE(positions, 25);
  ASSERT_FALSE(total.empty()) << first;
  EXPECT_GT(std::stoull(total), 0u);

  // Only the node count is compared, since time and speed differ between runs; the trailing "
  // nodes " keeps 123 from matching 1234.
  const std::string second = RunBench(3);
  EXPECT_NE(second.find("Bench: " + total + " nodes "), std::string::npos) << second;
}

}  // namespace

// Helpers search beside the main search: the total varies, each position
// still ends with a move or its result.
TEST(Bench, SeveralThreadsSearchEveryPosition) {
  const std::string output = RunVelkor("bench 6 3").output;
  std::istringstream lines(output);
  int positions = 0;
  for (std::string line; std::getline(lines, line);)
    positions += MatchesWholeLine(line, " *[0-9]+  depth +[0-9]+  score +-?[0-9]+  move [^ ]+ +nodes +[0-9]+");
  EXPECT_EQ(positions, 30) << output;
  EXPECT_NE(output.find("Bench: "), std::string::npos) << output;
  // The pattern above takes any word as the move, so "move none" would pass it.
  EXPECT_EQ(output.find("move none"), std::string::npos) << output;
}

// Each search has a signature of its own, the same on every run.
TEST(Bench, ModernHasASignatureOfItsOwn) {
  const char* totalLine = "Bench: ([0-9]+) nodes [0-9]+ ms [0-9]+ nps";
  std::string totals[3];
  // The first two runs are identical to prove repeatability.
  const char* arguments[3] = {"bench 6 1 Modern", "bench 6 1 Modern", "bench 6 1 Classic"};
  for (int run = 0; run < 3; ++run) {
    std::istringstream lines(RunVelkor(arguments[run]).output);
    for (std::string line; std::getline(lines, line);) MatchesWholeLine(line, totalLine, &totals[run]);
    ASSERT_FALSE(totals[run].empty()) << arguments[run];
  }
  EXPECT_EQ(totals[0], totals[1]);
  EXPECT_NE(totals[0], totals[2]);
  // Without further arguments, bench must act as one thread with Classic.
  EXPECT_EQ(totals[2], [] {
    std::string total;
    std::istringstream lines(RunBench(6));
    for (std::string line; std::getline(lines, line);) MatchesWholeLine(line, "Bench: ([0-9]+) nodes [0-9]+ ms [0-9]+ nps", &total);
    return total;
  }());
}

TEST(Bench, ArgumentsOtherThanADepthAndThreadsAreRefused) {
  // Depths 1 and 128 are out of range, trailing characters spoil a number, and the search name is
  // case-sensitive.
  for (const char* arguments : {"bench abc", "bench 1", "bench 128", "bench 3x", "bench 3 0", "bench 3 2x", "bench 3 2 1",
                                "bench 3 1 modern", "bench 3 1 Modern x"}) {
    const ProgramRun run = RunVelkor(arguments);
    EXPECT_NE(run.status, 0) << arguments;
    EXPECT_NE(run.output.find("usage: velkor bench"), std::string::npos) << arguments;
  }
}
