// The strength limit through the real program's pipes: offered in both
// protocols, refusing values it does not know, and playing like a weaker
// player: a short look, now and then another plausible move, never a piece
// thrown away, and always a legal answer in time.
#include <gtest/gtest.h>

#include <set>

#include "harness/uci_session.h"
#include "search/strengthlimit.h"

namespace {

const int SearchTimeoutMs = 60000;

class Strength : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(DiscardEngine(engine), 0); }

  void Open(const char* search, const char* threads, int elo) {
    ASSERT_TRUE(uci::Open(engine, &identity));
    Send(engine, std::string("setoption name Search value ") + search);
    Send(engine, std::string("setoption name Threads value ") + threads);
    Send(engine, "setoption name OwnBook value false");
    Send(engine, "setoption name UCI_LimitStrength value true");
    Send(engine, "setoption name UCI_Elo value " + std::to_string(elo));
  }

  // The moves the limited engine chooses in the position, one fresh game each.
  std::multiset<std::string> Choices(const std::string& fen, int games, long long* mostNodes) {
    std::multiset<std::string> moves;
    reference::Position position;
    reference::FromFen(fen, position);
    for (int game = 0; game < games; ++game) {
      Send(engine, "ucinewgame");
      Send(engine, "position fen " + fen);
      Send(engine, "go wtime 5000 btime 5000 winc 50 binc 50");
      std::vector<std::string> infos;
      const std::string answer = uci::AwaitBestMove(engine, SearchTimeoutMs, &infos);
      const std::string move = uci::BestMoveOf(answer);
      EXPECT_TRUE(reference::IsLegal(position, move)) << answer;
      for (const std::string& line : infos)
        if (line.rfind("info depth ", 0) == 0) *mostNodes = std::max(*mostNodes, uci::InfoValue(line, "nodes"));
      moves.insert(move);
    }
    return moves;
  }

  EngineProcess engine;
  std::vector<std::string> identity;
};

// At the lowest rating, a position with several good moves sees more than one
// of them played; a queen left en prise is taken every time; the look stays
// short. In both searches, on one thread and on two.
TEST_F(Strength, AWeakPlayerVariesItsMovesButTakesAFreeQueenOnOneAndTwoThreads) {
  const std::string quiet = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2";
  const std::string freeQueen = "rnb1kbnr/pppp1ppp/8/4p3/4P3/2N2q2/PPPP1PPP/R1BQKB1R w KQkq - 0 4";
  for (const char* search : {"Classic", "Modern"})
    for (const char* threads : {"1", "2"}) {
      SCOPED_TRACE(std::string(search) + " threads " + threads);
      Open(search, threads, 1400);
      long long mostNodes = 0;
      const std::multiset<std::string> varied = Choices(quiet, 10, &mostNodes);
      EXPECT_GT(std::set<std::string>(varied.begin(), varied.end()).size(), 1u);
      const std::multiset<std::string> taken = Choices(freeQueen, 6, &mostNodes);
      EXPECT_EQ(taken.count("g2f3") + taken.count("d1f3"), taken.size());
      EXPECT_LT(mostNodes, 20000);
      EXPECT_EQ(DiscardEngine(engine), 0);
    }
}

// The options are offered; a rating out of range, no number or no check
// value is refused in words and changes nothing.
TEST_F(Strength, BadValuesAreRefusedAndChangeNothing) {
  Open("Classic", "1", LimitedEloHighest);
  EXPECT_NE(std::find(identity.begin(), identity.end(), "option name UCI_LimitStrength type check default false"),
            identity.end());
  EXPECT_NE(std::find(identity.begin(), identity.end(), "option name UCI_Elo type spin default 1800 min 1400 max " +
                                                            std::to_string(LimitedEloHighest)),
            identity.end());
  const std::vector<std::string> bad = {"setoption name UCI_Elo value 1399",
                                        "setoption name UCI_Elo value " + std::to_string(LimitedEloHighest + 1),
                                        "setoption name UCI_Elo value strong", "setoption name UCI_Elo value",
                                        "setoption name UCI_LimitStrength value maybe"};
  for (const std::string& line : bad) {
    Send(engine, line);
    std::vector<std::string> said;
    ASSERT_TRUE(uci::Ready(engine, &said));
    ASSERT_EQ(said.size(), 1u) << line;
    EXPECT_EQ(said[0].rfind("info string option UCI_", 0), 0u) << said[0];
  }
  // Still at the top: its budget reaches a depth the lowest rating's glance
  // never does.
  Send(engine, "position startpos");
  Send(engine, "go depth 5");
  std::vector<std::string> infos;
  ASSERT_NE(uci::AwaitBestMove(engine, SearchTimeoutMs, &infos), "");
  ASSERT_FALSE(infos.empty());
  EXPECT_EQ(uci::InfoValue(infos.back(), "depth"), 5) << infos.back();
  // The top of the scale chooses nothing by chance: it spends its nodes on
  // the best line alone.
  for (const std::string& line : infos) {
    if (line.find(" pv ") == std::string::npos) continue;
    EXPECT_EQ(uci::InfoValue(line, "multipv"), 1) << line;
  }
}

// xboard: the options under plain names; a bad value is answered with an error.
TEST(StrengthXboard, OptionsUnderPlainNames) {
  EngineProcess engine;
  ASSERT_TRUE(StartEngineProcess(engine));
  std::vector<std::string> features;
  ASSERT_TRUE(Handshake(engine, &features));
  EXPECT_NE(std::find(features.begin(), features.end(), "feature option=\"Limit strength -check 0\""), features.end());
  EXPECT_NE(std::find(features.begin(), features.end(),
                      "feature option=\"Strength in Elo -spin 1800 1400 " + std::to_string(LimitedEloHighest) + "\""),
            features.end());
  for (const char* bad : {"Strength in Elo=900", "Strength in Elo=x", "Limit strength=2"}) {
    Send(engine, std::string("option ") + bad);
    EXPECT_EQ(WaitForLine(engine, {"Error"}, 10000), std::string("Error (bad value, unchanged): option ") + bad);
  }
  Send(engine, "option Limit strength=1");
  Send(engine, "option Strength in Elo=1400");
  Send(engine, "new");
  Send(engine, "level 0 1 0");
  Send(engine, "go");
  const std::string move = WaitForLine(engine, {"move "}, 60000);
  EXPECT_FALSE(move.empty());
  Send(engine, "quit");
  EXPECT_EQ(WaitForExit(engine, 30000), 0);
}

}  // namespace
