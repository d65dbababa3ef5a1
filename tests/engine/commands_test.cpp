// The words interfaces send beyond the basic command table, through the pipes
// and in the states an interface sends them in: take-backs, move now, fixed
// time and depth, thinking output, analysis, ping and hint, and a command loop
// that listens while the engine thinks on its move.
#include <gtest/gtest.h>

#include <set>

#include "engine/engine_board.h"
#include "harness/engine_process.h"
#include "harness/reference_chess.h"

namespace {

const char* const StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
const int AnswerMs = 30000;

// The position after the moves from the start, in the form of the engine's log.
std::string FenAfter(const std::vector<std::string>& moves, const char* fen = StartFen) {
  reference::Position position;
  reference::FromFen(fen, position);
  for (const std::string& move : moves) {
    EXPECT_TRUE(reference::IsLegal(position, move)) << move;
    reference::Make(position, move);
  }
  return reference::ToFen(position);
}

class Commands : public ::testing::Test {
 protected:
  void TearDown() override {
    if (engine.dir.empty()) return;
    EXPECT_EQ(DiscardEngine(engine), 0);
  }

  // An engine that searches on the given number of threads, with the given search.
  void Start(int cores = 1, const std::string& search = "Classic") {
    engine = EngineProcess();
    ASSERT_TRUE(StartEngineProcess(engine));
    ASSERT_TRUE(Handshake(engine));
    for (const char* word : {"random", "computer"}) Send(engine, word);
    if (cores > 1) Send(engine, "cores " + std::to_string(cores));
    if (search != "Classic") Send(engine, "option Search=" + search);
  }

  // Behaviours checked with one search thread and with several, and with
  // either search.
  void WordsThatStopAThinkPlayNoMove(int cores, const std::string& search = "Classic");
  void MoveNowPlaysTheBestMoveFoundSoFar(int cores, const std::string& search = "Classic");
  void AnalysisFollowsTheGamePositionAndNeverMoves(int cores, const std::string& search = "Classic");
  void ExcludedMovesLeaveTheAnalysis(int cores, const std::string& search = "Classic");

  void SendAll(const std::vector<std::string>& words) {
    for (const std::string& word : words) Send(engine, word);
  }

  // "go" with a clock that allows about 60 days: the think ends only when a
  // word ends it. Returns once the engine waits for its search.
  void ThinkWithoutEnd() {
    size_t waits = LogLinesWith(engine, "M-WAIT ").size();
    SendAll({"time 2147483647", "otim 100", "go"});
    ASSERT_NE(WaitForLogLines(engine, "M-WAIT ", waits + 1, AnswerMs), "");
  }

  // A ping's answer proves that every word before it was read and done.
  bool Pong(const std::string& number, std::vector<std::string>* before = nullptr) {
    Send(engine, "ping " + number);
    return WaitForLine(engine, {"pong " + number}, AnswerMs, before) == "pong " + number;
  }

  std::string AwaitMove() { return WaitForLine(engine, {"move "}, AnswerMs); }

  // The reply the engine ponders on after its latest move.
  std::string PonderMove(size_t enginesMoves) {
    std::string line = WaitForLogLines(engine, "-ponder move: ", enginesMoves, AnswerMs);
    return line.empty() ? "" : line.substr(14);
  }

  EngineProcess engine;
};

bool HasLineStarting(const std::vector<std::string>& lines, const std::string& prefix) {
  for (const std::string& line : lines)
    if (line.rfind(prefix, 0) == 0) return true;
  return false;
}

// ---------------------------------------------------------------------------
// The loop listens while the engine thinks.

// Measured before: after an unlimited clock and "go", a second "go" or a move
// word left the engine unable to quit at all.
TEST_F(Commands, QuitEndsAThinkOnAnUnlimitedClockAfterStrayWords) {
  Start();
  Send(engine, "new");
  ThinkWithoutEnd();
  SendAll({"go", "e7e5", "quit"});
  EXPECT_EQ(WaitForExit(engine, AnswerMs), 0);
  EXPECT_EQ(engine.all.find("move "), std::string::npos);
}

TEST_F(Commands, EndOfInputWhileThinkingEndsTheProgram) {
  Start();
  Send(engine, "new");
  ThinkWithoutEnd();
  CloseInput(engine);
  EXPECT_EQ(WaitForExit(engine, AnswerMs), 0);
}

// Each of these words stops the think at once without the engine's move, and
// then does what it does at any other time.
void Commands::WordsThatStopAThinkPlayNoMove(int cores, const std::string& search) {
  struct Case {
    std::vector<std::string> before;  // words that set up the think
    std::vector<std::string> words;   // sent while the engine thinks
    std::string board;                // the engine's position afterwards
    std::string answer;               // a line the words print, if any
  };
  const std::string kibitz = "tellics kibitz Velkor chess engine";
  const Case cases[] = {
      {{"new"}, {"force"}, StartFen, ""},
      {{"new"}, {"new"}, StartFen, kibitz},
      {{"new", "force", "e2e4"}, {"result 1-0 {White resigns}"}, StartFen, kibitz},
      {{"new"}, {"setboard 4k3/8/8/8/8/8/4P3/4K3 b - - 0 1"}, "4k3/8/8/8/8/8/4P3/4K3 b - -", ""},
      {{"new", "force", "e2e4", "e7e5"}, {"undo"}, FenAfter({"e2e4"}), ""},
      {{"new", "force", "e2e4", "e7e5", "g1f3"}, {"remove"}, FenAfter({"e2e4"}), ""},
      {{"new"}, {"black"}, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -", ""},
      {{"new", "force", "e2e4"}, {"white"}, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -", ""},
      {{"new", "force", "e2e4"}, {"analyze", "exit"}, FenAfter({"e2e4"}), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.front());
    Start(cores, search);
    SendAll(c.before);
    ThinkWithoutEnd();
    SendAll(c.words);
    std::vector<std::string> output;
    ASSERT_TRUE(Pong("1", &output));
    EXPECT_FALSE(HasLineStarting(output, "move ")) << "the think ended with a move";
    if (!c.answer.empty()) {
      EXPECT_TRUE(HasLineStarting(output, c.answer));
    }
    EXPECT_EQ(EngineBoard(engine), c.board);
    EXPECT_EQ(LogLinesWith(engine, "-M: think stopped, no move played").size(), 1u);
    EXPECT_EQ(DiscardEngine(engine), 0);
  }
}

TEST_F(Commands, WordsThatStopAThinkPlayNoMove) { WordsThatStopAThinkPlayNoMove(1); }
TEST_F(Commands, WordsThatStopAThinkOnTwoThreadsPlayNoMove) { WordsThatStopAThinkPlayNoMove(2); }
TEST_F(Commands, WordsThatStopAModernThinkPlayNoMove) { WordsThatStopAThinkPlayNoMove(1, "Modern"); }

void Commands::MoveNowPlaysTheBestMoveFoundSoFar(int cores, const std::string& search) {
  Start(cores, search);
  Send(engine, "new");
  Send(engine, "?");  // nothing to hurry: ignored
  ASSERT_TRUE(Pong("1"));
  ThinkWithoutEnd();
  usleep(300000);
  Send(engine, "?");
  std::string move = AwaitMove();
  ASSERT_NE(move, "");
  reference::Position start;
  reference::FromFen(StartFen, start);
  EXPECT_TRUE(reference::IsLegal(start, move.substr(5))) << move;
  // The move is the search's, with its final lines before it.
  EXPECT_NE(engine.all.find("tellics kibitz    "), std::string::npos);
  EXPECT_EQ(engine.all.find("move "), engine.all.rfind("move "));
}

TEST_F(Commands, MoveNowPlaysTheBestMoveFoundSoFar) { MoveNowPlaysTheBestMoveFoundSoFar(1); }
TEST_F(Commands, MoveNowOnTwoThreadsPlaysTheBestMoveFoundSoFar) { MoveNowPlaysTheBestMoveFoundSoFar(2); }
TEST_F(Commands, MoveNowInModernOnTwoThreadsPlaysTheBestMoveFoundSoFar) {
  MoveNowPlaysTheBestMoveFoundSoFar(2, "Modern");
}

// Settings that arrive during a think are kept for the next move: "st" there
// gives that move its fixed time, whatever the clock says, and "easy" keeps
// the engine from pondering after the move it is thinking on.
TEST_F(Commands, SettingsWhileThinkingHoldForTheNextMove) {
  Start();
  SendAll({"new", "hard"});
  ThinkWithoutEnd();
  SendAll({"easy", "level 40 5 0", "st 1", "otim 9000", "post", "sd 50"});
  usleep(200000);
  Send(engine, "?");
  std::string first = AwaitMove();
  ASSERT_NE(first, "");
  ASSERT_TRUE(Pong("1"));
  EXPECT_EQ(LogLinesWith(engine, "-ponder move: ").size(), 0u);

  std::vector<std::string> moves = {first.substr(5)};
  reference::Position position;
  reference::FromFen(FenAfter(moves).c_str(), position);
  std::string reply = reference::LegalMoves(position).front();
  SendAll({"time 2147483647", "otim 100", reply});
  ASSERT_NE(AwaitMove(), "") << "the fixed time did not end the move";
  std::vector<std::string> log = ReadLogLines(engine);
  long long waitStart = -1;
  long long stopped = -1;
  for (const std::string& line : log) {
    if (line.rfind("M-WAIT ", 0) == 0) {
      waitStart = std::atoll(line.c_str() + 7);
      stopped = -1;
    }
    if (waitStart >= 0 && stopped < 0 && line.rfind("-------------- STOPPED", 0) == 0)
      stopped = std::atoll(line.c_str() + 22);
  }
  ASSERT_GE(stopped, 0);
  EXPECT_GE(stopped - waitStart, 900);
}

// ---------------------------------------------------------------------------
// Fixed depth and thinking output.

TEST_F(Commands, FixedDepthEndsTheSearchUntilLiftedOrANewGame) {
  Start();
  SendAll({"new", "easy", "sd 8"});
  ThinkWithoutEnd();
  ASSERT_NE(AwaitMove(), "") << "sd 8 did not end the search";
  EXPECT_EQ(LogLinesWith(engine, "-E: 8:").size(), 1u);
  EXPECT_EQ(LogLinesWith(engine, "-E: 9:").size(), 0u);
  // The line xboard takes for the move's score and depth is the last finished
  // iteration's: "ply score time nodes pv", integers and moves only.
  const std::string last = LastThinkingLineBefore(engine.all, "move ");
  std::istringstream fields(last);
  long long depth = 0, score = 0, centiseconds = -1, nodes = 0;
  std::string firstMove;
  ASSERT_TRUE(fields >> depth >> score >> centiseconds >> nodes >> firstMove) << last;
  EXPECT_EQ(depth, 8) << last;
  EXPECT_GE(centiseconds, 0) << last;
  EXPECT_GT(nodes, 0) << last;
  EXPECT_EQ(last.find("NOE"), std::string::npos) << last;

  // After "sd 0", and after a new game, the unlimited clock holds again.
  for (const std::vector<std::string>& lift : {std::vector<std::string>{"new", "sd 8", "sd 0"},
                                               std::vector<std::string>{"sd 8", "new"}}) {
    Send(engine, "force");
    SendAll(lift);
    ThinkWithoutEnd();
    usleep(500000);
    EXPECT_EQ(DrainOutput(engine, 50).find("move "), std::string::npos) << lift.back();
    Send(engine, "?");
    ASSERT_NE(AwaitMove(), "");
  }
}

TEST_F(Commands, NopostSilencesTheThinkingLinesAndPostBringsThemBack) {
  Start();
  SendAll({"new", "easy", "sd 8", "nopost"});
  ThinkWithoutEnd();
  ASSERT_NE(AwaitMove(), "");
  EXPECT_EQ(CountThinkingLines(engine.all), 0);
  EXPECT_NE(engine.all.find("tellics kibitz    "), std::string::npos);

  SendAll({"new", "sd 8", "post"});
  ThinkWithoutEnd();
  ASSERT_NE(AwaitMove(), "");
  EXPECT_GE(CountThinkingLines(engine.all), 3);  // depths 7 and 8, and the final line
}

// ---------------------------------------------------------------------------
// Analysis.

void Commands::AnalysisFollowsTheGamePositionAndNeverMoves(int cores, const std::string& search) {
  Start(cores, search);
  SendAll({"new", "force", "nopost", "analyze"});
  const std::string prefix = "-FEN:\t";
  EXPECT_EQ(WaitForLogLines(engine, prefix, 1, AnswerMs), prefix + StartFen);
  const std::string setup = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq -";
  struct Step {
    std::string word;
    std::string searched;
  };
  const Step steps[] = {
      {"e2e4", FenAfter({"e2e4"})},
      {"e7e5", FenAfter({"e2e4", "e7e5"})},
      {"undo", FenAfter({"e2e4"})},
      {"setboard " + setup + " 0 1", setup},
      {"f1b5", FenAfter({"f1b5"}, setup.c_str())},
      {"new", StartFen},
  };
  size_t searches = 1;
  for (const Step& step : steps) {
    usleep(300000);  // long enough to print a few thinking lines
    Send(engine, step.word);
    EXPECT_EQ(WaitForLogLines(engine, prefix, ++searches, AnswerMs), prefix + step.searched) << step.word;
  }
  Send(engine, ".");
  usleep(300000);
  Send(engine, "exit");
  ASSERT_TRUE(Pong("1"));
  std::string quiet = DrainOutput(engine, 500);
  EXPECT_EQ(CountThinkingLines(quiet), 0) << "the search went on after exit";
  EXPECT_GE(CountThinkingLines(engine.all), 5);  // shown whatever "nopost" said
  EXPECT_EQ(engine.all.find("move "), std::string::npos);
  EXPECT_EQ(engine.all.find("tellics kibitz    "), std::string::npos);  // no game to kibitz on
  EXPECT_EQ(LogLinesWith(engine, prefix).size(), searches);
}

TEST_F(Commands, AnalysisFollowsTheGamePositionAndNeverMoves) { AnalysisFollowsTheGamePositionAndNeverMoves(1); }
TEST_F(Commands, AnalysisOnTwoThreadsFollowsTheGamePositionAndNeverMoves) { AnalysisFollowsTheGamePositionAndNeverMoves(2); }
TEST_F(Commands, ModernAnalysisFollowsTheGamePositionAndNeverMoves) {
  AnalysisFollowsTheGamePositionAndNeverMoves(1, "Modern");
}

// "exclude" and "include" leave moves out of the analysis, which starts again
// on the moves left; a move on the board forgets them; "." answers with the
// status line, whose fifth field counts the moves analysed.
void Commands::ExcludedMovesLeaveTheAnalysis(int cores, const std::string& search) {
  Start(cores, search);
  SendAll({"new", "force", "post", "analyze"});
  size_t searches = 1;
  ASSERT_NE(WaitForLogLines(engine, "-FEN:\t", searches, AnswerMs), "");
  struct Step {
    std::vector<std::string> words;
    size_t starts;                     // the analyses the words start
    std::set<std::string> leftOut;     // moves no thinking line may begin with
    std::set<std::string> onlyThese;   // when not empty, the moves lines begin with
    int moves;                         // the moves analysed, as "." says
    std::string answer;                // a line the words print, if any
  };
  const Step steps[] = {
      {{"exclude e2e4", "exclude d2d4"}, 2, {"e2e4", "d2d4"}, {}, 18, ""},
      {{"include d2d4"}, 1, {"e2e4"}, {}, 19, ""},
      // With every move left out there is nothing to analyse.
      {{"exclude all", "include g1f3", "include b1c3"}, 2, {}, {"g1f3", "b1c3"}, 2, ""},
      {{"exclude z9z9"}, 1, {}, {"g1f3", "b1c3"}, 2, "Error (illegal move): z9z9"},
      {{"include all"}, 1, {}, {}, 20, ""},
      {{"exclude e2e4", "e2e4"}, 2, {}, {}, 20, ""},
  };
  int ping = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.words.front());
    SendAll(step.words);
    std::vector<std::string> before;
    ASSERT_TRUE(Pong(std::to_string(++ping), &before));
    if (!step.answer.empty()) {
      EXPECT_TRUE(HasLineStarting(before, step.answer));
    }
    searches += step.starts;
    ASSERT_NE(WaitForLogLines(engine, "-FEN:\t", searches, AnswerMs), "");
    const size_t from = engine.all.size();
    usleep(500000);
    Send(engine, ".");
    ASSERT_TRUE(Pong(std::to_string(++ping)));
    std::istringstream lines(engine.all.substr(from));
    int statusLines = 0;
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("stat01: ", 0) == 0) {
        ++statusLines;
        std::istringstream fields(line.substr(8));
        long long time = -1, nodes = -1, depth = -1, left = -1, total = -1;
        fields >> time >> nodes >> depth >> left >> total;
        EXPECT_EQ(total, step.moves) << line;
        EXPECT_GT(nodes, 0) << line;
        EXPECT_GE(depth, 1) << line;
        EXPECT_LE(left, total) << line;
        continue;
      }
      if (!IsThinkingLine(line)) continue;
      std::istringstream words(line);
      std::string depth, score, time, nodes, first;
      words >> depth >> score >> time >> nodes >> first;
      EXPECT_EQ(step.leftOut.count(first), 0u) << line;
      if (!step.onlyThese.empty()) {
        EXPECT_EQ(step.onlyThese.count(first), 1u) << line;
      }
    }
    EXPECT_EQ(statusLines, 1);
  }
  Send(engine, "exit");
  ASSERT_TRUE(Pong(std::to_string(++ping)));
}

TEST_F(Commands, ExcludedMovesLeaveTheAnalysis) { ExcludedMovesLeaveTheAnalysis(1); }
TEST_F(Commands, ExcludedMovesLeaveAModernAnalysisOnTwoThreads) { ExcludedMovesLeaveTheAnalysis(2, "Modern"); }

// ---------------------------------------------------------------------------
// Take-backs.

TEST_F(Commands, UndoInForceModeStopsAtTheLastSetup) {
  Start();
  SendAll({"new", "force", "e2e4", "e7e5", "undo", "undo", "undo"});
  EXPECT_EQ(EngineBoard(engine), StartFen);
  EXPECT_EQ(LogLinesWith(engine, "-M: nothing to take back").size(), 1u);

  const std::string setup = "4k3/8/8/8/8/8/4P3/4K3 w - -";
  SendAll({"setboard " + setup, "e2e4", "undo", "undo", "e2e3"});
  EXPECT_EQ(EngineBoard(engine), FenAfter({"e2e3"}, setup.c_str()));

  // The moves before a change of the side to move were made with the other
  // side to move: they cannot be taken back across it.
  SendAll({"new", "force", "e2e4", "white", "undo"});
  EXPECT_EQ(EngineBoard(engine), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -");
  EXPECT_EQ(LogLinesWith(engine, "-M: nothing to take back").size(), 3u);
}

// A game far longer than the position history: the newest 1024 plies can be
// taken back, the History entries its re-basing dropped are written back, and
// play goes on from there.
TEST_F(Commands, UndoReachesBackOverAThousandPliesOfALongGame) {
  Start();
  SendAll({"new", "force"});
  std::string moves;
  for (int cycle = 0; cycle < 750; ++cycle) moves += "g1f3\ng8f6\nf3g1\nf6g8\n";
  moves += "g1f3";
  Send(engine, moves);
  std::string undos;
  for (int i = 0; i < 1030; ++i) undos += "undo\n";
  Send(engine, undos);
  ASSERT_TRUE(Pong("1"));
  std::vector<std::string> tookBack = LogLinesWith(engine, "-M: took back ");
  ASSERT_EQ(tookBack.size(), 1024u);
  EXPECT_EQ(tookBack.front().rfind("-M: took back g1f3 ", 0), 0u);  // ply 3001
  EXPECT_EQ(tookBack.back().rfind("-M: took back g8f6 ", 0), 0u);   // ply 1978
  EXPECT_EQ(LogLinesWith(engine, "-M: nothing to take back").size(), 6u);
  // Ply 1977 stands on the board: White's knight on f3, Black's on g8, Black to move.
  SendAll({"g8f6", "f3g1"});
  std::vector<std::string> output;
  ASSERT_TRUE(Pong("2", &output));
  EXPECT_FALSE(HasLineStarting(output, "Illegal move"));
  EXPECT_EQ(CountKeyLines(ReadLogLines(engine)), 3001 + 2);
}

// After a mate and three take-backs the table still holds "mate with the next
// move" for the position before the mate, and the search reaches it two
// plies deeper: the score then says mate in one for a move that only starts a
// mate in two. Only a mated position is announced.
TEST_F(Commands, AMateSeenAgainAfterTakeBacksIsAnnouncedOnlyWhenItIsOnTheBoard) {
  const std::string setup = "2bq1bnr/2pp2p1/5p2/p3p2p/4P2k/1QNB4/1PPP1PPP/R1B1QRK1 w - -";
  Start();
  SendAll({"new", "easy", "force", "setboard " + setup + " 0 1", "f2f4", "h4g4", "go"});
  EXPECT_EQ(AwaitMove(), "move e1g3");
  EXPECT_EQ(WaitForLine(engine, {"1-0 {"}, AnswerMs), "1-0 {Velkor mates 1}");
  SendAll({"force", "undo", "undo", "undo", "go"});
  EXPECT_EQ(AwaitMove(), "move f2f4");
  std::vector<std::string> output;
  ASSERT_TRUE(Pong("1", &output));
  EXPECT_FALSE(HasLineStarting(output, "1-0 {")) << "a mate announced with Kg4 still to play";
  SendAll({"h4g4", "go"});
  EXPECT_EQ(AwaitMove(), "move e1g3");
  EXPECT_EQ(WaitForLine(engine, {"1-0 {"}, AnswerMs), "1-0 {Velkor mates 1}");
}

// "remove" while the engine waits, and while it ponders after a correctly
// predicted reply: the engine's move and the user's go, and the engine plays on.
TEST_F(Commands, RemoveTakesBackTheUsersAndTheEnginesMoveAndPlayGoesOn) {
  Start();
  SendAll({"new", "easy", "e2e4"});
  std::string reply = AwaitMove();
  ASSERT_NE(reply, "");
  SendAll({"remove", "d2d4"});
  std::string second = AwaitMove();
  ASSERT_NE(second, "");
  std::vector<std::string> game = {"d2d4", second.substr(5)};
  EXPECT_EQ(EngineBoard(engine), FenAfter(game));

  SendAll({"new", "hard", "time 300", "otim 300", "go"});
  std::string first = AwaitMove();
  ASSERT_NE(first, "");
  std::string expected = PonderMove(1);
  ASSERT_NE(expected, "");
  SendAll({"time 300", "otim 300", expected});
  std::string answer = AwaitMove();
  ASSERT_NE(answer, "");
  ASSERT_TRUE(WaitForLogLine(engine, "-GOOD PONDER", AnswerMs));
  ASSERT_NE(PonderMove(2), "");
  Send(engine, "remove");
  EXPECT_EQ(EngineBoard(engine), FenAfter({first.substr(5)}));
}

// "undo" while the engine ponders: the pondered reply comes off the board
// with the search, and the engine's own move is what is taken back.
TEST_F(Commands, UndoWhilePonderingTakesBackTheEnginesMove) {
  Start();
  SendAll({"new", "hard", "time 300", "otim 300", "go"});
  ASSERT_NE(AwaitMove(), "");
  ASSERT_NE(PonderMove(1), "");
  Send(engine, "undo");
  EXPECT_EQ(EngineBoard(engine), StartFen);
  Send(engine, "go");
  std::string again = AwaitMove();
  ASSERT_NE(again, "");
  EXPECT_EQ(EngineBoard(engine), FenAfter({again.substr(5)}));
}

// "hint" names the reply the engine ponders on, and says nothing when it
// expects nothing.
TEST_F(Commands, HintNamesThePonderedReply) {
  Start();
  Send(engine, "hint");  // no position yet
  std::vector<std::string> output;
  ASSERT_TRUE(Pong("1", &output));
  EXPECT_FALSE(HasLineStarting(output, "Hint:"));

  SendAll({"new", "hard", "time 300", "otim 300", "go"});
  ASSERT_NE(AwaitMove(), "");
  std::string expected = PonderMove(1);
  ASSERT_NE(expected, "");
  Send(engine, "hint");
  EXPECT_EQ(WaitForLine(engine, {"Hint: "}, AnswerMs), "Hint: " + expected);
}

// "ping" is answered at once while waiting, in force mode, while pondering
// and while analysing; during a think on the engine's move, after the move.
TEST_F(Commands, PingIsAnsweredOnceEveryEarlierCommandHasTakenEffect) {
  Start();
  SendAll({"new"});
  std::vector<std::string> output;
  ASSERT_TRUE(Pong("1", &output));
  EXPECT_TRUE(HasLineStarting(output, "tellics kibitz Velkor chess engine"));

  ThinkWithoutEnd();
  Send(engine, "ping 2");
  EXPECT_EQ(DrainOutput(engine, 500).find("pong 2"), std::string::npos);
  Send(engine, "?");
  std::vector<std::string> beforePong;
  ASSERT_EQ(WaitForLine(engine, {"pong 2"}, AnswerMs, &beforePong), "pong 2");
  EXPECT_TRUE(HasLineStarting(beforePong, "move "));

  ASSERT_NE(PonderMove(1), "");  // pondering now
  ASSERT_TRUE(Pong("3"));
  SendAll({"force", "analyze"});
  ASSERT_TRUE(Pong("4"));
  SendAll({"exit", "force"});
  ASSERT_TRUE(Pong("5"));
  EXPECT_EQ(engine.all.find("move ", engine.all.find("pong 2")), std::string::npos);
}

}  // namespace
