// "makebook" and the default book: the file format the book loader reads, the
// games it skips and why, and an engine that opens from the built book.
#include <set>

#include "book/book.h"
#include "gamefiles/gamefiles_test_util.h"
#include "harness/engine_process.h"
#include "search/hashtable.h"

namespace {

using namespace gamefilestest;

// Decodes a book file: a decimal count, one separator character, then for each line a length byte
// and that many moves of two bytes, low byte first. The count goes to declared without being
// checked against the lines found; callers compare the two where it matters.
std::vector<std::vector<Move>> BookLines(const std::string& bytes, int& declared) {
  std::istringstream input(bytes);
  input >> declared;
  // Reading the number stops at the newline after it. Left in place, that newline would be taken
  // as the length of a first line of 10 plies.
  input.get();
  std::vector<std::vector<Move>> lines;
  for (int length = input.get(); length != EOF; length = input.get()) {
    std::vector<Move> line;
    for (int i = 0; i < length; ++i) {
      const int low = input.get();
      const int high = input.get();
      line.push_back(static_cast<Move>(low | (high << 8)));
    }
    lines.push_back(line);
  }
  return lines;
}

// Runs the engine's own loader inside the test process, on a board that has to be at the starting
// position with its tables built, hence the set-up first.
bool LoaderAccepts(const std::string& path) {
  SetUpStart();
  return LoadBook(path.c_str());
}

// With a limit of 3 plies, games 1 and 2 shrink to the same e4 e5 Nf3 and count as one line. Games
// 3, 4 and 5 are skipped, so 7 - 1 - 3 leaves 3 lines. Unfinished games and games without a Result
// tag are accepted, since a book line needs no result.
TEST(MakeBook, WritesEveryGamesFirstPliesOnce) {
  ScratchDir dir;
  WriteText(dir / "a.pgn",
            "[Result \"*\"]\n\n1. e4 e5 2. Nf3 Nc6 *\n\n"
            "[Result \"1-0\"]\n\n1. e4 e5 2. Nf3 Nf6 1-0\n\n"
            "[Result \"1-0\"]\n\n1. e4 Nf5 2. d4 1-0\n\n"
            "[Result \"1-0\"]\n\n1. e4 e5 2. Kg2 Nc6 3. d4 1-0\n\n"
            "[Result \"0-1\"]\n\n0-1\n\n"
            "[Result \"1/2-1/2\"]\n\n1. d4 d5 1/2-1/2\n\n"
            "{ no Result tag: fine for a book line }\n[Event \"x\"]\n\n1. c4 *\n");
  const RunResult run = RunIn(dir.path, "velkor makebook a.pgn a.book 3");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Skipped game 3: move \"Nf5\" not understood\n"), std::string::npos) << run.output;
  // An illegal move costs only its own game here; in a pgnlist2game run it ends the whole list.
  EXPECT_NE(run.output.find("Skipped game 4: MOVE NOT LEGAL 1\n"), std::string::npos);
  EXPECT_NE(run.output.find("Skipped game 5: no moves\n"), std::string::npos);
  EXPECT_NE(run.output.find("Book 'a.book': 3 lines of up to 3 plies from 7 games (1 duplicate lines dropped, "
                            "3 games skipped)\n"),
            std::string::npos);

  int declared = 0;
  const auto lines = BookLines(ReadText(dir / "a.book"), declared);
  EXPECT_EQ(declared, 3);
  // From square times 64 plus to square, with a8 = 0: e2e4 is 52 * 64 + 36 = 0x0D24.
  const Move e2e4 = 0x0D24, e7e5 = 0x031C, g1f3 = 0x0FAD, d2d4 = 0x0CE3, d7d5 = 0x02DB, c2c4 = 0x0CA2;
  EXPECT_EQ(lines, std::vector<std::vector<Move>>({{e2e4, e7e5, g1f3}, {d2d4, d7d5}, {c2c4}}));
  // The raw start of the file: the count, the newline, the length 3 and the low byte of 0x0D24.
  EXPECT_EQ(ReadText(dir / "a.book").substr(0, 4), "3\n\x03\x24");
  EXPECT_TRUE(LoaderAccepts(dir / "a.book"));
}

TEST(MakeBook, BookOfCapturesCastlingAndPromotionLoads) {
  ScratchDir dir;
  WriteText(dir / "a.pgn",
            "[Result \"1-0\"]\n\n1. e4 d5 2. e5 f5 3. exf6 Nxf6 4. Nf3 e6 5. Bd3 Bd6 6. O-O O-O 7. b4 Nc6 8. b5 a6\n"
            "9. bxa6 Rb8 10. axb7 Qe7 11. bxc8=Q 1-0\n");
  ASSERT_EQ(RunIn(dir.path, "velkor makebook a.pgn a.book 64").status, 0);
  int declared = 0;
  const auto lines = BookLines(ReadText(dir / "a.book"), declared);
  ASSERT_EQ(lines.size(), 1u);
  // The limit of 64 is an upper bound, so the 21-ply game is stored whole.
  EXPECT_EQ(lines[0].size(), 21u);
  EXPECT_TRUE(LoaderAccepts(dir / "a.book"));
}

TEST(MakeBook, RefusesWrongArguments) {
  ScratchDir dir;
  WriteText(dir / "a.pgn", "[Result \"*\"]\n\n1. e4 *\n");
  // The ply limit runs from 1 to 64, so both neighbours of the range are refused with status 2. It
  // may be left out, as the missing.pgn call shows, but the book name may not.
  EXPECT_EQ(RunIn(dir.path, "velkor makebook a.pgn a.book 65").status, 2);
  EXPECT_EQ(RunIn(dir.path, "velkor makebook a.pgn a.book 0").status, 2);
  EXPECT_EQ(RunIn(dir.path, "velkor makebook a.pgn").status, 2);
  const RunResult missing = RunIn(dir.path, "velkor makebook missing.pgn a.book");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.output, "Cannot open PGN input file: 'missing.pgn'\n");
  WriteText(dir / "empty.pgn", "");
  EXPECT_EQ(RunIn(dir.path, "velkor makebook empty.pgn a.book").status, 1);
  // No failed call above may leave a book behind, not even the one whose input opened but held no
  // games.
  EXPECT_FALSE(std::filesystem::exists(dir / "a.book"));
}

TEST(DefaultBook, SoundOpeningsThatTheLoaderAccepts) {
  int declared = 0;
  const auto lines = BookLines(ReadText(VELKOR_DEFAULT_BOOK), declared);
  EXPECT_GE(declared, 150);
  EXPECT_EQ(static_cast<int>(lines.size()), declared);
  const std::set<Move> firstMoves = {0x0D24, 0x0CE3, 0x0CA2, 0x0FAD};  // e2e4 d2d4 c2c4 g1f3
  const std::set<Move> doubtfulReplies = {0x0197, 0x039E, 0x0355};     // g8h6 g7g5 f7f6
  for (const auto& line : lines) {
    // A hard assertion, because the checks below index the first two plies of the line.
    ASSERT_GE(line.size(), 8u);
    EXPECT_EQ(firstMoves.count(line[0]), 1u);
    EXPECT_EQ(doubtfulReplies.count(line[1]), 0u);
  }
  EXPECT_TRUE(LoaderAccepts(VELKOR_DEFAULT_BOOK));
}

// The README's run command starts the engine in the build directory, where
// the build leaves the book: its first move comes from the book.
TEST(DefaultBook, EngineOpensFromIt) {
  EngineProcess engine;
  ASSERT_TRUE(StartEngineProcess(engine));
  // The book must be in the engine's directory before the first command is sent.
  std::filesystem::copy_file(VELKOR_DEFAULT_BOOK, engine.dir + "/Velkor.book");
  for (const char* word : {"xboard", "protover 2", "accepted done", "new", "random", "post", "go"}) Send(engine, word);
  const std::string move = WaitForLine(engine, {"move "}, 20000);
  EXPECT_TRUE(move == "move e2e4" || move == "move d2d4" || move == "move c2c4" || move == "move g1f3") << move;
  EXPECT_EQ(engine.all.find("BOOK ERROR"), std::string::npos);
  // Any of these four moves could also come from a search, so the log line is what proves the book
  // was used. substr(5) drops the leading "move ".
  EXPECT_TRUE(WaitForLogLine(engine, "-M: move(book): " + move.substr(5), 20000));
  EXPECT_EQ(DiscardEngine(engine), 0);
}

}  // namespace
