// Another evaluation network through either protocol's option: a file that
// cannot serve is refused with its reason, the network in use stays, and
// the engine plays on.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "harness/engine_process.h"
#include "harness/uci_session.h"

namespace {

const int SearchTimeoutMs = 60000;

// The stream is a temporary that closes at the end of its statement, so the bytes are written out
// before the path is handed to the engine.
std::string WriteBytes(const std::string& dir, const std::string& name, const std::string& bytes) {
  const std::string path = dir + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

}  // namespace

TEST(EvalFile, UciRefusesBadFilesAndPlaysOn) {
  EngineProcess engine;
  std::vector<std::string> identity;
  ASSERT_TRUE(uci::Open(engine, &identity));
  bool listed = false;
  // The whole line has to match, default included; |= keeps an earlier match when later lines
  // differ.
  for (const std::string& line : identity) listed |= line == "option name EvalFile type string default built-in";
  EXPECT_TRUE(listed);
  // Each file fails at a different stage: it cannot be opened, it ends after 8 bytes, or it is
  // long enough to get past the length check and fails on its header.
  const struct {
    std::string file;
    std::string says;
  } cases[] = {
      {engine.dir + "/missing.nnue", "cannot open network file " + engine.dir + "/missing.nnue"},
      {WriteBytes(engine.dir, "short.nnue", "VELKORNN"), "refused: truncated"},
      {WriteBytes(engine.dir, "text.nnue", std::string(394780, 'x')), "refused: wrong header"},
  };
  for (const auto& c : cases) {
    Send(engine, "setoption name EvalFile value " + c.file);
    const std::string line = WaitForLine(engine, {"info string "}, 10000);
    // One line has to carry both the reason for the refusal and the news that the network has not
    // changed.
    EXPECT_NE(line.find(c.says), std::string::npos) << line;
    EXPECT_NE(line.find("the built-in network stays in use"), std::string::npos) << line;
  }
  Send(engine, "setoption name Search value Modern");
  Send(engine, "position startpos moves e2e4");
  Send(engine, "go depth 6");
  EXPECT_FALSE(uci::BestMoveOf(uci::AwaitBestMove(engine, SearchTimeoutMs)).empty());
  // The option's default value works as a name too: it selects the built-in network without a
  // file.
  Send(engine, "setoption name EvalFile value built-in");
  EXPECT_NE(WaitForLine(engine, {"info string "}, 10000).find("the built-in network is in use"), std::string::npos);
  EXPECT_EQ(DiscardEngine(engine), 0);
}

// Under this protocol the refusal must arrive as "tellusererror" instead of an "info string" line.
TEST(EvalFile, XboardRefusesBadFilesAndPlaysOn) {
  EngineProcess engine;
  ASSERT_TRUE(StartEngineProcess(engine));
  std::vector<std::string> features;
  ASSERT_TRUE(Handshake(engine, &features));
  Send(engine, "option EvalFile=" + engine.dir + "/missing.nnue");
  const std::string line = WaitForLine(engine, {"tellusererror "}, 10000);
  EXPECT_NE(line.find("cannot open network file"), std::string::npos) << line;
  Send(engine, "option Search=Modern");
  Send(engine, "new");
  Send(engine, "st 1");
  // After "new" this is the opponent's move as White, so the engine has to answer for Black. With
  // "st 1" it has one second a move, far below the timeout.
  Send(engine, "e2e4");
  EXPECT_FALSE(WaitForLine(engine, {"move "}, SearchTimeoutMs).empty());
  EXPECT_EQ(DiscardEngine(engine), 0);
}
