// The program's own command line: a word it does not know is refused with a
// usage text and a non-zero exit, rather than starting an engine that nobody
// talks to.
#include <gtest/gtest.h>

#include "common/run_velkor.h"

TEST(CommandLine, UnknownWordsAreRefusedWithTheUsage) {
  for (const char* arguments : {"frobnicate", "--help", "xboard", "PERFT 3"}) {
    const ProgramRun run = RunVelkor(arguments);
    EXPECT_EQ(run.status, 2) << arguments;
    EXPECT_NE(run.output.find("usage: velkor"), std::string::npos) << arguments;
    EXPECT_EQ(run.output.find("feature"), std::string::npos) << arguments;
  }
}
