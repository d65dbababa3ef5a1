// Games through the pipes with take-backs at random points: "remove" while the
// engine plays its side (waiting or pondering), "undo" in force mode. The test
// keeps the game with its own, independent chess rules, checks every move the
// engine sends against them, and compares the engine's position with its own.
#include <gtest/gtest.h>

#include <random>

#include "engine/engine_board.h"
#include "harness/engine_process.h"
#include "harness/reference_chess.h"

namespace {

const char* const StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

TEST(ReferenceRules, PerftCountsOfKnownPositions) {
  struct Case {
    const char* fen;
    int depth;
    std::uint64_t nodes;
  };
  const Case cases[] = {
      {StartFen, 3, 8902},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 2, 2039},
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 3, 2812},
      {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -", 3, 9467},
      {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -", 2, 1486},
  };
  for (const Case& c : cases) {
    reference::Position position;
    ASSERT_TRUE(reference::FromFen(c.fen, position)) << c.fen;
    EXPECT_EQ(reference::ToFen(position), c.fen);
    EXPECT_EQ(reference::Perft(position, c.depth), c.nodes) << c.fen;
  }
}

class TakeBackGame : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(DiscardEngine(engine), 0); }

  void Begin(bool ponder) {
    ASSERT_TRUE(StartEngineProcess(engine));
    ASSERT_TRUE(Handshake(engine));
    if (cores > 1) Send(engine, "cores " + std::to_string(cores));
    if (search != "Classic") Send(engine, "option Search=" + search);
    for (const char* word : {"random", "computer", "post", "new", ponder ? "hard" : "easy", "st 0.02"})
      Send(engine, word);
    ASSERT_TRUE(reference::FromFen(StartFen, game));
    played.clear();
  }

  void Play(const std::string& move) {
    ASSERT_TRUE(reference::IsLegal(game, move)) << move << " in " << reference::ToFen(game);
    played.push_back(game);
    reference::Make(game, move);
  }

  void TakeBack(int plies) {
    for (int i = 0; i < plies; ++i) {
      game = played.back();
      played.pop_back();
    }
  }

  std::string RandomMove() {
    std::vector<std::string> moves = reference::LegalMoves(game);
    return moves[std::uniform_int_distribution<size_t>(0, moves.size() - 1)(random)];
  }

  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; }

  // The engine's answer: its move, checked and played, or a result line,
  // checked where the rules can tell. False when the game is over.
  bool AwaitEngine() {
    const std::string before = reference::ToFen(game);
    std::string line =
        WaitForLine(engine, {"move ", "1-0 {", "0-1 {", "1/2-1/2 {", "Illegal move"}, 60000);
    EXPECT_NE(line, "") << "no answer in " << before;
    EXPECT_EQ(line.rfind("Illegal move", 0), std::string::npos) << line << " in " << before;
    if (line.rfind("move ", 0) != 0) {
      CheckResult(line);
      return false;
    }
    Play(line.substr(5));
    if (HasFailure()) return false;
    if (!ponder) {
      // Without pondering the last search root is the position the move was made in.
      std::vector<std::string> roots = LogLinesWith(engine, "-FEN:\t");
      EXPECT_FALSE(roots.empty());
      if (!roots.empty()) {
        EXPECT_EQ(roots.back().substr(6), before);
      }
    }
    std::string result = ResultAfterMove();
    if (result.empty()) return true;
    CheckResult(result);
    return false;
  }

  std::string ResultAfterMove() {
    std::string line;
    while (ReadLine(engine, line, 100))
      if (line.rfind("1-0 {", 0) == 0 || line.rfind("0-1 {", 0) == 0 || line.rfind("1/2-1/2 {", 0) == 0)
        return line;
    return "";
  }

  void CheckResult(const std::string& line) {
    bool noMoves = reference::LegalMoves(game).empty();
    bool check = reference::InCheck(game, game.whiteToMove);
    if (line.find("mate") != std::string::npos) {
      EXPECT_TRUE(noMoves && check) << line << " in " << reference::ToFen(game);
    } else if (line.find("stalemate") != std::string::npos) {
      EXPECT_TRUE(noMoves && !check) << line << " in " << reference::ToFen(game);
    } else {
      EXPECT_FALSE(noMoves && check) << line << " in " << reference::ToFen(game);
    }
    gameOver = true;
  }

  // One turn of the test's side: a take-back now and then, otherwise a move.
  void TestsTurn() {
    if (played.size() >= 2 && Chance(0.15)) {
      Send(engine, "remove");
      TakeBack(2);
      ++takeBacks;
      return;
    }
    if (!played.empty() && Chance(0.12)) {
      Send(engine, "force");
      Send(engine, "undo");
      TakeBack(1);
      ++takeBacks;
      if (!played.empty() && Chance(0.5)) {
        Send(engine, "undo");  // the test's move too: it plays another one in force mode
        TakeBack(1);
        std::string move = RandomMove();
        Play(move);
        Send(engine, move);
      }
      Send(engine, "go");
      AwaitEngine();
      return;
    }
    std::string move = RandomMove();
    Play(move);
    Send(engine, move);
    // On several threads, "?" now and then: it stops every thread at once,
    // whether it finds the engine thinking, pondering or done.
    if (cores > 1 && Chance(0.2)) Send(engine, "?");
    AwaitEngine();
  }

  // The engine claims these draws before it searches, and logs no search root.
  bool DrawnOnTheBoard() {
    const std::string now = reference::ToFen(game);
    int occurrences = 0;
    for (const reference::Position& earlier : played) occurrences += reference::ToFen(earlier) == now;
    int minors = 0;
    bool mating = false;
    for (char piece : game.board) {
      if (std::string("NBnb").find(piece) != std::string::npos) ++minors;
      if (std::string("PRQprq").find(piece) != std::string::npos) mating = true;
    }
    return occurrences >= 2 || game.halfmoveClock > 99 || (!mating && minors <= 1);
  }

  // Sixty turns of the test's side; a finished game is taken back with
  // "remove", as a user at an interface would, and goes on.
  void PlayGame(unsigned seed, bool withPonder, bool engineWhite, int searchThreads = 1,
                const std::string& withSearch = "Classic") {
    random.seed(seed);
    cores = searchThreads;
    search = withSearch;
    ponder = withPonder;
    Begin(withPonder);
    if (HasFailure()) return;
    if (engineWhite) {
      Send(engine, "go");
      AwaitEngine();
    }
    for (int turn = 0; turn < 60 && !HasFailure(); ++turn) {
      if (gameOver || reference::LegalMoves(game).empty()) {
        ++finishedGames;
        gameOver = false;
        if (played.size() < 2) break;
        Send(engine, "remove");
        TakeBack(2);
        ++takeBacks;
        continue;
      }
      if (turn % 15 == 14 && !DrawnOnTheBoard()) {
        CompareBoards();
      } else {
        TestsTurn();
      }
    }
    if (!gameOver && !DrawnOnTheBoard() && !HasFailure()) {
      EXPECT_EQ(EngineBoard(engine), reference::ToFen(game));
    }
    EXPECT_GE(takeBacks, 3);
    Send(engine, "quit");
    EXPECT_EQ(WaitForExit(engine, 30000), 0);
  }

  // The engine's position equals the game's; play then goes on from force mode
  // with the test's move and "go".
  void CompareBoards() {
    EXPECT_EQ(EngineBoard(engine), reference::ToFen(game)) << "after " << played.size() << " plies";
    std::string move = RandomMove();
    Play(move);
    Send(engine, move);
    Send(engine, "go");
    AwaitEngine();
  }

  EngineProcess engine;
  reference::Position game;
  std::vector<reference::Position> played;  // the positions before each move since the setup
  std::mt19937 random;
  bool ponder = false;
  int cores = 1;
  std::string search = "Classic";
  bool gameOver = false;
  int takeBacks = 0;
  int finishedGames = 0;
};

TEST_F(TakeBackGame, EngineBlackWithoutPondering) { PlayGame(1, false, false); }
TEST_F(TakeBackGame, EngineWhiteWithoutPondering) { PlayGame(2, false, true); }
TEST_F(TakeBackGame, EngineBlackPondering) { PlayGame(3, true, false); }
TEST_F(TakeBackGame, EngineWhitePondering) { PlayGame(4, true, true); }
TEST_F(TakeBackGame, EngineBlackPonderingOnTwoThreads) { PlayGame(5, true, false, 2); }
TEST_F(TakeBackGame, EngineWhiteOnTwoThreads) { PlayGame(6, false, true, 2); }
TEST_F(TakeBackGame, ModernEngineWhitePondering) { PlayGame(7, true, true, 1, "Modern"); }
TEST_F(TakeBackGame, ModernEngineBlackPonderingOnTwoThreads) { PlayGame(8, true, false, 2, "Modern"); }

}  // namespace
