// Syzygy tables through the real program: the options and the xboard
// command that name their folders, the message of what was found, and a won
// ending played out to mate within the fifty-move rule, by UCI and by
// xboard, against a defender that has the tables too and so holds out as
// long as they allow.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "harness/engine_process.h"
#include "harness/reference_chess.h"
#include "harness/uci_session.h"

namespace {

const std::string Tables = std::string(VELKOR_SOURCE_DIR) + "/tests/data/syzygy";
const int AnswerMs = 30000;

// The defender: the program under UCI with the tables, a tenth of a second a
// move.
struct Defender {
  EngineProcess engine;
  bool Open() {
    if (!uci::Open(engine)) return false;
    Send(engine, "setoption name SyzygyPath value " + Tables);
    return uci::Ready(engine);
  }
  std::string Reply(const std::string& fen, const std::string& moves) {
    Send(engine, "position fen " + fen + (moves.empty() ? "" : " moves" + moves));
    Send(engine, "go movetime 100");
    return uci::BestMoveOf(uci::AwaitBestMove(engine, AnswerMs));
  }
};

// Plays the game out: attacker(moves so far) gives the winning side's move.
// Returns how it ended: "mate", or what went wrong.
template <typename Attacker>
std::string PlayOut(const std::string& fen, Attacker attacker, Defender& defender) {
  reference::Position position;
  if (!reference::FromFen(fen, position)) return "bad FEN";
  std::string moves;
  for (int ply = 0; ply < 200; ++ply) {
    const bool attackerMoves = ply % 2 == 0;
    const std::string move = attackerMoves ? attacker(moves) : defender.Reply(fen, moves);
    if (!reference::IsLegal(position, move)) return "illegal move '" + move + "' after" + moves;
    reference::Make(position, move);
    moves += " " + move;
    if (reference::LegalMoves(position).empty())
      return reference::InCheck(position, position.whiteToMove) ? "mate" : "stalemate after" + moves;
    if (position.halfmoveClock >= 100) return "fifty moves without mate:" + moves;
  }
  return "no end";
}

const char* const WonEnding = "8/8/8/4k3/8/8/8/1N2KB2 w - - 0 1";  // KBNvK, mate in 29

}  // namespace

TEST(Tablebases, UciPlaysAWonEndingOutToMate) {
  EngineProcess engine;
  std::vector<std::string> identity;
  ASSERT_TRUE(uci::Open(engine, &identity));
  for (const char* option : {"option name SyzygyPath type string default <empty>",
                             "option name SyzygyProbeDepth type spin default 1 min 1 max 100",
                             "option name Syzygy50MoveRule type check default true",
                             "option name SyzygyProbeLimit type spin default 7 min 0 max 7"})
    EXPECT_NE(std::find(identity.begin(), identity.end(), option), identity.end()) << option;
  Send(engine, "setoption name SyzygyPath value " + Tables);
  EXPECT_NE(WaitForLine(engine, {"info string "}, 10000).find("found 35 WDL and 35 DTZ tables, up to 4 pieces"),
            std::string::npos);
  Defender defender;
  ASSERT_TRUE(defender.Open());
  bool tablebaseScore = false;
  auto attacker = [&](const std::string& moves) {
    Send(engine, "position fen " + std::string(WonEnding) + (moves.empty() ? "" : " moves" + moves));
    Send(engine, "go movetime 200");
    std::vector<std::string> infos;
    const std::string best = uci::BestMoveOf(uci::AwaitBestMove(engine, AnswerMs, &infos));
    // A win the tables promise is reported beyond every evaluation, or as
    // the mate the search found, with the probes counted.
    for (const std::string& info : infos)
      if (info.find(" tbhits ") != std::string::npos &&
          (info.find("score cp 7800") != std::string::npos || info.find("score mate ") != std::string::npos))
        tablebaseScore = true;
    return best;
  };
  EXPECT_EQ(PlayOut(WonEnding, attacker, defender), "mate");
  EXPECT_TRUE(tablebaseScore);
  EXPECT_EQ(DiscardEngine(engine), 0);
  EXPECT_EQ(DiscardEngine(defender.engine), 0);
}

TEST(Tablebases, XboardPlaysAWonEndingOutToMate) {
  EngineProcess engine;
  ASSERT_TRUE(StartEngineProcess(engine));
  std::vector<std::string> features;
  ASSERT_TRUE(Handshake(engine, &features));
  EXPECT_NE(std::find(features.begin(), features.end(), "feature egt=\"syzygy\""), features.end());
  Send(engine, "egtpath syzygy " + Tables);
  EXPECT_NE(WaitForLine(engine, {"telluser"}, 10000).find("found 35 WDL and 35 DTZ tables"), std::string::npos);
  Send(engine, "new");
  Send(engine, "force");
  Send(engine, std::string("setboard ") + WonEnding);
  Send(engine, "st 1");
  Defender defender;
  ASSERT_TRUE(defender.Open());
  bool first = true;
  std::string lastMoves;
  auto attacker = [&](const std::string& moves) {
    if (first) {
      Send(engine, "go");
      first = false;
    } else {
      Send(engine, moves.substr(moves.rfind(' ') + 1));  // the defender's reply
    }
    const std::string line = WaitForLine(engine, {"move "}, AnswerMs);
    return line.size() > 5 ? line.substr(5) : std::string("none");
  };
  EXPECT_EQ(PlayOut(WonEnding, attacker, defender), "mate");
  EXPECT_EQ(DiscardEngine(engine), 0);
  EXPECT_EQ(DiscardEngine(defender.engine), 0);
}

// A folder that is not there, or holds no table, is said so; the engine
// plays on without tables.
TEST(Tablebases, AFolderWithoutTablesIsReportedThroughBothProtocols) {
  EngineProcess uciEngine;
  ASSERT_TRUE(uci::Open(uciEngine));
  Send(uciEngine, "setoption name SyzygyPath value " + uciEngine.dir + "/nowhere");
  EXPECT_NE(WaitForLine(uciEngine, {"info string "}, 10000).find("1 folder(s) not found"), std::string::npos);
  Send(uciEngine, "setoption name SyzygyPath value " + uciEngine.dir);
  EXPECT_NE(WaitForLine(uciEngine, {"info string "}, 10000).find("found 0 WDL and 0 DTZ tables"), std::string::npos);
  Send(uciEngine, std::string("position fen ") + WonEnding);
  std::vector<std::string> infos;
  Send(uciEngine, "go depth 6");
  EXPECT_FALSE(uci::BestMoveOf(uci::AwaitBestMove(uciEngine, AnswerMs, &infos)).empty());
  for (const std::string& info : infos) EXPECT_EQ(info.find("tbhits"), std::string::npos) << info;
  EXPECT_EQ(DiscardEngine(uciEngine), 0);

  EngineProcess xboardEngine;
  ASSERT_TRUE(StartEngineProcess(xboardEngine));
  ASSERT_TRUE(Handshake(xboardEngine));
  Send(xboardEngine, "egtpath syzygy " + xboardEngine.dir + "/nowhere");
  EXPECT_NE(WaitForLine(xboardEngine, {"tellusererror "}, 10000).find("1 folder(s) not found"), std::string::npos);
  Send(xboardEngine, "new");
  Send(xboardEngine, "st 1");
  Send(xboardEngine, "e2e4");
  EXPECT_FALSE(WaitForLine(xboardEngine, {"move "}, AnswerMs).empty());
  EXPECT_EQ(DiscardEngine(xboardEngine), 0);
}
