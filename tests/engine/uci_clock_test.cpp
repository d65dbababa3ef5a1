// Games through a UCI session with the interface's clock as the judge: the
// test keeps both clocks, sends the whole game with every "go" as UCI
// interfaces do, checks every move with independent rules, and flags a move
// that comes after the engine's clock has run out. The opponent answers at
// once with random legal moves, so every second on the clock is the engine's.
#include <gtest/gtest.h>

#include <random>

#include "harness/match_referee.h"
#include "harness/uci_session.h"

namespace {

struct UciControl {
  const char* name;
  long long baseMs;
  long long incrementMs;
  int movesPerControl;  // 0: the whole game
  int maxPlies;
};

struct UciOutcome {
  std::string failure;  // empty when the game was sound
  int plies = 0;
  long long lowestClockMs = 1LL << 40;
};

class UciGame {
 public:
  UciGame(EngineProcess& engine, const UciControl& control, bool engineWhite, unsigned seed)
      : engine_(engine), control_(control), engineWhite_(engineWhite), random_(seed) {}

  UciOutcome Play() {
    UciOutcome outcome;
    reference::FromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", game_.position);
    game_.seen = {referee::RepetitionKey(game_.position)};
    clockMs_[0] = clockMs_[1] = control_.baseMs;
    movesLeft_ = control_.movesPerControl;
    Send(engine_, "ucinewgame");
    while (outcome.failure.empty() && outcome.plies < control_.maxPlies) {
      std::string reason;
      if (!game_.Over(reason).empty()) break;
      const bool engineMoves = game_.position.whiteToMove == engineWhite_;
      const std::string move = engineMoves ? EngineMove(outcome) : RandomMove();
      if (move.empty()) break;
      if (!reference::IsLegal(game_.position, move)) {
        outcome.failure = "illegal move " + move + " in " + reference::ToFen(game_.position);
        break;
      }
      reference::Make(game_.position, move);
      game_.seen.push_back(referee::RepetitionKey(game_.position));
      moves_ += " " + move;
      ++outcome.plies;
    }
    return outcome;
  }

 private:
  std::string RandomMove() {
    const std::vector<std::string> legal = reference::LegalMoves(game_.position);
    return legal[random_() % legal.size()];
  }

  std::string GoLine() const {
    const std::string increment = std::to_string(control_.incrementMs);
    std::string line = "go wtime " + std::to_string(clockMs_[1]) + " btime " + std::to_string(clockMs_[0]) +
                       " winc " + increment + " binc " + increment;
    if (control_.movesPerControl > 0) line += " movestogo " + std::to_string(movesLeft_);
    return line;
  }

  std::string EngineMove(UciOutcome& outcome) {
    long long& clock = clockMs_[engineWhite_ ? 1 : 0];
    Send(engine_, "position startpos" + (moves_.empty() ? std::string() : " moves" + moves_));
    const std::string go = GoLine();
    const long long sent = NowMs();
    Send(engine_, go);
    const std::string answer = uci::AwaitBestMove(engine_, static_cast<int>(clock + 10000));
    clock -= NowMs() - sent;
    if (answer.empty()) {
      outcome.failure = "stall: no answer to " + go;
      return "";
    }
    if (clock < outcome.lowestClockMs) outcome.lowestClockMs = clock;
    if (clock < 0) {
      outcome.failure = "time forfeit: " + answer + " after " + go;
      return "";
    }
    clock += control_.incrementMs;
    if (control_.movesPerControl > 0 && --movesLeft_ == 0) {
      clock += control_.baseMs;
      movesLeft_ = control_.movesPerControl;
    }
    return uci::BestMoveOf(answer);
  }

  EngineProcess& engine_;
  UciControl control_;
  bool engineWhite_;
  std::mt19937 random_;
  referee::Game game_;
  std::string moves_;
  long long clockMs_[2] = {0, 0};  // by side: black, white
  int movesLeft_ = 0;
};

TEST(UciClock, GamesNeverExceedTheClock) {
  const UciControl controls[] = {
      {"1 s + 0.1 s", 1000, 100, 0, 80},
      {"2 s sudden death", 2000, 0, 0, 80},
      {"40 moves in 10 s", 10000, 0, 40, 100},
  };
  for (const UciControl& control : controls) {
    for (bool engineWhite : {true, false}) {
      EngineProcess engine;
      ASSERT_TRUE(uci::Open(engine));
      UciGame game(engine, control, engineWhite, 11);
      const UciOutcome outcome = game.Play();
      EXPECT_EQ(outcome.failure, "") << control.name << (engineWhite ? " as White" : " as Black");
      EXPECT_GT(outcome.plies, 10) << control.name;
      EXPECT_EQ(DiscardEngine(engine), 0);
    }
  }
}

// Two search threads and a small table keep to the clock as one thread does.
TEST(UciClock, GamesOnTwoThreadsNeverExceedTheClock) {
  const UciControl control{"1 s + 0.1 s", 1000, 100, 0, 80};
  for (bool engineWhite : {true, false}) {
    EngineProcess engine;
    ASSERT_TRUE(uci::Open(engine));
    Send(engine, "setoption name Threads value 2");
    Send(engine, "setoption name Hash value 16");
    ASSERT_TRUE(uci::Ready(engine));
    UciGame game(engine, control, engineWhite, 12);
    const UciOutcome outcome = game.Play();
    EXPECT_EQ(outcome.failure, "") << (engineWhite ? "as White" : "as Black");
    EXPECT_GT(outcome.plies, 10);
    EXPECT_EQ(DiscardEngine(engine), 0);
  }
}

// Modern keeps time by rules of its own: a soft limit it may stop at when its
// move stands, a hard one it never passes. Across controls of so many moves
// (every move before a control comes with little time), with an increment,
// and in sudden death, it never flags.
TEST(UciClock, ModernNeverExceedsTheClock) {
  const UciControl controls[] = {
      {"40 moves in 10 s", 10000, 0, 40, 170},
      {"5 moves in 1.25 s, a new control every 5 moves", 1250, 0, 5, 170},
      {"10 s + 0.1 s", 10000, 100, 0, 80},
      {"2 s + 0.02 s", 2000, 20, 0, 80},
      {"5 s sudden death", 5000, 0, 0, 80},
  };
  bool engineWhite = true;
  for (const UciControl& control : controls) {
    EngineProcess engine;
    ASSERT_TRUE(uci::Open(engine));
    Send(engine, "setoption name Search value Modern");
    UciGame game(engine, control, engineWhite, 13);
    const UciOutcome outcome = game.Play();
    EXPECT_EQ(outcome.failure, "") << control.name << (engineWhite ? " as White" : " as Black");
    EXPECT_GT(outcome.plies, 10) << control.name;
    EXPECT_EQ(DiscardEngine(engine), 0);
    engineWhite = !engineWhite;
  }
}

// The move before the time control with a tenth of a second left: both
// searches answer long before the flag falls.
TEST(UciClock, TheLastMoveBeforeTheControlWithATenthOfASecondLeft) {
  for (const char* search : {"Classic", "Modern"}) {
    EngineProcess engine;
    ASSERT_TRUE(uci::Open(engine));
    Send(engine, std::string("setoption name Search value ") + search);
    Send(engine, "position startpos moves e2e4 e7e5 g1f3");
    ASSERT_TRUE(uci::Ready(engine));
    const long long sent = NowMs();
    Send(engine, "go wtime 30000 btime 100 winc 0 binc 0 movestogo 1");
    const std::string answer = uci::AwaitBestMove(engine, 5000);
    EXPECT_LT(NowMs() - sent, 100) << search;
    EXPECT_FALSE(answer.empty()) << search;
    EXPECT_EQ(DiscardEngine(engine), 0);
  }
}

}  // namespace
