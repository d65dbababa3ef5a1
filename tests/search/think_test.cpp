/*
 * Checks the path from the iterative search to the text an interface reads, from single formatters
 * up to whole searches. The formatter and window tests work on plain values, while the others set
 * a position, may plant a hash entry, and then run Think or RootSearch. Results come back through
 * shared globals (RootMoves, NodeCount, FailState, the hash table), so the set-up has to come
 * first and the planted entry after it, since an entry is stored for the position then on the
 * board. Tests that call RootSearch directly must also do for themselves what Think would have
 * done, namely find the checkers and set IterationDepth.
 */
#include <cstdio>
#include <vector>

#include "movegen/attacks.h"
#include "movegen/generators.h"
#include "engine/ucioutput.h"
#include "engine/xboardoutput.h"
#include "search/searchreport.h"
#include "search/window.h"
#include "line_match.h"
#include "search_fixture.h"

namespace {

using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

// getline drops each newline and adds no empty line after the last one, so the size of the result
// is the number of lines printed. The tests below that count lines rely on this.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  std::string line;
  while (std::getline(stream, line)) lines.push_back(line);
  return lines;
}

// Runs Think as the engine thread does for a move of its own.
std::vector<std::string> ThinkAndCapture(std::uint32_t maxDepth, Move& result) {
  EngineState = Thinking;
  // The capture must open before Think and be read right after it, because the thinking lines go
  // to standard output and nowhere else the tests could see.
  CaptureStdout();
  result = Think(DepthLimits(maxDepth));
  std::vector<std::string> lines = Lines(GetCapturedStdout());
  EngineState = Waiting;
  return lines;
}

// atoi skips the leading blanks and stops at the next one, so "    9     40 ..." gives 9. A line
// that starts with a word gives 0.
int LineDepth(const std::string& line) { return std::atoi(line.c_str()); }

// "ply score time nodes pv" with integers only, as xboard reads it.
const char* const ThinkingLine = "    [0-9]+     -?[0-9]+     [0-9]+     [0-9]+  .*";

TEST(ThinkingLine, ExactFormat) {
  char line[256];
  FormatThinkingLine(line, sizeof line, 8, 25, 314, 123456, "e2e4 e7e5");
  EXPECT_STREQ(line, "    8     25     314     123456  e2e4 e7e5\n");
  // Centipawns; a mate in N moves as 100000 + N, being mated in N as
  // -100000 - N (mated on the board: -100000).
  const struct {
    int score;
    const char* text;
  } scores[] = {{37, "37"},      {-25, "-25"},     {0, "0"},         {7900, "7900"},       {8099, "100001"},
                {8097, "100002"}, {-8098, "-100001"}, {-8096, "-100002"}, {-8100, "-100000"}};
  // Mate scores count plies from 8100 and are shown in full moves, rounded up: 8097 is 3 plies
  // away, hence mate in 2 and "100002", while -8096 is 4 plies away, hence "-100002".
  for (const auto& s : scores) {
    FormatThinkingLine(line, sizeof line, 3, s.score, 0, 7, "");
    EXPECT_EQ(std::string(line), std::string("    3     ") + s.text + "     0     7  \n") << s.score;
  }
}

// The rate is nodes times 1000 over milliseconds, so 250000 nodes in 500 ms give 500000; a time of
// 0 counts as 1 ms, so 70 nodes give 70000. A hash fill of -1 leaves out the hashfull field, and
// an empty line of moves leaves out "pv".
TEST(ThinkingLine, UciInfoLine) {
  char line[512];
  FormatUciInfo(line, sizeof line, IterationReport{9, 17, -42, 250000, 500, -1, "e2e4 e7e5"});
  EXPECT_STREQ(line, "info depth 9 seldepth 17 multipv 1 score cp -42 nodes 250000 nps 500000 time 500 pv e2e4 e7e5\n");
  FormatUciInfo(line, sizeof line, IterationReport{3, 5, 8097, 70, 0, 12, "h5f7"});
  EXPECT_STREQ(line, "info depth 3 seldepth 5 multipv 1 score mate 2 nodes 70 nps 70000 hashfull 12 time 0 pv h5f7\n");
  FormatUciInfo(line, sizeof line, IterationReport{2, 2, -8098, 7, 1, -1, ""});
  EXPECT_STREQ(line, "info depth 2 seldepth 2 multipv 1 score mate -1 nodes 7 nps 7000 time 1\n");
  // Among several lines, each says its rank.
  FormatUciInfo(line, sizeof line, IterationReport{6, 9, 15, 900, 3, -1, "g1f3", 0, 3});
  EXPECT_STREQ(line, "info depth 6 seldepth 9 multipv 3 score cp 15 nodes 900 nps 300000 time 3 pv g1f3\n");
}

// Copying ends at the first word that is not a move, and nothing after it is taken up again:
// "e7e5x" also drops the valid d2d4 behind it.
TEST(ThinkingLine, PrincipalVariationKeepsOnlyMoves) {
  const struct {
    const char* pv;
    const char* moves;
  } cases[] = {{"e2e4 e7e5 ", "e2e4 e7e5"},
               {"e1d2 NOE ", "e1d2"},
               {"h5f7 # ", "h5f7"},
               {"a7a8q b8a8 1/2 - 1/2 (stalemate)", "a7a8q b8a8"},
               {"NOE ", ""},
               {"e2e4 e7e5x d2d4", "e2e4"}};
  for (const auto& c : cases) {
    char out[64];
    PvMovesOnly(out, sizeof out, c.pv);
    EXPECT_STREQ(out, c.moves) << c.pv;
  }
  // Nine bytes hold eight characters and the terminator, but "e2e4 e7e5" needs nine characters, so
  // the second move is dropped whole.
  char small[9];
  PvMovesOnly(small, sizeof small, "e2e4 e7e5 g1f3");  // only whole moves fit
  EXPECT_STREQ(small, "e2e4");
}

// The next iteration opens 30 on each side of the last score. After a failure the bound lies one
// point past the returned score, so that score itself is inside the new window, and the other
// bound goes to its full value.
TEST(AspirationWindow, OpensOnTheFailingSideThenFully) {
  const SearchWindow next = NextIterationWindow(10);
  EXPECT_EQ(next.alpha, -20);
  EXPECT_EQ(next.beta, 40);
  const SearchWindow low = FailLowWindow(-35);
  EXPECT_EQ(low.alpha, -8100);
  EXPECT_EQ(low.beta, -34);
  const SearchWindow high = FailHighWindow(75);
  EXPECT_EQ(high.alpha, 74);
  EXPECT_EQ(high.beta, 8099);
  EXPECT_EQ(FullWindow.alpha, -8100);
  EXPECT_EQ(FullWindow.beta, 8099);
  // An interrupted iteration reports -8190: the window must stay open.
  const SearchWindow stopped = FailLowWindow(ScoreIllegal);
  // Adding one to -8190 would give a beta of -8189, below the alpha of -8100, and so an empty
  // window.
  EXPECT_LT(stopped.alpha, stopped.beta);
}

TEST(Think, FindsMateInOne) {
  SetUpPosition("r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq -");
  Move result = 0;
  // The limit of 127 is never reached: the search ends by itself once iteration 2 has found the
  // mate.
  std::vector<std::string> lines = ThinkAndCapture(127, result);
  EXPECT_EQ(MoveText(result), "h5f7");
  EXPECT_EQ(RootMoves[0].score, 8099);
  ASSERT_EQ(lines.size(), 3u);  // the mate iteration, the final line and the kibitz
  EXPECT_EQ(lines[0].rfind("    2     100001     ", 0), 0u) << lines[0];
  EXPECT_TRUE(MatchesWholeLine(lines[0], ThinkingLine)) << lines[0];
  EXPECT_EQ(lines[0].substr(lines[0].size() - 6), "  h5f7") << lines[0];  // moves only: no "#"
  // Twenty characters cover the depth and the score but not the time, which may have moved on
  // between the two lines.
  EXPECT_EQ(lines[1].substr(0, 20), lines[0].substr(0, 20));  // the final line repeats the mate iteration
  EXPECT_EQ(lines[2], "tellics kibitz    2     80.99     h5f7");
}

TEST(Think, QuietPositionReportsFromIterationSeven) {
  SetUpPosition("8/8/8/4k3/8/8/4P3/4K3 w - -");
  Move result = 0;
  std::vector<std::string> lines = ThinkAndCapture(9, result);
  // Iterations 7, 8 and 9, the final line and the kibitz; the shallower iterations print nothing
  // here because none finds a mate.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(LineDepth(lines[0]), 7);
  EXPECT_EQ(LineDepth(lines[1]), 8);
  EXPECT_EQ(LineDepth(lines[2]), 9);
  EXPECT_EQ(LineDepth(lines[3]), 9);  // the final line repeats the last finished iteration
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(MatchesWholeLine(lines[i], ThinkingLine)) << lines[i];
  EXPECT_EQ(lines[4].rfind("tellics kibitz    9     ", 0), 0u) << lines[4];
  EXPECT_TRUE(IsLegalHere(result));
  EXPECT_EQ(RootMoves[0].move, result);
  EXPECT_EQ(FailState, 0);
}

TEST(Think, ExactRootEntryStartsAtItsDepthWithinThirty) {
  SetUpPosition("8/8/8/4k3/8/8/4P3/4K3 w - -");
  StoreHash(MoveOf("e1d2"), 40, 9, BoundExact);
  Move result = 0;
  std::vector<std::string> lines = ThinkAndCapture(9, result);
  // The root probe at depth 9 takes the entry within the window (10, 70).
  ASSERT_EQ(lines.size(), 3u);
  // The 0 before the move is the node count: the score of 40 came from the table without any
  // search.
  EXPECT_TRUE(MatchesWholeLine(lines[0], "    9     40     [0-9]+     0  e1d2")) << lines[0];
  EXPECT_TRUE(MatchesWholeLine(lines[1], "    9     40     [0-9]+     0  e1d2")) << lines[1];
  EXPECT_EQ(MoveText(result), "e1d2");
}

TEST(Think, WrongTableScoreIsResolvedByResearch) {
  const char* fen = "8/8/8/4k3/8/8/4P3/4K3 w - -";
  SetUpPosition(fen);
  Move result = 0;
  ThinkAndCapture(7, result);
  const int trueScore = RootMoves[0].score;
  // A window opened around the planted score misses the true one by far, so the first seed should
  // make the search fail low and the second fail high. The tolerance of 60 allows for a different
  // path through the tree.
  for (int seeded : {trueScore + 900, trueScore - 900}) {
    SetUpPosition(fen);
    StoreHash(MoveOf("e1d2"), seeded, 2, BoundExact);
    ThinkAndCapture(7, result);
    EXPECT_NEAR(RootMoves[0].score, trueScore, 60) << seeded;
    EXPECT_TRUE(IsLegalHere(result));
    EXPECT_EQ(FailState, 0);
  }
}

TEST(RootSearch, LeavesTheBestMoveFirst) {
  SetUpPosition("4k3/8/8/3q4/8/8/3R4/4K3 w - -");
  FindCheckers(SearchStack[0]);
  IterationDepth = 3;
  EXPECT_GT(RootSearch(-8100, 8100), 300);
  EXPECT_EQ(MoveText(RootMoves[0].move), "d2d5");
}

TEST(RootSearch, AfterAFailHighTheCutoffMoveComesFirst) {
  SetUpPosition("4k3/8/8/3q4/8/8/3R4/4K3 w - -");
  FindCheckers(SearchStack[0]);
  IterationDepth = 3;
  StoreHash(MoveOf("e1f1"), 0, 1, BoundExact);  // too shallow to cut: only ordering
  // A beta of 300 lies below the worth of the undefended queen, so d2d5 cuts off and has to move
  // ahead of e1f1, which the table had put first.
  EXPECT_GE(RootSearch(-8100, 300), 300);
  EXPECT_EQ(MoveText(RootMoves[0].move), "d2d5");
}

TEST(RootSearch, TableCutoffOnlyBelowMateScores) {
  SetUpPosition("4k3/8/8/3q4/8/8/3R4/4K3 w - -");
  FindCheckers(SearchStack[0]);
  IterationDepth = 3;
  StoreHash(MoveOf("d2d5"), 555, 3, BoundExact);
  // Iterative deepening puts the table's move first before it trusts its score.
  RootMoves[0] = ScoredMove{555, MoveOf("d2d5")};
  EXPECT_EQ(RootSearch(-8100, 8100), 555);
  EXPECT_EQ(NodeCount, 0u);

  // The old entry must go, or its 555 could still answer. The new one is just as deep, but its
  // score lies in the mate range, so the root has to search.
  ClearHashTable();
  SearchStack[0].listEnd = nullptr;
  StoreHash(MoveOf("d2d5"), 8050, 3, BoundExact);
  EXPECT_NE(RootSearch(-8100, 8100), 8050);
  EXPECT_GT(NodeCount, 0u);
}

TEST(RootSearch, ThirdOccurrenceScoresZeroButSecondIsSearched) {
  SetUpPosition("r3k3/p7/8/8/8/8/P7/R3K3 w - -");
  // The position after b1a1, with the black rook on b8, has already stood on the board twice,
  // after the third and the seventh move of this list.
  PlayGameMoves("a1b1 a8b8 b1a1 b8a8 a1b1 a8b8 b1a1 b8a8 a1b1 a8b8");
  FindCheckers(SearchStack[0]);
  IterationDepth = 2;
  RootSearch(-8100, 8100);
  const ScoredMove* back = nullptr;
  for (const ScoredMove* entry = RootMoves; entry < SearchStack[0].listEnd; ++entry)
    if (MoveText(entry->move) == "b1a1") back = entry;
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->score, 0);  // the third time on the board

  SetUpPosition("r3k3/p7/8/8/8/8/P7/R3K3 w - -");
  // Four moves fewer: the position after b1a1 has occurred only once before.
  PlayGameMoves("a1b1 a8b8 b1a1 b8a8 a1b1 a8b8");
  FindCheckers(SearchStack[0]);
  RootSearch(-8100, 8100);
  for (const ScoredMove* entry = RootMoves; entry < SearchStack[0].listEnd; ++entry) {
    if (MoveText(entry->move) == "b1a1") {
      EXPECT_NE(entry->score, 0);  // the second: searched
    }
  }
}

TEST(BuildPvText, WalksTheTableAndPutsTheBoardBack) {
  SetUpPosition("r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq -");
  EngineState = Pondering;
  Think(DepthLimits(4));
  EngineState = Waiting;
  std::uint64_t key = HashKey;
  char text[256];
  BuildPvText(text, 5);
  // The raw text keeps the mate sign and a trailing blank, which PvMovesOnly strips for the
  // interface. The line ends at the mate although five moves were allowed.
  EXPECT_STREQ(text, "h5f7 # ");
  BuildPvText(text, 0);
  EXPECT_STREQ(text, "");
  // The walk plays the table's moves on the real board, so the key and the ply pointer show
  // whether each was taken back.
  EXPECT_EQ(HashKey, key);
  EXPECT_EQ(CurrentPly, SearchStack);
}

TEST(BuildPvText, NoEntryAndForeignEntry) {
  SetUpPosition("4k3/8/8/8/8/8/4P3/4K3 w - -");
  char text[256];
  BuildPvText(text, 3);
  EXPECT_STREQ(text, "NOE ");
  // An entry whose move this position does not have (another position with
  // the same stored key bits) must not be played.
  StoreHash(MakeMoveWord(20, 28, Quiet), 0, 4, BoundExact);
  std::uint64_t key = HashKey;
  BuildPvText(text, 3);
  // The text is empty rather than "NOE ", since an entry was found but its move was refused.
  EXPECT_STREQ(text, "");
  EXPECT_EQ(HashKey, key);
  EXPECT_EQ(Board[20], Empty);
}

}  // namespace
