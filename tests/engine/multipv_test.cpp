// Several best lines through the real program's pipes, in both searches and
// on one and two threads: K lines per finished iteration in rank order, each
// a legal line of its own first move, with as many lines as there are moves
// when there are fewer; UCI's searchmoves and xboard's analysis keep working
// with them, and a bad value changes nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "harness/uci_session.h"

namespace {

const int SearchTimeoutMs = 120000;
const char* const MiddlegameFen = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";

struct Setting {
  const char* search;
  const char* threads;
};
const Setting Settings[] = {{"Classic", "1"}, {"Classic", "2"}, {"Modern", "1"}, {"Modern", "2"}};

class MultiPv : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(DiscardEngine(engine), 0); }

  void Open(const Setting& setting) {
    ASSERT_TRUE(uci::Open(engine));
    Send(engine, std::string("setoption name Search value ") + setting.search);
    Send(engine, std::string("setoption name Threads value ") + setting.threads);
    Send(engine, "setoption name OwnBook value false");
  }

  // The exact lines of a search by depth and rank (bounds left out), and its answer.
  std::map<int, std::map<int, std::string>> Lines(const std::string& position, const std::string& go,
                                                  std::string* answer) {
    Send(engine, position);
    Send(engine, go);
    std::vector<std::string> infos;
    *answer = uci::AwaitBestMove(engine, SearchTimeoutMs, &infos);
    std::map<int, std::map<int, std::string>> lines;
    for (const std::string& line : infos) {
      if (line.rfind("info depth ", 0) != 0 || line.find(" pv ") == std::string::npos) continue;
      if (line.find("bound") != std::string::npos) continue;
      lines[uci::InfoValue(line, "depth")][uci::InfoValue(line, "multipv")] = line;
    }
    return lines;
  }

  EngineProcess engine;
};

// Every finished iteration shows ranks 1..K once each, with different first
// moves and legal lines; the move played is the first line's.
TEST_F(MultiPv, EachIterationReportsTheBestLinesInRankOnOneAndTwoThreads) {
  reference::Position start;
  reference::FromFen(MiddlegameFen, start);
  for (const Setting& setting : Settings) {
    SCOPED_TRACE(std::string(setting.search) + " threads " + setting.threads);
    Open(setting);
    Send(engine, "setoption name MultiPV value 4");
    std::string answer;
    const auto lines = Lines(std::string("position fen ") + MiddlegameFen, "go depth 7", &answer);
    ASSERT_FALSE(lines.empty());
    for (const auto& [depth, ranks] : lines) {
      SCOPED_TRACE("depth " + std::to_string(depth));
      ASSERT_EQ(ranks.size(), 4u);
      std::set<std::string> firstMoves;
      for (const auto& [rank, line] : ranks) {
        const std::vector<std::string> pv = uci::InfoPv(line);
        ASSERT_FALSE(pv.empty()) << line;
        EXPECT_TRUE(uci::PvIsLegal(start, pv)) << line;
        firstMoves.insert(pv[0]);
        if (rank > 2) {
          EXPECT_LE(uci::InfoValue(line, "score"), uci::InfoValue(ranks.at(rank - 1), "score")) << line;
        }
      }
      EXPECT_EQ(firstMoves.size(), 4u);
    }
    const auto& last = lines.rbegin()->second;
    EXPECT_EQ(uci::BestMoveOf(answer), uci::InfoPv(last.at(1))[0]) << answer;
    EXPECT_EQ(DiscardEngine(engine), 0);
  }
}

// Fewer moves than lines asked for: a line per move. With searchmoves, a line
// per move searched, each of them. A mate in one stands first with its mate
// score, the other lines with their own.
TEST_F(MultiPv, NoMoreLinesThanMovesAndEachScoreIsItsMovesOnOneAndTwoThreads) {
  struct Case {
    const char* position;
    const char* go;
    std::set<std::string> moves;  // the first moves the lines may have
    size_t lines;
  };
  const Case cases[] = {
      {"position fen 4k3/8/8/8/8/8/3q4/4K3 w - - 0 1", "go depth 5", {"e1d2", "e1f1"}, 2},
      {"position fen 7k/8/8/8/8/8/6r1/7K w - - 0 1", "go depth 5", {"h1g2"}, 1},
      {"position startpos", "go depth 6 searchmoves e2e4 d2d4 g1f3", {"e2e4", "d2d4", "g1f3"}, 3},
  };
  for (const Setting& setting : Settings) {
    SCOPED_TRACE(std::string(setting.search) + " threads " + setting.threads);
    Open(setting);
    Send(engine, "setoption name MultiPV value 5");
    for (const Case& test : cases) {
      SCOPED_TRACE(test.position);
      std::string answer;
      const auto lines = Lines(test.position, test.go, &answer);
      ASSERT_FALSE(lines.empty());
      const auto& last = lines.rbegin()->second;
      EXPECT_EQ(last.size(), test.lines);
      for (const auto& [rank, line] : last) EXPECT_EQ(test.moves.count(uci::InfoPv(line)[0]), 1u) << line;
      EXPECT_EQ(test.moves.count(uci::BestMoveOf(answer)), 1u) << answer;
    }
    std::string answer;
    const auto mate = Lines("position fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", "go depth 4", &answer);
    ASSERT_FALSE(mate.empty());
    const auto& ranks = mate.rbegin()->second;
    ASSERT_EQ(ranks.size(), 5u);
    EXPECT_NE(ranks.at(1).find(" score mate 1 "), std::string::npos) << ranks.at(1);
    EXPECT_EQ(uci::InfoPv(ranks.at(1))[0], "a1a8");
    for (int rank = 2; rank <= 5; ++rank) EXPECT_NE(ranks.at(rank).find(" score cp "), std::string::npos) << ranks.at(rank);
    EXPECT_EQ(uci::BestMoveOf(answer), "a1a8");
    EXPECT_EQ(DiscardEngine(engine), 0);
  }
}

// A value out of range or no number is refused in words and changes nothing.
TEST_F(MultiPv, BadValuesAreRefusedAndChangeNothing) {
  Open(Settings[0]);
  Send(engine, "setoption name MultiPV value 2");
  for (const char* bad : {"0", "1000", "-3", "two", "3x", ""}) {
    Send(engine, std::string("setoption name MultiPV value ") + bad);
    std::vector<std::string> said;
    ASSERT_TRUE(uci::Ready(engine, &said));
    ASSERT_EQ(said.size(), 1u) << bad;
    EXPECT_EQ(said[0].rfind("info string option MultiPV: bad value", 0), 0u) << said[0];
  }
  std::string answer;
  const auto lines = Lines(std::string("position fen ") + MiddlegameFen, "go depth 5", &answer);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.rbegin()->second.size(), 2u);
}

// Analyses the position the engine has, and returns the first moves of the
// thinking lines by depth, once depths depths have begun; then ends the
// session.
std::map<int, std::vector<std::string>> AnalyseAndQuit(EngineProcess& engine, size_t depths) {
  Send(engine, "post");
  Send(engine, "analyze");
  std::map<int, std::vector<std::string>> byDepth;
  std::string line;
  const long long until = NowMs() + 60000;
  while (byDepth.size() < depths && NowMs() < until) {
    if (!ReadLine(engine, line, 1000)) continue;
    std::istringstream words(line);
    int depth = 0, score = 0;
    long long time = 0, nodes = 0;
    std::string first;
    if (words >> depth >> score >> time >> nodes >> first) byDepth[depth].push_back(first);
  }
  Send(engine, "exit");
  Send(engine, "quit");
  EXPECT_EQ(WaitForExit(engine, 30000), 0);
  return byDepth;
}

// Every depth but the last, still under way, ends with lines lines of
// different first moves; a UCI score outside the aspiration window, which
// polyglot shows as a line of its own, may come before them.
void ExpectLinesPerDepth(const std::map<int, std::vector<std::string>>& byDepth, size_t lines, bool bounds) {
  ASSERT_GE(byDepth.size(), 4u);
  for (auto depth = byDepth.begin(); std::next(depth) != byDepth.end(); ++depth) {
    SCOPED_TRACE("depth " + std::to_string(depth->first));
    const std::vector<std::string>& firsts = depth->second;
    if (bounds) {
      ASSERT_GE(firsts.size(), lines);
    } else {
      ASSERT_EQ(firsts.size(), lines);
    }
    EXPECT_EQ(std::set<std::string>(firsts.end() - lines, firsts.end()).size(), lines);
  }
}

// xboard: the option from the handshake, K thinking lines per depth in
// analysis, best first; a bad value is answered with an error.
TEST(MultiPvXboard, AnalysisShowsTheLinesPerDepth) {
  for (const char* search : {"Classic", "Modern"}) {
    SCOPED_TRACE(search);
    EngineProcess engine;
    ASSERT_TRUE(StartEngineProcess(engine));
    std::vector<std::string> features;
    ASSERT_TRUE(Handshake(engine, &features));
    EXPECT_NE(std::find(features.begin(), features.end(), "feature option=\"MultiPV -spin 1 1 64\""),
              features.end());
    Send(engine, std::string("option Search=") + search);
    Send(engine, "option MultiPV=0");
    EXPECT_EQ(WaitForLine(engine, {"Error"}, 10000), "Error (bad value, unchanged): option MultiPV=0");
    Send(engine, "option MultiPV=3");
    Send(engine, "new");
    Send(engine, "force");
    Send(engine, std::string("setboard ") + MiddlegameFen);
    ExpectLinesPerDepth(AnalyseAndQuit(engine, 4), 3, false);
  }
}

// xboard driving Velkor as a UCI engine through polyglot, which passes the
// option on from its configuration and shows every line it hears.
TEST(MultiPvXboard, ThroughPolyglotTheLinesReachXboard) {
  const char* const polyglot = "/usr/games/polyglot";
  if (access(polyglot, X_OK) != 0) GTEST_SKIP() << "polyglot is not installed";
  for (const char* search : {"Classic", "Modern"}) {
    SCOPED_TRACE(search);
    const std::string dir = MakeTempDir();
    std::ofstream ini(dir + "/polyglot.ini");
    ini << "[PolyGlot]\nEngineDir = " << dir << "\nEngineCommand = " << VELKOR_BINARY
        << "\nBook = false\n[Engine]\nMultiPV = 3\nOwnBook = false\nSearch = " << search << "\n";
    ini.close();
    EngineProcess engine;
    ASSERT_TRUE(StartEngineProcess(engine, dir, polyglot));
    ASSERT_TRUE(Handshake(engine));
    Send(engine, "new");
    Send(engine, "force");
    ExpectLinesPerDepth(AnalyseAndQuit(engine, 5), 3, true);
  }
}

}  // namespace
