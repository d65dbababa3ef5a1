// The Syzygy tables of three and four pieces (tests/data/syzygy): what a
// load finds, the root's move keeping the result they promise and the score
// telling it, the fifty-move rule turning slow wins into draws, the search's
// own probes, and probes from two threads at once.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "search/rootmoves.h"
#include "search/scores.h"
#include "search/searchthreads.h"
#include "search/search_fixture.h"
#include "search/tablebases.h"

namespace {

using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

const std::string Tables = std::string(VELKOR_SOURCE_DIR) + "/tests/data/syzygy";

std::string Load(const std::string& path, bool* sound = nullptr) {
  char message[1400];
  const bool ok = LoadTablebases(path.c_str(), message, sizeof message);
  if (sound) *sound = ok;
  return message;
}

class Tablebases : public ::testing::Test {
 protected:
  void SetUp() override {
    InitOnce();
    ASSERT_NE(Load(Tables).find("found 35 WDL and 35 DTZ tables, up to 4 pieces"), std::string::npos);
    SetTablebaseFiftyMoveRule(true);
  }
  void TearDown() override {
    Load("");
    SetTablebaseFiftyMoveRule(true);
    SetSearchThreads(1);
    ActiveSearchStyle = SearchStyle::Classic;
  }
};

Move ThinkWith(SearchStyle style, int depth) {
  ActiveSearchStyle = style;
  EngineState = Thinking;
  ClearHashTable();
  CaptureStdout();
  const Move move = Think(DepthLimits(depth));
  GetCapturedStdout();
  EngineState = Waiting;
  return move;
}

// The WDL of the position after the move, from the side that made it.
int ResultAfter(Move move) {
  SaveSnapshot(SearchStack);
  MakeMove(move, SearchStack);
  const int wdl = ProbeWdl();
  UnmakeMove(move, SearchStack);
  return wdl == TablebaseUnknown ? wdl : -wdl;
}

std::vector<Move> LegalMoves() {
  ScoredMove list[MaxNodeMoves];
  const int count = LegalRootMoves(list);
  std::vector<Move> moves;
  for (int i = 0; i < count; ++i) moves.push_back(list[i].move);
  return moves;
}

// The score a result is reported with: a win or loss beyond every
// evaluation (or the mate the search found), a draw as 0, and a win or loss
// the fifty-move rule turns into a draw a little off 0.
void ExpectScoreOf(int wdl, int score, const std::string& what) {
  switch (wdl) {
    case 2: EXPECT_GE(score, TablebaseWinFloor) << what; break;
    case -2: EXPECT_LE(score, -TablebaseWinFloor) << what; break;
    case 0: EXPECT_EQ(score, 0) << what; break;
    case 1: EXPECT_TRUE(score > 0 && score < 100) << what << " " << score; break;
    default: EXPECT_TRUE(score < 0 && score > -100) << what << " " << score;
  }
}

}  // namespace

TEST(TablebaseFolders, AMissingEmptyOrDamagedFolderIsReportedAndPlayGoesOn) {
  InitOnce();
  const std::string dir = testing::TempDir() + "/velkor_syzygy_folders";
  const std::string empty = dir + "/empty", damaged = dir + "/damaged";
  std::system(("rm -rf " + dir + " && mkdir -p " + empty + " " + damaged).c_str());
  std::ofstream(damaged + "/KQvK.rtbw", std::ios::binary) << std::string(1000, 'x');  // wrong size
  std::ofstream(damaged + "/KRvK.rtbw", std::ios::binary) << std::string(1040, 'x');  // not a table inside
  std::ofstream(damaged + "/KPvK.rtbz", std::ios::binary);                            // empty
  std::ofstream(damaged + "/notes.txt") << "not a table";
  const struct {
    std::string path;
    bool sound;
    int pieces;
    std::string says;
  } cases[] = {
      {Tables, true, 4, "found 35 WDL and 35 DTZ tables, up to 4 pieces"},
      {dir + "/nowhere", false, 0, "1 folder(s) not found (" + dir + "/nowhere)"},
      {empty, false, 0, "found 0 WDL and 0 DTZ tables, up to 0 pieces; playing without tables"},
      {damaged, false, 0, "found 0 WDL and 0 DTZ tables, up to 0 pieces; 3 damaged file(s) left out"},
      {Tables + ":" + dir + "/nowhere", false, 4, "found 35 WDL and 35 DTZ tables, up to 4 pieces; 1 folder(s) not found"},
  };
  for (const auto& c : cases) {
    bool sound = true;
    const std::string message = Load(c.path, &sound);
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
    EXPECT_EQ(sound, c.sound) << message;
    EXPECT_EQ(TablebasePieces(), c.pieces) << message;
    // Whatever was found, the engine plays on.
    SetUpPosition("8/8/8/4k3/8/8/8/R3K3 w - -");
    if (c.pieces == 0) {
      EXPECT_EQ(ProbeWdl(), TablebaseUnknown);
    }
    const Move move = ThinkWith(SearchStyle::Modern, 6);
    EXPECT_TRUE(IsLegalHere(move)) << c.path;
  }
  Load("");
  EXPECT_FALSE(TablebasesLoaded());
}

// Positions whose results the tables give, from the side to move.
TEST_F(Tablebases, TheRootMoveKeepsTheResultAndTheScoreTellsIt) {
  const struct {
    const char* fen;
    int wdl;
  } cases[] = {
      {"8/8/8/4k3/8/8/8/1N2KB2 w - -", 2},        // KBNvK: 58 plies to the mate
      {"8/8/8/8/4k3/8/8/K1Q5 b - -", -2},         // the lone king to move
      {"8/5r2/8/7k/K7/8/2Q5/8 w - -", 2},         // KQvKR
      {"8/8/3k4/8/8/8/3P4/3K4 w - -", 0},         // KPvK, the king in front
      {"8/8/8/8/3k4/8/3P4/3K4 b - -", 0},
      {"8/8/8/8/8/5k2/5p2/5BK1 w - -", 0},        // KBvKP
      {"8/8/4r3/3k4/8/8/3K4/R7 w - -", 0},        // KRvKR
      {"8/8/8/K2k2Pp/8/8/8/8 w - h6", 2},         // only the capture en passant wins
      {"8/8/8/8/3Pp3/8/K6k/8 b - d3", 2},         // and for Black
  };
  for (SearchStyle style : {SearchStyle::Classic, SearchStyle::Modern}) {
    for (const auto& c : cases) {
      SetUpPosition(c.fen);
      ASSERT_EQ(ProbeWdl(), c.wdl) << c.fen;
      const Move move = ThinkWith(style, 8);
      const std::string what = std::string(c.fen) + " " + MoveText(move);
      ASSERT_TRUE(IsLegalHere(move)) << what;
      EXPECT_EQ(ResultAfter(move), c.wdl) << what;
      ExpectScoreOf(c.wdl, RootMoves[0].score, what);
      EXPECT_GT(ReportedTablebaseHits(), 0) << what;
    }
  }
}

// From a won KBNvK, the winning side spends as many moves as the tables
// allow and the lone king shuffles, until the mate no longer fits before the
// fifty-move count: then the win is only a draw by the rule, and the loss
// saved, unless the rule is set aside.
TEST_F(Tablebases, TheFiftyMoveRuleTurnsASlowWinIntoADraw) {
  SetUpPosition("8/8/8/4k3/8/8/8/1N2KB2 w - -");
  std::set<std::uint64_t> seen{HashKey};
  std::mt19937 random(7);
  while (ProbeDtz() + HistoryTop->halfmoveClock <= 106) {
    ASSERT_LT(HistoryTop->halfmoveClock, 96) << "the walk did not slow the win enough";
    std::vector<Move> moves = LegalMoves();
    std::shuffle(moves.begin(), moves.end(), random);
    Move chosen = 0;
    int slowest = -1;
    for (Move move : moves) {
      if (MoveKindOf(move) == Capture) continue;
      SaveSnapshot(SearchStack);
      MakeMove(move, SearchStack);
      const bool fresh = !seen.count(HashKey);
      const int dtz = -ProbeDtz();  // from the mover: positive while it wins
      UnmakeMove(move, SearchStack);
      // The lone king takes any fresh square; the winning side the slowest win.
      const int worth = SideToMove == Black ? 0 : dtz > 0 && dtz != TablebaseUnknown ? dtz : -1;
      if (fresh && worth > slowest) {
        slowest = worth;
        chosen = move;
      }
    }
    ASSERT_NE(chosen, 0);
    ASSERT_TRUE(ApplyGameMove(chosen));
    seen.insert(HashKey);
  }
  for (int side = 0; side < 2; ++side) {
    const int wdl = side == 0 ? 2 : -2;
    for (bool rule : {true, false}) {
      SetTablebaseFiftyMoveRule(rule);
      const Move move = ThinkWith(SearchStyle::Modern, 6);
      ASSERT_TRUE(IsLegalHere(move));
      EXPECT_EQ(ResultAfter(move), wdl);  // still a win on the board
      ExpectScoreOf(rule ? wdl / 2 : wdl, RootMoves[0].score,
                    std::string(rule ? "with" : "without") + " the rule, " + MoveText(move));
    }
    SetTablebaseFiftyMoveRule(true);
    if (side == 0) {
      ASSERT_TRUE(ApplyGameMove(ThinkWith(SearchStyle::Modern, 6)));
    }
  }
}

// From five pieces the root is outside the tables; a capture that leaves
// four is scored by them, beyond every evaluation, and counted.
TEST_F(Tablebases, TheSearchProbesAfterACapture) {
  SetUpPosition("8/8/4k3/8/2n5/8/3PK3/2R5 w - -");
  const Move move = ThinkWith(SearchStyle::Modern, 6);
  EXPECT_EQ(MoveText(move), "c1c4");
  EXPECT_GE(RootMoves[0].score, TablebaseWinFloor);
  EXPECT_GT(ReportedTablebaseHits(), 0);
  // With a limit of none, the tables stay out.
  SetTablebaseProbeLimit(0);
  ThinkWith(SearchStyle::Modern, 6);
  EXPECT_LT(RootMoves[0].score, TablebaseWinFloor);
  EXPECT_EQ(ReportedTablebaseHits(), 0);
  SetTablebaseProbeLimit(7);
}

// The library maps its files on first use; threads that probe at once, each
// on its own board as the search's threads do, must each get the table's
// true answer, the first probes of a fresh load included.
TEST_F(Tablebases, TwoThreadsProbeAtOnce) {
  const struct {
    const char* fen;
    int wdl;
  } cases[] = {{"8/5r2/8/7k/K7/8/2Q5/8 w - -", 2}, {"8/8/3k4/8/8/8/3P4/3K4 w - -", 0}};
  for (const auto& c : cases) {
    Load(Tables);
    SetUpPosition(c.fen);
    SaveSearchRoot();
    int wrong[2] = {0, 0};
    std::thread probers[2];
    for (int t = 0; t < 2; ++t)
      probers[t] = std::thread([&wrong, &c, t] {
        LoadSearchRoot();
        for (int i = 0; i < 2000; ++i) wrong[t] += ProbeWdl() != c.wdl;
      });
    for (std::thread& prober : probers) prober.join();
    EXPECT_EQ(wrong[0] + wrong[1], 0) << c.fen;
  }
  // A search on two threads probes from both.
  SetSearchThreads(2);
  SetUpPosition("8/8/4k3/8/2n5/8/3PK3/2R5 w - -");
  EXPECT_EQ(MoveText(ThinkWith(SearchStyle::Modern, 9)), "c1c4");
  EXPECT_GE(RootMoves[0].score, TablebaseWinFloor);
}
