#include "engine/session.h"

#include <csignal>
#include <cstdio>
#include <cstring>

#include "board/log.h"
#include "engine/commandinput.h"
#include "engine/engine.h"
#include "engine/uci.h"
#include "engine/xboard.h"

namespace {

constexpr int WordSize = 256;  // 255 characters and the terminating zero

}  // namespace

void CommandLoop() {
  // xboard interrupts Unix engines with SIGINT while they think or ponder; a
  // closed interface must end the program through end of input, not a signal.
  std::signal(SIGINT, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  EngineState = Waiting;
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::setvbuf(stdin, nullptr, _IONBF, 0);
  std::fflush(nullptr);
  char firstWord[WordSize] = "";
  if (ReadWord(firstWord, WordSize)) LogLine("::cmd:: %s", firstWord);
  if (std::strcmp(firstWord, "uci") == 0)
    UciSession();
  else
    XboardSession(firstWord);
}
