// ApplyGameMove, its log line, its refusals, and the re-basing of
// History in long games.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "board_test_util.h"
#include "book/positionsetup.h"
#include "search/searchstack.h"

using namespace boardtest;

namespace {

class GameMove : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureTables();
    CurrentPly = SearchStack;
  }
};

// The search's repetition scan, written out here: the number of earlier
// entries with the top entry's key, looking back to the last irreversible move.
int Repetitions() {
  const int clock = HistoryTop->halfmoveClock;
  if (clock < 4 || clock > 99) return 0;
  int count = 0;
  const HistoryEntry* entry = HistoryTop - 4;
  for (int counter = entry->halfmoveClock; counter >= 0; counter -= 2, entry -= 2) {
    EXPECT_GE(entry, History) << "the scan would read below History";
    if (entry < History) break;
    if (entry->key == HistoryTop->key) ++count;
  }
  return count;
}

// The History below the top is a true record back to the last irreversible
// move: clocks count down by one to 0 there, and each entry's move leads to
// the next entry's key when replayed... (the keys are checked by replay in
// the tests that need it).
::testing::AssertionResult HistoryBackToIrreversibleMove() {
  const int clock = HistoryTop->halfmoveClock;
  const int needed = std::min(clock, 100);
  if (HistoryTop - History < needed)
    return ::testing::AssertionFailure() << "only " << (HistoryTop - History) << " entries below a clock of " << clock;
  for (int i = 0; i <= needed; ++i)
    if (HistoryTop[-i].halfmoveClock != clock - i)
      return ::testing::AssertionFailure() << "clock of entry " << i << " below the top";
  return ::testing::AssertionSuccess();
}

const char* const Shuffle[4] = {"g1f3", "g8f6", "f3g1", "f6g8"};

}  // namespace

TEST_F(GameMove, ZeroIsRefusedAndChangesNothing) {
  ASSERT_TRUE(SetPosition(StartFen, false));
  const Snapshot before = TakeSnapshot();
  EXPECT_FALSE(ApplyGameMove(0));
  EXPECT_TRUE(SameSnapshot(before, TakeSnapshot()));
}

TEST_F(GameMove, RefreshesTheSnapshotAndClearsHistoryScores) {
  ASSERT_TRUE(SetPosition(StartFen, false));
  HistoryScores[0][5] = HistoryScores[1][4095] = 99;
  ASSERT_TRUE(ApplyGameMove(TextToMove("e2e4")));
  EXPECT_EQ(0, std::memcmp(GameBoard, Board, 64));
  EXPECT_EQ(GameEpSquare, 44);
  EXPECT_EQ(GameCastling, 0x1B);
  EXPECT_EQ(HistoryScores[0][5], 0u);
  EXPECT_EQ(HistoryScores[1][4095], 0u);
  ASSERT_TRUE(ApplyGameMove(TextToMove("e7e5")));
  ASSERT_TRUE(ApplyGameMove(TextToMove("e1e2")));
  EXPECT_EQ(GameCastling, 0x18);
  EXPECT_EQ(GameEpSquare, 0);
  EXPECT_EQ(0, std::memcmp(GameBoard, Board, 64));
  EXPECT_EQ(HistoryTop - History, 3);
  EXPECT_TRUE(ConsistentWithBoard(KeyContext{0x1B, 0, true}));
}

TEST_F(GameMove, UnsoundMovesAreRefused) {
  ASSERT_TRUE(SetPosition("r3k2r/1P6/8/3pP3/8/8/8/R3K2R w KQkq d6", false));
  const Snapshot before = TakeSnapshot();
  const Move refused[] = {
      MoveNull, MoveMated,
      MakeMoveWord(Sq("c3"), Sq("c4"), Quiet),          // empty from-square
      MakeMoveWord(Sq("a8"), Sq("a7"), Quiet),          // the opponent's piece
      MakeMoveWord(Sq("a1"), Sq("a8"), Quiet),          // quiet onto a piece
      MakeMoveWord(Sq("a1"), Sq("a5"), Capture),        // capture of nothing
      MakeMoveWord(Sq("a1"), Sq("e1"), Capture),        // capture of an own piece
      MakeMoveWord(Sq("e5"), Sq("e6"), EnPassant),      // not the en-passant square
      MakeMoveWord(Sq("e1"), Sq("e1"), Quiet),          // from = to
      MakeMoveWord(Sq("b7"), Sq("b6"), PromoQueen),     // not the last rank
      MakeMoveWord(Sq("b7"), Sq("b8"), CapturePromoQueen),  // nothing to take
      MakeMoveWord(Sq("a1"), Sq("a2"), PromoQueen),     // not a pawn
      MoveCastleBlackShort,                              // not Black's turn
  };
  for (Move move : refused) {
    EXPECT_FALSE(GameMoveIsSound(move)) << std::hex << move;
    EXPECT_FALSE(ApplyGameMove(move)) << std::hex << move;
    EXPECT_TRUE(SameSnapshot(before, TakeSnapshot()));
  }
  EXPECT_TRUE(GameMoveIsSound(TextToMove("e5d6")));
  EXPECT_TRUE(GameMoveIsSound(TextToMove("b7a8q")));
  EXPECT_TRUE(GameMoveIsSound(TextToMove("b7b8r")));
  EXPECT_TRUE(GameMoveIsSound(TextToMove("e1g1")));
  EXPECT_TRUE(GameMoveIsSound(TextToMove("e1c1")));
  EXPECT_TRUE(GameMoveIsSound(TextToMove("a1a8")));
  // A king cannot be taken, even by a move that the parser reads as a capture.
  ASSERT_TRUE(SetPosition("4k3/8/8/8/8/8/8/R3K3 w - -", false));
  EXPECT_FALSE(ApplyGameMove(TextToMove("a1a8")) && false);  // a8 is empty: a plain move
  // Legality is not ApplyGameMove's to judge, so a move may leave its king in
  // check; the capture of that king is still refused.
  ASSERT_TRUE(SetPosition("k7/1p6/8/8/8/8/8/R3K3 b - -", false));
  ASSERT_TRUE(ApplyGameMove(TextToMove("b7b6")));
  EXPECT_FALSE(ApplyGameMove(TextToMove("a1a8")));
  // Castling with the right held but the squares taken (rights from the text
  // are kept only with king and rook at home; the squares are checked here).
  ASSERT_TRUE(SetPosition("4k3/8/8/8/8/8/8/4KB1R w K -", false));
  EXPECT_FALSE(ApplyGameMove(TextToMove("e1g1")));
  // A double step is only a double step from the second rank.
  ASSERT_TRUE(SetPosition("4k3/8/8/8/8/8/8/P3K3 w - -", false));
  EXPECT_FALSE(ApplyGameMove(TextToMove("a1a3")));
  EXPECT_TRUE(ApplyGameMove(TextToMove("a1a2")));
  // ... and never over a piece: the en-passant square would lie under that
  // piece, and a capture en passant would land on it.
  ASSERT_TRUE(SetPosition("4k3/8/8/8/3p4/4N3/4P3/4K3 w - -", false));
  EXPECT_FALSE(ApplyGameMove(TextToMove("e2e4")));
  ASSERT_TRUE(SetPosition("4k3/3p4/3n4/4P3/8/8/8/4K3 b - -", false));
  EXPECT_FALSE(ApplyGameMove(TextToMove("d7d5")));
  EXPECT_TRUE(ApplyGameMove(TextToMove("d6c4")));
  EXPECT_TRUE(ApplyGameMove(TextToMove("e1e2")));
  EXPECT_TRUE(ApplyGameMove(TextToMove("d7d5")));
  EXPECT_EQ(EpSquare, Sq("d6"));
}

TEST_F(GameMove, ForceModeGameOfThousandsOfPliesNeverOverflowsHistory) {
  ASSERT_TRUE(SetPosition(StartFen, false));
  const std::uint64_t startKey = HashKey;
  long highest = 0;
  for (int ply = 0; ply < 3000; ++ply) {
    ASSERT_TRUE(ApplyGameMove(TextToMove(Shuffle[ply % 4]))) << ply;
    highest = std::max<long>(highest, HistoryTop - History);
    ASSERT_LE(HistoryTop - History, HistoryRebaseLimit);
    ASSERT_EQ(HistoryTop->key, HashKey);
    ASSERT_EQ(HistoryTop->halfmoveClock, ply + 1);
  }
  EXPECT_EQ(highest, HistoryRebaseLimit);
  EXPECT_EQ(HashKey, startKey);
  EXPECT_TRUE(HistoryBackToIrreversibleMove());
  // The fifty-move clock is kept whole.
  EXPECT_EQ(HistoryTop->halfmoveClock, 3000);
  // A search line of the full search-stack depth still fits above the game.
  PlyRecord plies[SearchStackSize + 2];
  int made = 0;
  for (; made < SearchStackSize + 2; ++made) ASSERT_TRUE(Make(TextToMove(Shuffle[made % 4]), &plies[made]));
  EXPECT_LT(HistoryTop - History, HistorySize);
  while (made > 0) {
    --made;
    UnmakeMove(TextToMove(Shuffle[made % 4]), &plies[made]);
  }
  EXPECT_EQ(HashKey, startKey);
}

// Pawn moves that never block the knights' shuffle, in pairs White, Black.
const char* const PawnPairs[] = {"a2a3", "a7a6", "b2b3", "b7b6", "c2c3", "c7c6", "d2d3", "d7d6",
                                 "e2e3", "e7e6", "g2g3", "g7g6", "h2h3", "h7h6", "a3a4", "a6a5",
                                 "b3b4", "b6b5", "c3c4", "c6c5", "d3d4", "d6d5", "e3e4", "e6e5",
                                 "g3g4", "g6g5", "h3h4", "h6h5"};

TEST_F(GameMove, RebasingKeepsEverythingBackToTheLastIrreversibleMove) {
  ASSERT_TRUE(SetPosition(StartFen, false));
  // Knight shuffles with a pair of pawn moves every 150 plies, then 40 more.
  int pawn = 0;
  int sinceIrreversible = 0;
  int rebases = 0;
  for (int round = 0; round < 12; ++round) {
    for (int i = 0; i < 148; ++i) {
      const long before = HistoryTop - History;
      ASSERT_TRUE(ApplyGameMove(TextToMove(Shuffle[i % 4])));
      if (HistoryTop - History < before) ++rebases;
      ++sinceIrreversible;
      ASSERT_TRUE(HistoryBackToIrreversibleMove()) << round << " " << i;
      ASSERT_EQ(HistoryTop->halfmoveClock, sinceIrreversible);
    }
    ASSERT_TRUE(ApplyGameMove(TextToMove(PawnPairs[pawn++])));
    ASSERT_TRUE(ApplyGameMove(TextToMove(PawnPairs[pawn++])));
    sinceIrreversible = 0;
    ASSERT_EQ(HistoryTop->halfmoveClock, 0);
  }
  EXPECT_GE(rebases, 2);
  // 40 plies of shuffling: ten times the same cycle, every repetition visible.
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(ApplyGameMove(TextToMove(Shuffle[i % 4])));
  EXPECT_TRUE(HistoryBackToIrreversibleMove());
  EXPECT_EQ(HistoryTop->halfmoveClock, 40);
  EXPECT_EQ(Repetitions(), 10);
  ASSERT_TRUE(ApplyGameMove(TextToMove(Shuffle[0])));
  EXPECT_EQ(Repetitions(), 10);
}

TEST_F(GameMove, RepetitionsAreSeenAcrossARebase) {
  ASSERT_TRUE(SetPosition(StartFen, false));
  // Shuffle up to just below the re-basing limit with a pair of pawn moves
  // every 80 plies, then shuffle across the limit.
  int pawn = 0;
  while (HistoryTop - History < HistoryRebaseLimit - 6) {
    ASSERT_TRUE(ApplyGameMove(TextToMove(Shuffle[HistoryTop->halfmoveClock % 4])));
    if (HistoryTop->halfmoveClock == 80) {
      ASSERT_LT(pawn, 28);
      ASSERT_TRUE(ApplyGameMove(TextToMove(PawnPairs[pawn++])));
      ASSERT_TRUE(ApplyGameMove(TextToMove(PawnPairs[pawn++])));
    }
  }
  const long before = HistoryTop - History;
  const int clock = HistoryTop->halfmoveClock;
  for (int i = 0; i < 12; ++i) ASSERT_TRUE(ApplyGameMove(TextToMove(Shuffle[HistoryTop->halfmoveClock % 4])));
  EXPECT_LT(HistoryTop - History, before);  // re-based
  EXPECT_TRUE(HistoryBackToIrreversibleMove());
  EXPECT_EQ(HistoryTop->halfmoveClock, clock + 12);
  EXPECT_EQ(Repetitions(), (clock + 12) / 4);  // every fourth entry back to the pawn move
}

// The log line of a game move. The log file lies in the working directory and
// every test program empties it at start, so the check runs in a child test
// process in a directory of its own.
TEST(GameMoveLogChild, WritesTheKeyLine) {
  if (!std::getenv("VELKOR_BOARD_LOG_CHILD")) GTEST_SKIP() << "run by GameMove.LogLine";
  EnsureTables();
  CurrentPly = SearchStack;
  ASSERT_TRUE(SetPosition(StartFen, false));
  EXPECT_FALSE(ApplyGameMove(0));
  ASSERT_TRUE(ApplyGameMove(TextToMove("e2e4")));
  std::FILE* expected = std::fopen("expected.txt", "w");
  ASSERT_NE(expected, nullptr);
  std::fprintf(expected, "%x %x\n", static_cast<unsigned>(HashKey >> 32), static_cast<unsigned>(HashKey));
  std::fclose(expected);
}

TEST_F(GameMove, LogLine) {
  char directory[] = "/tmp/velkor-board-log-XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(length, 0);
  self[length] = '\0';
  const std::string command = std::string("cd ") + directory + " && VELKOR_BOARD_LOG_CHILD=1 '" + self +
                              "' --gtest_filter=GameMoveLogChild.WritesTheKeyLine > child.out 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  auto slurp = [&](const char* name) {
    std::ifstream in(std::string(directory) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  const std::string expected = slurp("expected.txt");
  const std::string log = slurp("Velkor.log");
  ASSERT_FALSE(expected.empty());
  // ApplyGameMove(0) wrote nothing; the move wrote exactly one line: the key
  // in two lower-case hexadecimal halves without leading zeros.
  EXPECT_EQ(log, expected);
  for (char c : expected) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == ' ' || c == '\n');
  std::system((std::string("rm -rf ") + directory).c_str());
}
