// The Modern search through the real program's pipes: chosen by an option in
// either protocol, it plays legal moves, and the mates it reports are at
// their true distance, also when the table holds them from another ply.
#include <gtest/gtest.h>

#include "harness/uci_session.h"

namespace {

const int SearchTimeoutMs = 60000;

class ModernUci : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(uci::Open(engine));
    Send(engine, "setoption name Search value Modern");
    Send(engine, "setoption name OwnBook value false");
  }
  void TearDown() override { EXPECT_EQ(DiscardEngine(engine), 0); }

  // The last info line of a search of the position to the depth, and its answer.
  std::string LastInfo(const std::string& position, int depth, std::string* answer = nullptr) {
    Send(engine, position);
    Send(engine, "go depth " + std::to_string(depth));
    std::vector<std::string> infos;
    const std::string best = uci::AwaitBestMove(engine, SearchTimeoutMs, &infos);
    if (answer) *answer = best;
    for (auto line = infos.rbegin(); line != infos.rend(); ++line)
      if (line->rfind("info depth ", 0) == 0) return *line;
    return "";
  }

  EngineProcess engine;
};

// A mate in 3 with rook and king; after the first two plies of its line the
// same game stands at a mate in 2, which the table already holds from the
// first search two plies deeper.
TEST_F(ModernUci, MatesAreReportedAtTheirTrueDistanceThroughTheTable) {
  const std::string fen = "1k6/8/3K4/8/8/8/8/7R w - - 0 1";
  std::string answer;
  std::string info = LastInfo("position fen " + fen, 20, &answer);
  EXPECT_NE(info.find(" score mate 3 "), std::string::npos) << info;
  EXPECT_EQ(uci::BestMoveOf(answer), "d6c6") << answer;
  info = LastInfo("position fen " + fen + " moves d6c6 b8a7", 20, &answer);
  EXPECT_NE(info.find(" score mate 2 "), std::string::npos) << info;
  EXPECT_EQ(uci::BestMoveOf(answer), "h1h8") << answer;
  // The side being mated hears of it too, as a negative distance.
  info = LastInfo("position fen " + fen + " moves d6c6 b8a7 h1h8", 20);
  EXPECT_NE(info.find(" score mate -1 "), std::string::npos) << info;
}

// A short game of Modern against itself on a clock: every answer legal, in
// time, and its principal variations legal.
TEST_F(ModernUci, PlaysLegalMovesOnAClock) {
  reference::Position position;
  reference::FromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", position);
  std::string moves;
  for (int ply = 0; ply < 16; ++ply) {
    Send(engine, "position startpos" + (moves.empty() ? "" : " moves" + moves));
    const long long sent = NowMs();
    Send(engine, "go wtime 3000 btime 3000 winc 30 binc 30");
    std::vector<std::string> infos;
    const std::string answer = uci::AwaitBestMove(engine, SearchTimeoutMs, &infos);
    EXPECT_LT(NowMs() - sent, 3000) << answer;
    const std::string move = uci::BestMoveOf(answer);
    ASSERT_TRUE(reference::IsLegal(position, move)) << answer << " in " << reference::ToFen(position);
    for (const std::string& line : infos) {
      if (line.rfind("info depth ", 0) == 0) {
        EXPECT_TRUE(uci::PvIsLegal(position, uci::InfoPv(line))) << line;
      }
    }
    reference::Make(position, move);
    moves += " " + move;
  }
}

// Under xboard the handshake offers the option, "option Search=Modern" sets
// it, and a value it does not know changes nothing.
TEST(ModernXboard, TheOptionIsOfferedAndTakesEffect) {
  EngineProcess engine;
  ASSERT_TRUE(StartEngineProcess(engine, ""));
  Send(engine, "xboard");
  Send(engine, "protover 2");
  ASSERT_FALSE(WaitForLine(engine, {"feature done=1"}, 60000).empty());
  EXPECT_NE(engine.all.find("feature option=\"Search -combo *Classic /// Modern\"\n"), std::string::npos);
  Send(engine, "option Search=Fast");
  Send(engine, "option Search=Modern");
  Send(engine, "new");
  Send(engine, "sd 8");
  Send(engine, "go");
  const std::string line = WaitForLine(engine, {"move "}, SearchTimeoutMs);
  ASSERT_FALSE(line.empty());
  reference::Position position;
  reference::FromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", position);
  EXPECT_TRUE(reference::IsLegal(position, line.substr(5))) << line;
  Send(engine, "quit");
  EXPECT_EQ(WaitForExit(engine, 30000), 0);
  const std::vector<std::string> log = ReadLogLines(engine);
  EXPECT_EQ(CountLinesStarting(log, "-M: option Search: unknown value ignored: Fast"), 1);
}

}  // namespace
