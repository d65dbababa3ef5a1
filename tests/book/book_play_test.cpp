// The book in play, driven through the real program: book moves as White and
// as Black, the extra time of the first move out of the book, the random line
// of each new game, the book error, and the EPD moves of "setboard".
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "book_files.h"
#include "harness/engine_process.h"

using namespace booktest;

namespace {

const std::string HandshakeOutput = XboardHandshakeOutput();

class BookPlay : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(DiscardEngine(engine), 0); }

  void StartWithBook(const std::string& bookBytes) {
    const std::string dir = MakeTempDir();
    WriteFile(dir + "/Velkor.book", bookBytes);
    ASSERT_TRUE(StartEngineProcess(engine, dir));
    ASSERT_TRUE(Handshake(engine));
  }

  // Sends a word and returns the engine's move ("" if none came).
  std::string Reply(const std::string& word) {
    Send(engine, word);
    const std::string line = WaitForLine(engine, {"move "}, 60000);
    return line.empty() ? "" : line.substr(5);
  }

  EngineProcess engine;
};

// The milliseconds between the start of each move's wait and the stop of its
// search, from the log.
std::vector<long> MoveWaits(const std::vector<std::string>& log) {
  std::vector<long> waits;
  long started = -1;
  for (const std::string& line : log) {
    if (line.rfind("M-WAIT ", 0) == 0) started = std::stol(line.substr(7));
    const std::string stopped = "-------------- STOPPED";
    if (started >= 0 && line.rfind(stopped, 0) == 0) {
      waits.push_back(std::stol(line.substr(stopped.size())) - started);
      started = -1;
    }
  }
  return waits;
}

const char* const RuyLopez = "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6";

}  // namespace

TEST_F(BookPlay, WhitePlaysTheLineAndTheFirstMoveOutOfItGetsTripleTime) {
  StartWithBook(Book({RuyLopez}));
  // 8 s on the clock for 40 moves: 170 ms a move, 510 ms out of the book.
  for (const char* word : {"new", "level 40 5 0", "time 800", "otim 800"}) Send(engine, word);
  EXPECT_EQ(Reply("go"), "e2e4");
  EXPECT_EQ(Reply("e7e5"), "g1f3");
  EXPECT_EQ(Reply("b8c6"), "f1b5");
  Send(engine, "time 800");
  Send(engine, "otim 800");
  EXPECT_NE(Reply("a7a6"), "");
  Send(engine, "quit");
  ASSERT_EQ(WaitForExit(engine, 30000), 0);
  const std::vector<std::string> log = ReadLogLines(engine);
  EXPECT_EQ(CountLinesStarting(log, "-M: move(book): "), 3);
  const std::vector<long> waits = MoveWaits(log);
  ASSERT_FALSE(waits.empty());
  EXPECT_GE(waits.front(), 500);
}

TEST_F(BookPlay, BlackAnswersFromTheLineUntilTheOpponentLeavesIt) {
  StartWithBook(Book({RuyLopez}));
  for (const char* word : {"new", "level 40 5 0", "time 800", "otim 800"}) Send(engine, word);
  EXPECT_EQ(Reply("e2e4"), "e7e5");
  EXPECT_EQ(Reply("g1f3"), "b8c6");
  EXPECT_EQ(Reply("f1b5"), "a7a6");
  EXPECT_NE(Reply("b5a4"), "");
  Send(engine, "quit");
  ASSERT_EQ(WaitForExit(engine, 30000), 0);
  EXPECT_EQ(CountLinesStarting(ReadLogLines(engine), "-M: move(book): "), 3);
}

TEST_F(BookPlay, EachNewGameDrawsAnyLineAboutEquallyOften) {
  StartWithBook(Book({"e2e4 e7e5", "d2d4 d7d5", "c2c4 e7e5"}));
  std::map<std::string, int> first;
  const int games = 150;
  for (int game = 0; game < games; ++game) {
    Send(engine, "new");
    first[Reply("go")]++;
  }
  ASSERT_EQ(first.size(), 3u);
  for (const auto& [move, count] : first) EXPECT_GT(count, games / 3 - 25) << move;
}

TEST_F(BookPlay, ADamagedBookIsReportedAndTheEngineSearchesInstead) {
  StartWithBook("2\n" + Record(Line("e2e4 e7e5")));
  Send(engine, "new");
  EXPECT_EQ(WaitForLine(engine, {"tellusererror"}, 30000), "tellusererror BOOK ERROR!");
  EXPECT_NE(Reply("go"), "");
  Send(engine, "quit");
  ASSERT_EQ(WaitForExit(engine, 30000), 0);
  EXPECT_EQ(CountLinesStarting(ReadLogLines(engine), "-\ttellusererror BOOK ERROR!"), 1);
}

// Only the starting position has a book: any other setup is silent, and the
// starting position set up by "setboard" loads the book like "new".
TEST_F(BookPlay, SetboardLoadsTheBookOnlyAtTheStart) {
  StartWithBook("1\n" + Record(Line("d2d4")));
  Send(engine, "force");
  Send(engine, "setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
  Send(engine, "setboard rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
  Send(engine, "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  EXPECT_EQ(Reply("go"), "d2d4");
  Send(engine, "quit");
  ASSERT_EQ(WaitForExit(engine, 30000), 0);
  EXPECT_EQ(engine.all, HandshakeOutput + "move d2d4\n");
}

TEST_F(BookPlay, SetboardReadsEpdMovesAndWarnsOfUnreadableOnes) {
  StartWithBook("");
  Send(engine, "force");
  std::ifstream suite(VELKOR_SOURCE_DIR "/tests/data/bratko_kopec.epd");
  ASSERT_TRUE(suite.good());
  int lines = 0;
  for (std::string line; std::getline(suite, line); ++lines) Send(engine, "setboard " + line);
  EXPECT_EQ(lines, 24);
  Send(engine, "setboard 6k1/8/8/8/8/8/8/3Q2K1 w - - am Nf3; id \"nothing\";");
  // The position stands: the queen can still be moved.
  Send(engine, "d1d8");
  Send(engine, "quit");
  ASSERT_EQ(WaitForExit(engine, 30000), 0);
  EXPECT_EQ(engine.all, HandshakeOutput + "Warning cannot recognize move: Nf3\r\n");
  EXPECT_EQ(CountKeyLines(ReadLogLines(engine)), 1);
}
