// The protocol front end driven through its pipes: handshake, command words,
// input the interface should not send, and the ways the program ends.
#include <gtest/gtest.h>

#include "harness/engine_process.h"

namespace {

const std::string HandshakeOutput = XboardHandshakeOutput();
// These sessions run where there is no book: every "new" reports that.
const std::string NewGameOutput = "tellusererror BOOK ERROR!\ntellics kibitz Velkor chess engine\n";

class Protocol : public ::testing::Test {
 protected:
  void TearDown() override {
    if (engine.dir.empty()) return;
    EXPECT_EQ(DiscardEngine(engine), 0);
  }

  // Sends the words, then "quit", and returns everything printed.
  std::string RunSession(const std::vector<std::string>& words) {
    EXPECT_TRUE(StartEngineProcess(engine));
    for (const std::string& word : words) Send(engine, word);
    Send(engine, "quit");
    EXPECT_EQ(WaitForExit(engine, 60000), 0);
    return engine.all;
  }

  EngineProcess engine;
};

TEST_F(Protocol, HandshakePrintsTheFeatureLinesAndQuitEndsWithCodeZero) {
  EXPECT_EQ(RunSession({"xboard", "protover 2"}), HandshakeOutput);
}

TEST_F(Protocol, FirstWordOtherThanXboardOrUciIsWarnedAbout) {
  EXPECT_EQ(RunSession({"protover"}),
            "Engine works only with xboard protocol ver. 2\n" + HandshakeOutput);
}

TEST_F(Protocol, IgnoredWordsAndSilentCommandsPrintNothing) {
  // "benchmark" answers one line and the converters report their files;
  // "test", "level", "time", settings and words the engine does not know say
  // nothing.
  std::string output = RunSession({"xboard", "protover 2", "accepted setboard", "accepted done",
                                   "random", "computer", "post", "easyx", "hardly", "benchmark",
                                   "test", "level 40 5 0", "time 500", "otim 700", "easy", "hard",
                                   "white", "black", "pgn2game a.pgn b.game", "game2pos c d",
                                   "force"});
  EXPECT_EQ(output, HandshakeOutput + "Define __STAT\nCannot open PGN input file: 'a.pgn'\n"
                                      "Cannot open GAME input file: 'c'\n");
}

TEST_F(Protocol, NewAndResultAnswerWithTheKibitzLineAlsoAsPrefix) {
  std::string output =
      RunSession({"xboard", "new", "result 1-0 {White mates}", "newton", "force"});
  EXPECT_EQ(output, HandshakeOutput + NewGameOutput + NewGameOutput + NewGameOutput);
}

TEST_F(Protocol, LogHoldsEveryWordTheEngineThreadAndTheQuitSequence) {
  RunSession({"xboard", "protover 2", "new", "force", "e2e4", "bogus"});
  std::vector<std::string> log = ReadLogLines(engine);
  for (const char* word : {"xboard", "protover", "2", "new", "force", "e2e4", "bogus", "quit"})
    EXPECT_EQ(CountLinesStarting(log, std::string("::cmd:: ") + word), 1) << word;
  EXPECT_GE(CountLinesStarting(log, "-------------- STOPPED"), 1);

  // The quit sequence: stop, wake the thread, which finds nothing to search and ends.
  size_t quit = 0;
  while (quit < log.size() && log[quit] != "::cmd:: quit") ++quit;
  std::vector<std::string> tail(log.begin() + static_cast<long>(quit) + 1, log.end());
  ASSERT_EQ(tail.size(), 6u);
  EXPECT_EQ(tail[0], "-M: entered StopEngine");
  EXPECT_EQ(tail[1], "-M: exited StopEngine");
  EXPECT_EQ(tail[2], "-M: entered StartEngine");
  EXPECT_EQ(tail[3].rfind("-------------- ELSE  ", 0), 0u);
  EXPECT_GT(tail[3].size(), std::string("-------------- ELSE  ").size());  // the clock reading
  EXPECT_EQ(tail[4], "-------------- STARTED");
  EXPECT_EQ(tail[5], "-M: exited StartEngine");
}

TEST_F(Protocol, MovesInForceModeArePlayedWithoutReplyAndIllegalOnesRefused) {
  std::string output = RunSession({"xboard", "new", "force", "e2e4", "e7e5", "g1f3", "e8e6",
                                   "a1a8"});
  std::vector<std::string> log = ReadLogLines(engine);
  EXPECT_EQ(CountKeyLines(log), 3);
  // Each key line follows the move that produced it.
  for (size_t i = 0; i < log.size(); ++i)
    if (IsKeyLine(log[i])) {
      EXPECT_EQ(log[i - 1].rfind("::cmd:: ", 0), 0u) << log[i - 1];
    }
  EXPECT_EQ(output, HandshakeOutput + NewGameOutput + "Illegal move: e8e6\nIllegal move: a1a8\n");
}

// (Before any "new" or "setboard" the game stands at the starting position:
// GnomeChess.PlaysEitherSideWithoutNew.)
// The interface hears of the refusal, and every "go" that cannot be answered
// with a move says so, rather than leave it waiting for one.
TEST_F(Protocol, NothingIsPlayedAfterARefusedPosition) {
  std::string output = RunSession({"xboard", "force", "setboard 8/8/8/8/8/8/8/8 w - - 0 1", "go", "e2e4",
                                   "white", "go"});
  std::vector<std::string> log = ReadLogLines(engine);
  EXPECT_EQ(CountKeyLines(log), 0);
  EXPECT_EQ(CountLinesStarting(log, "-M: tellusererror Illegal position"), 1);
  EXPECT_EQ(CountLinesStarting(log, "-------------- STARTED"), 1);  // only the final one
  EXPECT_EQ(output, HandshakeOutput + "tellusererror Illegal position\n"
                                      "Error (no position): go\nError (no position): go\n");
}

// A position that stands, with an EPD move it does not know, is warned about
// but not refused.
TEST_F(Protocol, AnUnknownEpdMoveIsNoRefusedPosition) {
  std::string output = RunSession({"xboard", "force", "setboard 4k3/8/8/8/8/8/4P3/4K3 w - - bm Qh5;", "e2e4"});
  EXPECT_EQ(output.find("tellusererror"), std::string::npos) << output;
  EXPECT_EQ(CountKeyLines(ReadLogLines(engine)), 1);
}

// "accepted X" and "rejected X" answer the feature lines: the word after them
// names a feature and is never run as a command, so "accepted ping" answers
// no ping, "accepted exclude" excludes nothing and "accepted setboard" leaves
// the game's position standing.
TEST_F(Protocol, FeatureAnswersAreOneCommandWithTheirWord) {
  std::string output = RunSession({"xboard", "protover 2", "accepted done", "accepted setboard", "accepted ping",
                                   "accepted exclude", "rejected memory", "accepted myname", "force", "e2e4"});
  EXPECT_EQ(output, HandshakeOutput);
  std::vector<std::string> log = ReadLogLines(engine);
  EXPECT_EQ(CountKeyLines(log), 1) << "the move is played on the position that stood";
  EXPECT_EQ(CountLinesStarting(log, "-M: accepted setboard"), 1);
  EXPECT_EQ(CountLinesStarting(log, "-M: rejected memory"), 1);
  EXPECT_EQ(CountLinesStarting(log, "setboard "), 0);
}

TEST_F(Protocol, SetboardIsLoggedWithItsLineAndMovesFollowIt) {
  RunSession({"xboard", "force", "setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2e4"});
  std::vector<std::string> log = ReadLogLines(engine);
  EXPECT_EQ(CountLinesStarting(log, "setboard  4k3/8/8/8/8/8/4P3/4K3 w - - 0 1"), 1);
  EXPECT_EQ(CountLinesStarting(log, "-M: tellusererror"), 0);
  EXPECT_EQ(CountKeyLines(log), 1);
}

// "white" and "black" give the move to a side; an en-passant square belongs to
// the side that was to move and goes when the other side gets the move.
TEST_F(Protocol, WhiteAndBlackDropTheOtherSidesEnPassantSquare) {
  struct Case {
    std::vector<std::string> words;
    std::string searchedFen;
  };
  const Case cases[] = {
      {{"e2e4", "white"}, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -"},
      {{"e2e4", "e7e5", "black"}, "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -"},
      {{"e2e4", "black"}, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3"},
  };
  for (const Case& c : cases) {
    EngineProcess session;
    ASSERT_TRUE(StartEngineProcess(session));
    for (const char* word : {"xboard", "new", "force", "sd 3"}) Send(session, word);
    for (const std::string& word : c.words) Send(session, word);
    Send(session, "go");
    EXPECT_NE(WaitForLine(session, {"move "}, 60000), "") << c.words.back();
    Send(session, "quit");
    EXPECT_EQ(WaitForExit(session, 30000), 0);
    std::string searched;
    for (const std::string& line : ReadLogLines(session))
      if (searched.empty() && line.rfind("-FEN:\t", 0) == 0) searched = line.substr(6);
    EXPECT_EQ(searched, c.searchedFen);
    DiscardEngine(session);
  }
}

// Handing the move to the side that gives check makes a position no game
// reaches: it is refused while it stands, and handing the move back makes it
// good again. xboard does both in turn before it starts an engine on a set-up
// position whose side to move is in check ("black", the clocks, "white",
// "go"), so the second case is a game under xboard.
TEST_F(Protocol, GivingTheMoveToTheCheckingSideRefusesThePositionUntilItIsHandedBack) {
  const struct {
    std::vector<std::string> words;
    std::string searchedFen;
  } cases[] = {
      {{"new", "force", "e2e4", "f7f6", "d1h5", "white", "go", "g1f3", "black"},
       "rnbqkbnr/ppppp1pp/5p2/7Q/4P3/8/PPPP1PPP/RNB1KBNR b KQkq -"},
      {{"force", "setboard 8/8/8/4k3/8/2n1P3/4K3/8 w - - 0 1", "black", "go", "white"},
       "8/8/8/4k3/8/2n1P3/4K3/8 w - -"},
  };
  for (const auto& c : cases) {
    EngineProcess session;
    ASSERT_TRUE(StartEngineProcess(session));
    for (const char* word : {"xboard", "sd 3"}) Send(session, word);
    for (const std::string& word : c.words) Send(session, word);
    Send(session, "go");
    EXPECT_NE(WaitForLine(session, {"move "}, 60000), "") << c.searchedFen;
    Send(session, "quit");
    EXPECT_EQ(WaitForExit(session, 30000), 0);
    const std::vector<std::string> log = ReadLogLines(session);
    EXPECT_EQ(CountLinesStarting(log, "-M: tellusererror Illegal position"), 1) << c.searchedFen;
    EXPECT_EQ(CountLinesStarting(log, "-FEN:\t" + c.searchedFen), 1) << c.searchedFen;
    // The "go" while the position stood refused was answered, not searched.
    EXPECT_NE(session.all.find("Error (no position): go\n"), std::string::npos) << session.all;
    DiscardEngine(session);
  }
}

TEST_F(Protocol, OverlongWordsAndSetboardLinesAreCutAndTheEngineGoesOn) {
  std::string longWord(1000, 'x');
  std::string longLine = "setboard " + std::string(600, '8') + " w - - 0 1";
  std::string output = RunSession({"xboard", longWord, longLine, "new", "force", "e2e4"});
  EXPECT_EQ(output, HandshakeOutput + "tellusererror Illegal position\n" + NewGameOutput);
  std::vector<std::string> log = ReadLogLines(engine);
  EXPECT_EQ(CountLinesStarting(log, "::cmd:: " + std::string(255, 'x')), 1);
  for (const std::string& line : log) EXPECT_LT(line.size(), 300u);
  // The rest of the long setboard line is dropped, not read as words.
  EXPECT_EQ(CountLinesStarting(log, "::cmd:: 8"), 0);
  EXPECT_EQ(CountLinesStarting(log, "::cmd:: new"), 1);
  EXPECT_EQ(CountKeyLines(log), 1);
}

TEST_F(Protocol, EndOfInputEndsTheProgramLikeQuit) {
  const std::vector<std::vector<std::string>> sessions = {
      {"xboard", "new"},
      {"xboard", "level 40"},     // inside a number read
      {"xboard", "time 500"},     // inside the clock read
      {"xboard", "setboard"},     // inside a line read
      {"xboard", "game2pgn a"},   // inside a file-name read
      {},                         // not even a first word
  };
  for (const std::vector<std::string>& words : sessions) {
    EngineProcess session;
    ASSERT_TRUE(StartEngineProcess(session));
    for (const std::string& word : words) Send(session, word);
    CloseInput(session);
    EXPECT_EQ(WaitForExit(session, 60000), 0) << (words.empty() ? "" : words.back());
    EXPECT_TRUE(WaitForLogLine(session, "-M: exited StartEngine", 1000));
    DiscardEngine(session);
  }
}

TEST_F(Protocol, InterruptSignalDoesNotEndTheEngine) {
  ASSERT_TRUE(StartEngineProcess(engine));
  ASSERT_TRUE(Handshake(engine));
  kill(engine.pid, SIGINT);
  Send(engine, "new");
  EXPECT_EQ(WaitForLine(engine, {"tellics kibitz"}, 30000), "tellics kibitz Velkor chess engine");
  Send(engine, "quit");
  EXPECT_EQ(WaitForExit(engine, 30000), 0);
}

// "level 40 0:30 1": the base time written as minutes:seconds must not lose
// the increment, which here makes the move take about a second, not 30 ms.
TEST_F(Protocol, IncrementAfterAMinutesSecondsBaseTimeIsTaken) {
  ASSERT_TRUE(StartEngineProcess(engine));
  ASSERT_TRUE(Handshake(engine));
  Send(engine, "new");
  Send(engine, "easy");
  Send(engine, "level 40 0:30 1");
  Send(engine, "time 150");
  Send(engine, "otim 150");
  Send(engine, "go");
  ASSERT_NE(WaitForLine(engine, {"move "}, 60000), "");
  Send(engine, "quit");
  ASSERT_EQ(WaitForExit(engine, 30000), 0);
  long long waitStart = -1;
  long long stopped = -1;
  for (const std::string& line : ReadLogLines(engine)) {
    if (line.rfind("M-WAIT ", 0) == 0) waitStart = std::atoll(line.c_str() + 7);
    if (waitStart >= 0 && stopped < 0 && line.rfind("-------------- STOPPED", 0) == 0)
      stopped = std::atoll(line.c_str() + 22);
  }
  ASSERT_GE(waitStart, 0);
  ASSERT_GE(stopped, 0);
  EXPECT_GE(stopped - waitStart, 900);
}

}  // namespace
