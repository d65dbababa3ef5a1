// Whole games through the pipes: the engine's moves, result lines, pondering
// and its use of the clock. The test keeps its own copy of the game with the
// engine's board code to check every move the engine sends.
#include <gtest/gtest.h>

#include "board/fen.h"
#include "board/makemove.h"
#include "board/notation.h"
#include "board/position.h"
#include "board/tables.h"
#include "book/positionsetup.h"
#include "engine/engine.h"
#include "eval/evaluate.h"
#include "eval/inittables.h"
#include "harness/engine_process.h"
#include "movegen/generators.h"
#include "search/searchstack.h"

namespace {

const char* const StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const std::vector<std::string> ResultPrefixes = {"1-0 {", "0-1 {", "1/2-1/2 {"};
const int MoveTimeoutMs = 60000;

// ---------------------------------------------------------------------------
// The test's own copy of the game.

void StartGame(const char* fen) {
  static const bool tablesBuilt = (InitTables(), InitEvalTables(), true);
  (void)tablesBuilt;
  CurrentPly = SearchStack;
  ASSERT_TRUE(SetPosition(fen, false)) << fen;
}

bool PlayOnGame(const std::string& text) {
  Move move = TextToMove(text.c_str());
  return move && IsLegalGameMove(move) && ApplyGameMove(move);
}

std::vector<std::string> LegalMoves() {
  static ScoredMove list[2048];
  ScoredMove* end = MoveGenerators[GenerateAll + SideToMove](list, *CurrentPly);
  std::vector<std::string> moves;
  for (ScoredMove* entry = list; entry < end; ++entry) {
    if (!IsLegalGameMove(entry->move)) continue;
    char text[8];
    MoveToText(text, entry->move);
    moves.push_back(text);
  }
  return moves;
}

std::string MoveOfLine(const std::string& line) { return line.substr(5); }

bool IsResultLine(const std::string& line) {
  for (const std::string& prefix : ResultPrefixes)
    if (line.rfind(prefix, 0) == 0) return true;
  return false;
}

// A result line printed right after a move comes within moments.
std::string ResultAfterMove(EngineProcess& engine) {
  std::string line;
  while (ReadLine(engine, line, 100))
    if (IsResultLine(line)) return line;
  return "";
}

bool PrintedAMove(EngineProcess& engine) {
  std::string fresh = DrainOutput(engine, 0);
  return fresh.rfind("move ", 0) == 0 || fresh.find("\nmove ") != std::string::npos;
}

void SendClock(EngineProcess& engine, int own, int opponent) {
  Send(engine, "time " + std::to_string(own));
  Send(engine, "otim " + std::to_string(opponent));
}

std::vector<std::string> LogLinesStarting(const EngineProcess& engine, const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& line : ReadLogLines(engine))
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  return found;
}

// The reply the engine ponders on after its latest move ("" when none): the
// log tells, once the engine has decided.
std::string PonderMoveAfter(const EngineProcess& engine, size_t enginesMoves) {
  long long deadline = NowMs() + 30000;
  while (NowMs() < deadline) {
    std::vector<std::string> lines = ReadLogLines(engine);
    std::vector<std::string> decisions;
    for (const std::string& line : lines)
      if (line.rfind("-ponder move: ", 0) == 0 || line == "- NO ponder move") decisions.push_back(line);
    if (decisions.size() >= enginesMoves) {
      const std::string& last = decisions[enginesMoves - 1];
      return last.rfind("-ponder move: ", 0) == 0 ? last.substr(14) : "";
    }
    usleep(20000);
  }
  return "";
}

class Game : public ::testing::Test {
 protected:
  void TearDown() override {
    EXPECT_EQ(DiscardEngine(engine), 0);
    if (opponent.dir.empty()) return;
    EXPECT_EQ(DiscardEngine(opponent), 0);
  }

  void StartEngine(EngineProcess& process) {
    ASSERT_TRUE(StartEngineProcess(process));
    ASSERT_TRUE(Handshake(process));
    for (const char* word : {"random", "computer", "post"}) Send(process, word);
  }

  // The engine's answer: its move (checked and played on the test's game) or
  // a result line instead.
  std::string AwaitMove(EngineProcess& process) {
    std::string line = WaitForLine(process, {"move ", "1-0 {", "0-1 {", "1/2-1/2 {"}, MoveTimeoutMs);
    EXPECT_NE(line, "") << "no answer";
    if (line.rfind("move ", 0) == 0) {
      EXPECT_TRUE(PlayOnGame(MoveOfLine(line))) << line;
    }
    return line;
  }

  EngineProcess engine;
  EngineProcess opponent;
};

// ---------------------------------------------------------------------------

TEST_F(Game, TwoEnginesPlayAWholeGameWithLegalMovesInTurn) {
  StartEngine(engine);
  StartEngine(opponent);
  StartGame(StartFen);
  Send(engine, "new");
  Send(opponent, "new");
  EngineProcess* players[2] = {&engine, &opponent};
  SendClock(engine, 300, 300);
  Send(engine, "go");
  std::string result;
  for (int ply = 0; ply < 200 && result.empty(); ++ply) {
    EngineProcess& mover = *players[ply % 2];
    EngineProcess& waiter = *players[1 - ply % 2];
    std::string line = AwaitMove(mover);
    if (HasFailure()) break;
    if (IsResultLine(line)) {
      result = line;
      break;
    }
    result = ResultAfterMove(mover);
    EXPECT_FALSE(PrintedAMove(mover)) << "a second move at ply " << ply;
    EXPECT_FALSE(PrintedAMove(waiter)) << "a move out of turn at ply " << ply;
    if (!result.empty()) break;
    SendClock(waiter, 300, 300);
    Send(waiter, MoveOfLine(line));
  }
  // "Velkor mates" and "Velkor mated" report a checkmate on the board.
  if (result.find("Velkor mate") != std::string::npos) {
    EXPECT_TRUE(LegalMoves().empty()) << result;
  }
}

TEST_F(Game, MateInOneIsPlayedAndAnnounced) {
  struct Case {
    const char* fen;
    const char* move;
    const char* result;
  };
  const Case cases[] = {
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "move a1a8", "1-0 {Velkor mates 1}"},
      {"r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", "move a8a1", "0-1 {Velkor mates 1}"},
  };
  StartEngine(engine);
  for (const Case& c : cases) {
    StartGame(c.fen);
    Send(engine, "new");
    Send(engine, "force");
    Send(engine, std::string("setboard ") + c.fen);
    Send(engine, "go");
    EXPECT_EQ(AwaitMove(engine), c.move);
    EXPECT_EQ(ResultAfterMove(engine), c.result);
  }
}

TEST_F(Game, GameOverBeforeMovingGivesOnlyTheResultLine) {
  struct Case {
    const char* fen;
    const char* result;
  };
  const Case cases[] = {
      {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", "1-0 {Velkor mated 0}"},
      {"6k1/8/8/8/8/8/5PPP/r5K1 w - - 0 1", "0-1 {Velkor mated 0}"},
      {"k7/8/1Q6/8/8/8/8/7K b - - 0 1", "1/2-1/2 {Draw by stalemate (1)}"},
  };
  StartEngine(engine);
  for (const Case& c : cases) {
    Send(engine, "force");
    Send(engine, std::string("setboard ") + c.fen);
    Send(engine, "go");
    EXPECT_EQ(AwaitMove(engine), c.result);
    EXPECT_FALSE(PrintedAMove(engine));
  }
}

// Only the kings can shuffle; the engine's forced king move repeats the
// starting position for the third time.
TEST_F(Game, MoveThatRepeatsAThirdTimeIsFollowedByTheDrawLine) {
  const char* fen = "5rk1/8/8/8/8/7p/7P/7K b - - 0 1";
  StartEngine(engine);
  StartGame(fen);
  Send(engine, "new");
  Send(engine, "force");
  Send(engine, std::string("setboard ") + fen);
  for (const char* move : {"g8h8", "h1g1", "h8g8", "g1h1", "g8h8", "h1g1", "h8g8"}) {
    ASSERT_TRUE(PlayOnGame(move));
    Send(engine, move);
  }
  Send(engine, "go");
  EXPECT_EQ(AwaitMove(engine), "move g1h1");
  EXPECT_EQ(ResultAfterMove(engine), "1/2-1/2 {Draw by 3 fold repetition (22)}");
}

// A game far longer than the position history, then a search on it.
TEST_F(Game, SearchAfterThreeThousandPliesOfKnightShuffles) {
  StartEngine(engine);
  Send(engine, "new");
  Send(engine, "force");
  std::string moves;
  for (int cycle = 0; cycle < 750; ++cycle) moves += "g1f3\ng8f6\nf3g1\nf6g8\n";
  moves += "g1f3";
  Send(engine, moves);
  Send(engine, "go");
  std::string line = AwaitMove(engine);
  EXPECT_EQ(line.rfind("1/2-1/2 {", 0), 0u) << line;
  Send(engine, "quit");
  ASSERT_EQ(WaitForExit(engine, 30000), 0);
  EXPECT_EQ(CountKeyLines(ReadLogLines(engine)), 3001);
}

TEST_F(Game, PonderingOnTheExpectedReplyAndOnAnotherOne) {
  StartEngine(engine);
  StartGame(StartFen);
  Send(engine, "new");
  Send(engine, "hard");
  SendClock(engine, 300, 300);
  Send(engine, "go");
  ASSERT_EQ(AwaitMove(engine).rfind("move ", 0), 0u);

  // The expected reply: the search goes on as the real one.
  std::string expected = PonderMoveAfter(engine, 1);
  ASSERT_NE(expected, "") << "no ponder move after the first move";
  ASSERT_TRUE(PlayOnGame(expected));
  SendClock(engine, 300, 300);
  Send(engine, expected);
  ASSERT_EQ(AwaitMove(engine).rfind("move ", 0), 0u);
  EXPECT_TRUE(WaitForLogLine(engine, "-GOOD PONDER", 5000));

  // Another reply: the pondered move is taken back and the real position searched.
  expected = PonderMoveAfter(engine, 2);
  ASSERT_NE(expected, "") << "no ponder move after the second move";
  std::string other;
  for (const std::string& move : LegalMoves())
    if (move != expected) other = move;
  ASSERT_NE(other, "");
  ASSERT_TRUE(PlayOnGame(other));
  SendClock(engine, 300, 300);
  Send(engine, other);
  ASSERT_EQ(AwaitMove(engine).rfind("move ", 0), 0u);
  EXPECT_TRUE(WaitForLogLine(engine, "-BAD PONDER", 5000));
  EXPECT_EQ(LogLinesStarting(engine, "-GOOD PONDER").size(), 1u);

  // "force" while pondering: the pondered move comes off the board (the
  // opponent's real reply is accepted) and the dropped search prints nothing.
  ASSERT_NE(PonderMoveAfter(engine, 3), "") << "no ponder move after the third move";
  usleep(200000);
  Send(engine, "force");
  std::string reply = LegalMoves().front();
  ASSERT_TRUE(PlayOnGame(reply));
  Send(engine, reply);
  Send(engine, "quit");
  ASSERT_EQ(WaitForExit(engine, 30000), 0);
  size_t lastMove = engine.all.rfind("\nmove ");
  ASSERT_NE(lastMove, std::string::npos);
  EXPECT_EQ(engine.all.substr(engine.all.find('\n', lastMove + 1) + 1), "");
  // Three engine moves and three replies, the predicted one included.
  EXPECT_EQ(CountKeyLines(ReadLogLines(engine)), 6);
}

TEST_F(Game, EasyEndsEveryEngineMoveWithoutPondering) {
  StartEngine(engine);
  StartGame(StartFen);
  Send(engine, "new");
  Send(engine, "easy");
  SendClock(engine, 300, 300);
  Send(engine, "go");
  int enginesMoves = 0;
  for (; enginesMoves < 4; ++enginesMoves) {
    std::string line = AwaitMove(engine);
    if (HasFailure() || IsResultLine(line)) break;
    std::vector<std::string> replies = LegalMoves();
    if (replies.empty()) break;
    ASSERT_TRUE(PlayOnGame(replies.front()));
    SendClock(engine, 300, 300);
    Send(engine, replies.front());
  }
  AwaitMove(engine);
  Send(engine, "quit");
  ASSERT_EQ(WaitForExit(engine, 30000), 0);
  EXPECT_EQ(LogLinesStarting(engine, "-ponder move: ").size(), 0u);
  EXPECT_EQ(LogLinesStarting(engine, "- NO ponder move").size(),
            LogLinesStarting(engine, "move ").size());
  EXPECT_EQ(LogLinesStarting(engine, "move ").size(), static_cast<size_t>(enginesMoves + 1));
}

// "level 40 1 0": a minute for every 40 moves. The test keeps the engine's
// clock as an interface does and sends it before every move; a game that ends
// early is followed by a new one on the same clock, until the engine has made
// 60 moves.
TEST_F(Game, SixtyMovesUnderLevel40_1_0StayWithinTheClock) {
  StartEngine(engine);
  StartEngine(opponent);
  Send(engine, "level 40 1 0");
  Send(opponent, "easy");
  long long clockMs = 60000;
  std::string reply;  // the opponent's last move; empty at the start of a game
  for (int move = 1; move <= 60 && !HasFailure(); ++move) {
    if (reply.empty()) {
      StartGame(StartFen);
      Send(engine, "new");
      Send(opponent, "new");
    }
    SendClock(engine, static_cast<int>(clockMs / 10), 6000);
    long long asked = NowMs();
    Send(engine, reply.empty() ? "go" : reply);
    std::string line = AwaitMove(engine);
    clockMs -= NowMs() - asked;
    ASSERT_GT(clockMs, 0) << "flag fell at move " << move;
    if (move % 40 == 0) clockMs += 60000;
    reply.clear();
    if (IsResultLine(line) || !ResultAfterMove(engine).empty()) continue;

    SendClock(opponent, 300, 300);
    Send(opponent, MoveOfLine(line));
    std::string answer = AwaitMove(opponent);
    if (IsResultLine(answer) || !ResultAfterMove(opponent).empty()) continue;
    reply = MoveOfLine(answer);
  }
}

}  // namespace
