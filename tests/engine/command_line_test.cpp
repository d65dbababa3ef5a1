// The program's own command line: a word it does not know is refused with a
// usage text and a non-zero exit, rather than starting an engine that nobody
// talks to.
#include <gtest/gtest.h>

#include "engine/version.h"
#include "harness/run_velkor.h"

TEST(CommandLine, UnknownWordsAreRefusedWithTheUsage) {
  for (const char* arguments : {"frobnicate", "--helpme", "xboard", "PERFT 3", "--version 2"}) {
    const ProgramRun run = RunVelkor(arguments);
    EXPECT_EQ(run.status, 2) << arguments;
    EXPECT_NE(run.output.find("usage: velkor"), std::string::npos) << arguments;
    EXPECT_EQ(run.output.find("feature"), std::string::npos) << arguments;
  }
}

TEST(CommandLine, VersionAndHelp) {
  const ProgramRun version = RunVelkor("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output, std::string(EngineName) + "\n");
  const ProgramRun help = RunVelkor("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.output.rfind("usage: velkor", 0), 0u);
  EXPECT_NE(help.output.find("\"uci\""), std::string::npos);
  for (const char* setting : {"cores N", "memory N", "Threads", "Hash"})
    EXPECT_NE(help.output.find(setting), std::string::npos) << setting;
}
