// Runs the velkor binary with command-line arguments in a scratch directory
// (the program writes its log file where it runs) and collects what it prints.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

struct ProgramRun {
  std::string output;  // standard output and standard error together
  int status;          // exit code, -1 when the program did not exit normally
};

inline ProgramRun RunVelkor(const std::string& arguments) {
  char directory[] = "/tmp/velkor-run-XXXXXX";
  if (!mkdtemp(directory)) return {"", -1};
  const std::string command =
      std::string("cd ") + directory + " && '" + VELKOR_BINARY + "' " + arguments + " 2>&1";
  ProgramRun run{"", -1};
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  std::system((std::string("rm -rf ") + directory).c_str());
  return run;
}
