// Loading the opening book into the transposition table: which entries a load
// leaves, the random line that is written last, and every way a file can be
// wrong.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "board/board_test_util.h"
#include "book/book.h"
#include "book/positionsetup.h"
#include "book_files.h"
#include "search/hashtable.h"

using namespace booktest;

namespace {

class BookLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureTables();
    path = std::string("/tmp/velkor-book-test-") + std::to_string(getpid()) + ".book";
    ASSERT_TRUE(SetPosition(StartFen, false));
  }
  void TearDown() override { std::remove(path.c_str()); }

  // Loads bytes as a book (over whatever earlier loads left in the table) and
  // checks that the load gave back the position and the search stack as it
  // found them. Setting up a position clears the table, so the lines a test
  // follows are built before it loads.
  bool Load(const std::string& bytes) {
    WriteFile(path, bytes);
    const boardtest::Snapshot before = boardtest::TakeSnapshot();
    const bool loaded = LoadBook(path.c_str());
    EXPECT_TRUE(boardtest::SameSnapshot(before, boardtest::TakeSnapshot()));
    EXPECT_EQ(CurrentPly, SearchStack);
    EXPECT_EQ(HashGeneration, 1);
    return loaded;
  }

  std::string path;
};

// The book move stored for the current position, or 0.
Move BookMove() {
  const HashEntry* entry = FindHashEntry();
  return entry && EntryGeneration(*entry) == 0 ? EntryMove(*entry) : 0;
}

// The book moves along a line, each read in the position before it.
std::vector<Move> BookMovesAlong(const std::vector<Move>& line) {
  std::vector<Move> found;
  PlyRecord records[8];
  for (std::size_t i = 0; i < line.size(); ++i) {
    found.push_back(BookMove());
    SaveSnapshot(&records[i]);
    MakeMove(line[i], &records[i]);
  }
  for (std::size_t i = line.size(); i-- > 0;) UnmakeMove(line[i], &records[i]);
  return found;
}

std::string Coordinates(Move move) {
  char text[8];
  MoveToText(text, move);
  return text;
}

}  // namespace

TEST_F(BookLoad, OneLineIsAlwaysDrawnAndEveryPositionOnItHoldsItsNextMove) {
  const std::vector<Move> line = Line("e2e4 e7e5 g1f3 b8c6 f1b5");
  ASSERT_EQ(line.size(), 5u);
  SetPosition(StartFen, false);
  ASSERT_TRUE(Load("1\n" + Record(line)));
  EXPECT_EQ(BookMovesAlong(line), line);
}

TEST_F(BookLoad, TheDrawnLineOwnsItsPathOtherwiseTheLaterLineDoes) {
  const std::string book = Book({"e2e4 e7e5 g1f3", "e2e4 e7e5 f1c4", "d2d4 d7d5 c2c4"});
  const std::vector<Move> path = Line("e2e4 e7e5 g1f3");
  std::map<std::string, int> seen;
  for (int load = 0; load < 300; ++load) {
    ASSERT_TRUE(Load(book));
    const std::string first = Coordinates(BookMove());
    const std::vector<Move> along = BookMovesAlong(path);
    seen[first + " " + Coordinates(along[2])]++;
    EXPECT_EQ(along[1], path[1]);
  }
  // Drawn first line: g1f3; drawn second or third: the second, the later of
  // the two lines through that position.
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_GT(seen["e2e4 g1f3"], 0);
  EXPECT_GT(seen["e2e4 f1c4"], 0);
  EXPECT_GT(seen["d2d4 f1c4"], 0);
}

TEST_F(BookLoad, EveryLineIsDrawnAboutEquallyOften) {
  const std::string book = Book({"e2e4", "d2d4", "c2c4", "g1f3"});
  std::map<std::string, int> drawn;
  const int loads = 4000;
  for (int load = 0; load < loads; ++load) {
    ASSERT_TRUE(Load(book));
    drawn[Coordinates(BookMove())]++;
  }
  ASSERT_EQ(drawn.size(), 4u);
  for (const auto& [move, count] : drawn) {
    EXPECT_GT(count, loads / 4 - 200) << move;
    EXPECT_LT(count, loads / 4 + 200) << move;
  }
}

TEST_F(BookLoad, FailuresLeaveTheStartingPositionAsItWas) {
  const std::string good = Record(Line("e2e4 e7e5"));
  std::vector<Move> capture = Line("e2e4 d7d5 e4d5");
  ASSERT_EQ(capture.size(), 3u);
  capture[2] &= 0x0FFF;  // the capture written as a quiet move
  std::vector<Move> illegal = Line("e2e4");
  illegal.push_back(MakeMoveWord(12, 20, Quiet));  // e7e6
  illegal.push_back(MakeMoveWord(52, 36, Quiet));      // e2e4 again: no pawn there
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty file", ""},
      {"header 0", "0\n" + good},
      {"no number", "book\n" + good},
      {"negative header", "-2\n" + good + good},
      {"header beyond an int", "99999999999999999999\n" + good},
      {"a move the generator does not make", "2\n" + good + Record(illegal)},
      {"a capture written with kind 0", "2\n" + good + Record(capture)},
      {"fewer records than the header says", "3\n" + good + good},
      {"more records than the header says", "1\n" + good + good},
      {"a record of length 0", "2\n" + good + std::string(1, '\0') + good},
      {"a record above 64 moves", "2\n" + good + std::string(1, char(65)) + std::string(130, '\x24')},
      {"a file cut inside a record", "2\n" + good + good.substr(0, 3)},
      {"a header without its line end", "1"},
  };
  for (const Case& c : cases) EXPECT_FALSE(Load(c.bytes)) << c.what;
  EXPECT_FALSE(LoadBook("/nonexistent/Velkor.book"));
}

TEST_F(BookLoad, ShortFilesStillStoreTheLinesTheyHold) {
  const std::vector<Move> first = Line("e2e4 e7e5"), second = Line("d2d4 d7d5");
  SetPosition(StartFen, false);
  ASSERT_FALSE(Load("3\n" + Record(first) + Record(second)));
  // Whichever was drawn, both lines went in.
  EXPECT_EQ(BookMovesAlong(first)[1], first[1]);
  EXPECT_EQ(BookMovesAlong(second)[1], second[1]);
  const Move start = BookMove();
  EXPECT_TRUE(start == first[0] || start == second[0]);
}

TEST_F(BookLoad, AcceptsAPseudoLegalMoveButNeverTheCaptureOfAKing) {
  // 3...a6 leaves the black king in check: generated, so accepted.
  const std::vector<Move> exposes = Line("e2e4 f7f6 d1h5");
  std::vector<Move> line = exposes;
  line.push_back(MakeMoveWord(8, 16, Quiet));  // a7a6
  EXPECT_TRUE(Load("1\n" + Record(line)));
  line.push_back(MakeMoveWord(31, 4, Capture));  // h5xe8, the king
  EXPECT_FALSE(Load("1\n" + Record(line)));
}

TEST_F(BookLoad, OnlyTheStartingPlacementLoads) {
  WriteFile(path, "1\n" + Record(Line("e2e4")));
  ASSERT_TRUE(SetPosition("4k3/8/8/8/8/8/4P3/4K3 w - -", false));
  EXPECT_FALSE(LoadBook(path.c_str()));
  EXPECT_EQ(BookMove(), 0);
}
