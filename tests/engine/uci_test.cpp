// The UCI session through the real program's pipes: the handshake and its
// options, searches and the one answer each gets, pondering, positions, and
// input a UCI interface should never send.
#include <gtest/gtest.h>

#include <fstream>

#include "harness/uci_session.h"
#include "search/line_match.h"

namespace {

// It carries the two move counters as well, so PositionAfter can use it wherever a test sends
// "position startpos".
const char* const StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// This is a ceiling on the wait, not a time for the search. The searches that use it end by depth,
// nodes, a found mate or a book move, so running into it means that no answer came.
const int SearchTimeoutMs = 60000;

// The expected position is built with the reference rules alone, so an error in the engine's own
// move handling cannot hide itself. Neither the result of FromFen nor the legality of the moves is
// checked here: callers must pass a readable FEN and moves that are legal in their order.
reference::Position PositionAfter(const std::string& fen, const std::vector<std::string>& moves) {
  reference::Position position;
  reference::FromFen(fen, position);
  for (const std::string& move : moves) reference::Make(position, move);
  return position;
}

// Each test talks to one engine process at a time through the member engine. Tests that need a
// fresh process for every case discard the old one themselves and assign a new EngineProcess
// before they call Open again.
class Uci : public ::testing::Test {
 protected:
  // An empty dir means there is no process left to discard: the tests that loop over fresh engines
  // end with a newly made EngineProcess. Without the check such an engine would be discarded a
  // second time.
  void TearDown() override {
    if (!engine.dir.empty()) {
      EXPECT_EQ(DiscardEngine(engine), 0);
    }
  }

  // The assertion leaves only this helper. After a failed start the failure is recorded, but the
  // body of the calling test goes on.
  void Open(const std::string& dir = "") { ASSERT_TRUE(uci::Open(engine, nullptr, dir)); }

  // Sends the lines, then "go ...", and returns its answer; the info lines go to infos.
  std::string Go(const std::vector<std::string>& lines, const std::string& go,
                 std::vector<std::string>* infos = nullptr) {
    // The lines go out without waiting for any reply. The pipe keeps their order, so options and
    // the position reach the engine before the "go" that depends on them.
    for (const std::string& line : lines) Send(engine, line);
    Send(engine, go);
    return uci::AwaitBestMove(engine, SearchTimeoutMs, infos);
  }

  // The answer's move is legal in position, and so is its ponder move after it.
  void ExpectLegalAnswer(const std::string& answer, reference::Position position) {
    // The position comes by value, because the engine's move is made on it before the ponder move
    // is judged. The ponder move belongs to the opponent and would be illegal in the position the
    // search began from. An answer without a ponder move is accepted.
    std::string ponder;
    const std::string move = uci::BestMoveOf(answer, &ponder);
    ASSERT_TRUE(reference::IsLegal(position, move)) << answer << " in " << reference::ToFen(position);
    reference::Make(position, move);
    if (!ponder.empty()) {
      EXPECT_TRUE(reference::IsLegal(position, ponder)) << answer;
    }
  }

  // The count runs over everything read from the current process, not just the last search, so it
  // grows with each "go" a test sends. Tests call uci::Ready first: a surplus answer sent before
  // "readyok" has then been read and is counted.
  int Answers() const { return uci::CountLinesWith(engine.all, "bestmove"); }

  EngineProcess engine;
};

TEST_F(Uci, HandshakeNamesTheEngineAndItsOptions) {
  std::vector<std::string> identity;
  ASSERT_TRUE(uci::Open(engine, &identity));
  ASSERT_GE(identity.size(), 2u);
  EXPECT_EQ(identity[0], std::string("id name ") + EngineName);
  EXPECT_EQ(identity[1].rfind("id author ", 0), 0u);
  // The texts are compared as beginnings of lines. Those for Hash and Threads stop after the
  // minimum and the one for Ponder stops before its default, so these values may change without
  // failing the test.
  for (const char* option : {"option name Hash type spin default 144 min 1 ", "option name Threads type spin default 1 min 1 ",
                             "option name Ponder type check default ", "option name OwnBook type check default true",
                             "option name Clear Hash type button",
                             "option name Search type combo default Classic var Classic var Modern",
                             "option name Move Overhead type spin default 10 min 0 max 5000"}) {
    bool found = false;
    for (const std::string& line : identity) found = found || line.rfind(option, 0) == 0;
    EXPECT_TRUE(found) << option;
  }
  EXPECT_TRUE(uci::Ready(engine));
  Send(engine, "quit");
  EXPECT_EQ(WaitForExit(engine, 30000), 0);
  // The log is read after the process has exited, when nothing more can be added to it.
  const std::vector<std::string> log = ReadLogLines(engine);
  // The counts are of line beginnings, so a "ucinewgame" would be counted here too. One hit
  // therefore means that opening the session sent a single "uci" and no new game.
  EXPECT_EQ(CountLinesStarting(log, "::cmd:: uci"), 1);
  EXPECT_EQ(CountLinesStarting(log, "::cmd:: isready"), 1);
}

TEST_F(Uci, ASearchReportsEveryIterationAndAnswersOnce) {
  Open();
  const std::vector<std::string> moves = {"e2e4", "e7e5", "g1f3"};
  std::vector<std::string> infos;
  const std::string answer = Go({"position startpos moves e2e4 e7e5 g1f3"}, "go depth 7", &infos);
  ASSERT_FALSE(answer.empty());
  const reference::Position position = PositionAfter(StartFen, moves);
  ExpectLegalAnswer(answer, position);
  // The counter is raised before each comparison, so the first exact line must say depth 2. The
  // following ones must then go 3, 4, 5, 6, 7 with no gap and no repeat.
  int depth = 1;
  std::string last;
  for (const std::string& line : infos) {
    // Lines of a score outside the aspiration window stand between them.
    if (line.rfind("info depth ", 0) != 0 || line.find("bound ") != std::string::npos) continue;
    EXPECT_EQ(uci::InfoValue(line, "depth"), ++depth) << line;
    EXPECT_GE(uci::InfoValue(line, "seldepth"), depth) << line;
    EXPECT_NE(line.find(" score cp "), std::string::npos) << line;
    for (const char* field : {"nodes", "nps", "time"}) EXPECT_GE(uci::InfoValue(line, field), 0) << line;
    EXPECT_TRUE(uci::PvIsLegal(position, uci::InfoPv(line))) << line;
    last = line;
  }
  // The loop passes when there are no lines at all or when they end early. Only this check demands
  // that the last depth asked for was reported.
  EXPECT_EQ(depth, 7);
  ASSERT_FALSE(uci::InfoPv(last).empty());
  // The move played must be the first move of the last exact line, so what the interface was shown
  // and what it gets agree.
  EXPECT_EQ(uci::InfoPv(last)[0], uci::BestMoveOf(answer));
  ASSERT_TRUE(uci::Ready(engine));
  EXPECT_EQ(Answers(), 1);
}

TEST_F(Uci, MoveTimeIsKept) {
  Open();
  Send(engine, "position startpos");
  // Waiting for "readyok" keeps the start of the program and the setting up of the position out of
  // the measured time.
  ASSERT_TRUE(uci::Ready(engine));
  const long long sent = NowMs();
  Send(engine, "go movetime 500");
  const std::string answer = uci::AwaitBestMove(engine, 5000);
  const long long took = NowMs() - sent;
  ASSERT_FALSE(answer.empty());
  // The answer may come up to 50 ms early, which leaves room for an engine that holds back a
  // reserve, and up to 100 ms late, which covers the pipes and the scheduler.
  EXPECT_GE(took, 450);
  EXPECT_LE(took, 600);
}

// "go ponder" and "go infinite" answer only once told to: with "ponderhit"
// the pondering search becomes the real one and keeps the clock, "stop"
// ends either at once, on one search thread or on several. A search that ends
// by itself (a mate found) waits too.
TEST_F(Uci, PonderAndInfiniteAnswerOnlyWhenTold) {
  // In the last two positions White mates at once with f7g7, so the search has nothing left to
  // look for long before "stop" or "ponderhit" arrives. The answer must be held back all the same.
  const struct {
    std::string position;
    std::string go;
    std::string end;
  } cases[] = {
      {"position startpos moves e2e4 e7e5 g1f3", "go ponder wtime 3000 btime 3000", "ponderhit"},
      {"position startpos moves e2e4 e7e5 g1f3", "go ponder wtime 3000 btime 3000", "stop"},
      {"position startpos moves d2d4", "go infinite", "stop"},
      {"position fen 7k/5Q2/5K2/8/8/8/8/8 w - -", "go infinite", "stop"},
      {"position fen 7k/5Q2/5K2/8/8/8/8/8 w - -", "go ponder wtime 3000 btime 3000", "ponderhit"},
  };
  const struct {
    const char* search;
    const char* threads;
  } setups[] = {{"Classic", "1"}, {"Classic", "2"}, {"Modern", "2"}};
  for (const auto& setup : setups)
    for (const auto& c : cases) {
      const char* threads = setup.threads;
      SCOPED_TRACE(std::string(setup.search) + ", threads " + threads + ": " + c.go + ", " + c.end);
      Open();
      Send(engine, std::string("setoption name Search value ") + setup.search);
      Send(engine, std::string("setoption name Threads value ") + threads);
      Send(engine, c.position);
      Send(engine, c.go);
      // Here the timeout is the expected result, so every case costs a full second: three setups
      // with five cases make at least 15 seconds.
      EXPECT_EQ(uci::AwaitBestMove(engine, 1000), "") << "answered too soon";
      // The engine must answer "isready" while the search is still running or waiting to be told.
      ASSERT_TRUE(uci::Ready(engine));
      Send(engine, c.end);
      EXPECT_NE(uci::AwaitBestMove(engine, 5000), "");
      ASSERT_TRUE(uci::Ready(engine));
      Send(engine, "stop");  // nothing runs: no second answer
      ASSERT_TRUE(uci::Ready(engine));
      // The process is new for each case, so the count covers this one search. The answer to
      // "ponderhit" or "stop" is the one allowed, and the extra "stop" must add none.
      EXPECT_EQ(Answers(), 1);
      EXPECT_EQ(DiscardEngine(engine), 0);
      // A fresh object lets the next Open start from nothing, and after the last case it tells
      // TearDown that nothing is left to discard.
      engine = EngineProcess();
    }
}

TEST_F(Uci, FinishedGamesAnswer0000AndDrawsOnTheBoardStillGetAMove) {
  Open();
  // A mated root has no window to fail: its one line says mate 0, in either search.
  for (const char* search : {"Classic", "Modern"}) {
    std::vector<std::string> infos;
    Send(engine, std::string("setoption name Search value ") + search);
    // Black is mated here and has no legal move, so the answer is the null move of UCI, "0000".
    EXPECT_EQ(Go({"position fen 7k/6Q1/6K1/8/8/8/8/8 b - -"}, "go depth 5", &infos), "bestmove 0000");
    ASSERT_EQ(infos.size(), 1u) << search;
    EXPECT_NE(infos[0].find(" score mate 0 nodes"), std::string::npos) << infos[0];
  }
  Send(engine, "setoption name Search value Classic");
  EXPECT_EQ(Go({"position fen 7k/5Q2/6K1/8/8/8/8/8 b - -"}, "go depth 5"), "bestmove 0000");  // stalemate
  // The eight knight moves bring the start position back twice, so it stands on the board for the
  // third time. That is a draw by repetition, yet the engine must still name a move. The list has
  // to match the move text in the "position" line below.
  const std::vector<std::string> repeat = {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"};
  const std::string answer = Go({"position startpos moves g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8"}, "go depth 4");
  ExpectLegalAnswer(answer, PositionAfter(StartFen, repeat));
  // Bare kings are a draw by lack of material, and here too a legal move is expected.
  ExpectLegalAnswer(Go({"position fen 8/8/4k3/8/8/3K4/8/8 w - -"}, "go depth 4"),
                    PositionAfter("8/8/4k3/8/8/3K4/8/8 w - - 0 1", {}));
}

TEST_F(Uci, SearchmovesDepthAndNodesLimitTheSearch) {
  Open();
  for (const char* search : {"Classic", "Modern"}) {
    SCOPED_TRACE(search);
    std::vector<std::string> infos;
    // z9z9 names no square of the board. It must drop out of the list and leave the two real moves
    // to be searched.
    const std::string only = Go({std::string("setoption name Search value ") + search, "position startpos"},
                                "go depth 5 searchmoves a2a3 h2h3 z9z9", &infos);
    const std::string move = uci::BestMoveOf(only);
    EXPECT_TRUE(move == "a2a3" || move == "h2h3") << only;
    // Every line shows a line of the moves searched, and the next search of
    // the whole position takes nothing of it for the position's own result.
    for (const std::string& line : infos) {
      const std::vector<std::string> pv = uci::InfoPv(line);
      if (pv.empty()) continue;
      EXPECT_TRUE(pv[0] == "a2a3" || pv[0] == "h2h3") << line;
    }
    infos.clear();
    // No "ucinewgame" stands between the two searches, so anything the restricted one stored about
    // this position is still there to mislead this one.
    const std::string whole = Go({"position startpos"}, "go depth 5", &infos);
    ASSERT_FALSE(infos.empty());
    EXPECT_EQ(uci::InfoValue(infos.back(), "depth"), 5) << infos.back();
    // A result taken over from the restricted search could show depth 5 after a handful of nodes.
    // More than 100 nodes shows that the position was really searched.
    EXPECT_GT(uci::InfoValue(infos.back(), "nodes"), 100) << infos.back();
    EXPECT_NE(uci::BestMoveOf(whole), "a2a3");
    EXPECT_NE(uci::BestMoveOf(whole), "h2h3");
  }
  // The loop ends with Modern selected, and the check of the shallowest depth below is made with
  // Classic.
  Send(engine, "setoption name Search value Classic");

  std::vector<std::string> infos;
  ASSERT_NE(Go({"ucinewgame", "position startpos moves e2e4"}, "go depth 1", &infos), "");
  ASSERT_FALSE(infos.empty());
  EXPECT_EQ(uci::InfoValue(infos.back(), "depth"), 2);  // the shallowest search there is
}

// "nodes" counts the nodes of every thread together.
TEST_F(Uci, NodesLimitTheSearchOverSeveralThreads) {
  const char* const positions[] = {"position startpos moves d2d4", "position startpos moves e2e4 e7e5 g1f3",
                                   "position fen r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq -"};
  for (const char* threads : {"1", "2"})
    for (const char* position : positions) {
      SCOPED_TRACE(std::string("threads ") + threads + ": " + position);
      Open();
      Send(engine, std::string("setoption name Threads value ") + threads);
      std::vector<std::string> infos;
      ASSERT_NE(Go({"ucinewgame", position}, "go nodes 150000", &infos), "");
      int iterations = 0;
      for (const std::string& line : infos) {
        if (line.rfind("info depth ", 0) != 0) continue;
        ++iterations;
        // The limit holds for every line along the way, not just the last. With two threads the
        // reported figure is their sum, so the limit does not double.
        EXPECT_LE(uci::InfoValue(line, "nodes"), 150000) << line;
      }
      // A search that gave up at once would pass the limit check without effort. Lines that report
      // a bound count here as well.
      EXPECT_GT(iterations, 2);
      EXPECT_EQ(DiscardEngine(engine), 0);
      engine = EngineProcess();
    }
}

TEST_F(Uci, TheBookAnswersAtOnceUnlessOwnBookIsOff) {
  const std::string dir = MakeTempDir();
  {
    // The inner block closes both streams before the engine starts, so the copy is complete on
    // disk when the program runs in that directory.
    std::ifstream book(VELKOR_BOOK, std::ios::binary);
    std::ofstream copy(dir + "/Velkor.book", std::ios::binary);
    copy << book.rdbuf();
  }
  Open(dir);
  std::vector<std::string> infos;
  std::string answer = Go({"ucinewgame", "position startpos"}, "go wtime 60000 btime 60000", &infos);
  ExpectLegalAnswer(answer, PositionAfter(StartFen, {}));
  // This must be checked before the second search, because engine.all keeps growing. As the count
  // is zero here, any "info depth" line found further down comes from the search with the book
  // off.
  EXPECT_EQ(uci::CountLinesWith(engine.all, "info depth"), 0) << "a book move is not searched";
  EXPECT_EQ(uci::BestMoveOf(answer, nullptr).size(), 4u);

  answer = Go({"setoption name OwnBook value false", "ucinewgame", "position startpos"}, "go depth 6");
  ExpectLegalAnswer(answer, PositionAfter(StartFen, {}));
  EXPECT_GT(uci::CountLinesWith(engine.all, "info depth"), 0) << "the book is off: the engine searches";
}

TEST_F(Uci, OptionsAreCheckedAndTakeEffect) {
  Open();
  const struct {
    std::string line;
    std::string answer;  // the start of an "info string" answer, or "" for none
  } cases[] = {
      {"setoption name Contempt value 10", "info string unknown option"},
      {"setoption name Threads value 0", "info string option Threads: bad value"},
      {"setoption name Threads value 2", ""},
      {"setoption name Hash value 16", ""},
      {"setoption name Hash value 0", "info string option Hash: bad value"},
      {"setoption name ownbook value maybe", "info string option ownbook: bad value"},
      {"setoption name Ponder value true", ""},
      {"setoption name OWNBOOK value TRUE", ""},
      {"setoption name Clear Hash", ""},
      {"setoption name Search value Modern", ""},
      {"setoption name search value classic", ""},
      {"setoption name Search value Fast", "info string option Search: bad value"},
      {"setoption", "info string unknown option"},
  };
  for (const auto& c : cases) {
    // The cases share one process, so an accepted value stays in force for the lines after it. The
    // table also shows that names and values are matched without regard to case, and that a
    // refusal repeats the name as it was sent.
    Send(engine, c.line);
    std::vector<std::string> lines;
    ASSERT_TRUE(uci::Ready(engine, &lines)) << c.line;
    // An accepted option must be silent: not one line may come before "readyok". A refused one
    // must give exactly one line.
    if (c.answer.empty()) {
      EXPECT_TRUE(lines.empty()) << c.line << ": " << (lines.empty() ? "" : lines[0]);
    } else {
      ASSERT_EQ(lines.size(), 1u) << c.line;
      EXPECT_EQ(lines[0].rfind(c.answer, 0), 0u) << lines[0];
    }
  }
  // "Clear Hash" sent while a search runs waits for its end.
  Send(engine, "position startpos moves e2e4");
  // An infinite search is sure to be still running when "Clear Hash" arrives. The engine must
  // answer "isready" meanwhile and still give a legal move after "stop".
  Send(engine, "go infinite");
  Send(engine, "setoption name Clear Hash");
  ASSERT_TRUE(uci::Ready(engine));
  Send(engine, "stop");
  ExpectLegalAnswer(uci::AwaitBestMove(engine, 5000), PositionAfter(StartFen, {"e2e4"}));
}

// A score that falls outside the aspiration window is reported as the bound
// it is; the iteration's last line, once resolved, is exact.
TEST_F(Uci, AspirationFailuresAreReportedAsBounds) {
  Open();
  std::vector<std::string> infos;
  // An open Sicilian: the score moves from one iteration to the next.
  const std::string sicilian = "position startpos moves e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3";
  const std::string answer = Go({"setoption name Search value Modern", sicilian}, "go depth 14", &infos);
  ASSERT_FALSE(answer.empty());
  int bounds = 0;
  std::string last;
  for (const std::string& line : infos) {
    if (line.rfind("info depth ", 0) != 0 || line.find(" score ") == std::string::npos) continue;
    // The line is remembered before exact lines are skipped below. If the search ended on an
    // unresolved bound, last would hold that line and the final checks would fail.
    last = line;
    const bool lower = line.find(" lowerbound ") != std::string::npos;
    const bool upper = line.find(" upperbound ") != std::string::npos;
    EXPECT_FALSE(lower && upper) << line;
    if (!lower && !upper) continue;
    ++bounds;
    EXPECT_TRUE(MatchesWholeLine(line, "info depth [0-9]+ seldepth [0-9]+ multipv 1 score cp -?[0-9]+ (lower|upper)bound nodes .*"))
        << line;
  }
  // At least one bound has to occur, or the test would prove nothing. This depends on the position
  // and the depth: a change to the search or evaluation that steadies the score here fails this
  // line even if bounds are still reported correctly.
  EXPECT_GT(bounds, 0);
  EXPECT_EQ(last.find("bound "), std::string::npos) << last;
  EXPECT_EQ(uci::InfoValue(last, "depth"), 14) << last;
}

// "go mate N" searches until it has found a mate, and answers by itself then;
// "mate 0" is no number of moves and is ignored with a word to the interface.
TEST_F(Uci, GoMateSearchesUntilItFindsTheMate) {
  for (const char* search : {"Classic", "Modern"}) {
    SCOPED_TRACE(search);
    Open();
    std::vector<std::string> infos;
    const std::string answer = Go({std::string("setoption name Search value ") + search,
                                   "position fen 1k6/8/3K4/8/8/8/8/7R w - - 0 1"},
                                  "go mate 3", &infos);
    // The white king goes to c6 first. One line is 1. Kc6 Ka7 2. Rh8 Ka6 3. Ra8 mate, which is the
    // mate in three that the last info line must show.
    EXPECT_EQ(uci::BestMoveOf(answer), "d6c6") << answer;
    ASSERT_FALSE(infos.empty());
    EXPECT_NE(infos.back().find(" score mate 3 "), std::string::npos) << infos.back();
    Send(engine, "position fen 4k3/8/8/8/8/8/8/R3K3 w Q - 0 1");
    // Only the bad limit is ignored, not the command: a search still starts, and "stop" below must
    // bring its answer. That makes two answers from this process.
    Send(engine, "go mate 0");
    std::vector<std::string> lines;
    ASSERT_TRUE(uci::Ready(engine, &lines));
    ASSERT_FALSE(lines.empty());
    // Only the first line is compared, since info lines of the search already running may follow
    // it before "readyok".
    EXPECT_EQ(lines[0], "info string go: mate needs a number of moves from 1; ignored");
    Send(engine, "stop");
    EXPECT_NE(uci::AwaitBestMove(engine, 5000), "");
    ASSERT_TRUE(uci::Ready(engine));
    EXPECT_EQ(Answers(), 2);
    EXPECT_EQ(DiscardEngine(engine), 0);
    engine = EngineProcess();
  }
}

// Each "position" of the same game plays only what is new, or takes moves
// back; a refused FEN keeps the last position, an illegal move ends the list.
TEST_F(Uci, PositionsFollowTheGameAndKeepTheLastGoodOne) {
  Open();
  const struct {
    std::string line;
    std::string fen;                 // of the position the engine must then hold
    std::vector<std::string> moves;  // played from it
  } cases[] = {
      {"position startpos moves e2e4 e7e5 g1f3", StartFen, {"e2e4", "e7e5", "g1f3"}},
      {"position startpos moves e2e4", StartFen, {"e2e4"}},
      {"position fen 8/8/8/8/8/8/8/8 w - - 0 1", StartFen, {"e2e4"}},
      {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 moves d2d4 d7d5 d4d5 c7c5", StartFen,
       {"d2d4", "d7d5"}},
      {"position startpos moves d2d4 d7d5 c1f4 e8e7", StartFen, {"d2d4", "d7d5", "c1f4"}},
      {"position fen 4k3/8/8/8/8/8/8/4K2R w K - 12 40 moves e1g1", "4k3/8/8/8/8/8/8/4K2R w K - 0 1", {"e1g1"}},
      {"position fen 4k3/P7/8/8/8/8/8/4K3 w - - moves a7a8N", "4k3/P7/8/8/8/8/8/4K3 w - - 0 1", {"a7a8n"}},
      {"position", "4k3/P7/8/8/8/8/8/4K3 w - - 0 1", {"a7a8n"}},
      {"position fen", "4k3/P7/8/8/8/8/8/4K3 w - - 0 1", {"a7a8n"}},
      {"position startpos e2e4", "4k3/P7/8/8/8/8/8/4K3 w - - 0 1", {"a7a8n"}},
  };
  // All rows run in one process, and each builds on the position the row before left behind. A row
  // whose line is refused therefore repeats the expectation of the previous one, as the empty
  // board does with e2e4. In the fourth row d4d5 is blocked by the pawn on d5, so the list ends
  // there and c7c5 is not played. The engine's board is not read: the evidence is a move that is
  // legal in the expected position.
  for (const auto& c : cases) {
    const std::string answer = Go({c.line}, "go depth 3");
    ExpectLegalAnswer(answer, PositionAfter(c.fen, c.moves));
  }
  const std::vector<std::string> log = ReadLogLines(engine);
  // The second row is the first one without its last two moves, so the engine has to take back
  // g1f3 and e7e5. A log line for e7e5 shows that it did so instead of starting from the
  // beginning.
  EXPECT_EQ(CountLinesStarting(log, "-M: took back e7e5"), 1) << "the same game is not set up anew";
}

// Whatever arrives, every "go" gets one answer, the position stays a legal
// one, and the engine answers "isready".
TEST_F(Uci, HostileInputIsAnsweredWithoutHarm) {
  Open();
  // The text is put together in pieces because a string made from a literal ends at the first zero
  // byte. Appending that byte as a character keeps it inside the line.
  std::string binary = "\x01\x02\xff\xfe garbage \x7f";
  binary += '\0';
  binary += "\x80\x81 go";
  // The lines are sent back to back, without waiting for answers, so many of them arrive while a
  // search is running. A "stop" or "ponderhit" that finds nothing to end is part of the test and
  // must not produce an answer.
  const std::vector<std::string> lines = {
      "go depth 3",  // before any position: the start position
      "go", "stop", "go wtime", "stop", "go depth", "go depth -5", "go depth 99999999999999999999",
      "go nodes -1 depth 3", "go movetime -100", "go movetime 0", "go wtime -5000 btime -5000",
      "go wtime 99999999999 btime 99999999999 winc 99999999999 binc -1 movestogo 0", "stop",
      "go movestogo -3 wtime 100 btime 100", "go searchmoves", "stop", "go searchmoves e2e5 ponder", "stop",
      "go infinite ponder", "ponderhit", "stop", "ponderhit", "stop",
      "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "position fen x", "position fen 8/8/8/8 w",
      "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 extra words",
      "position fen K7/8/8/8/8/8/8/7k w - - 0 1 moves a8a7 h1g1 a7a8 h2h1q",
      "position startpos moves e2e4 e7e5 e1e2 e8e7 e2e1 e7e8 e1e2 e8e7 e2e1 e7e8 e1e2 e8e7",
      "setoption name", "setoption name Hash value", "setoption name Hash value 99999999999999999999",
      "setoption value name", "ucinewgame", "position startpos moves", "uci", "debug on", "register later",
      binary, std::string(5000, 'x'), "position startpos moves " + std::string(300, 'e'),
      "go depth 2 wtime 100 btime 100 searchmoves e2e4 d2d4 nodes 1000", "isready",
  };
  int gos = 0;
  for (const std::string& line : lines) {
    Send(engine, line);
    // Only lines that begin with "go" are counted. The binary line has the word at its end and
    // must not be answered as a search.
    gos += line.compare(0, 2, "go") == 0;
  }
  // This ends whatever search may still be running, so that the last answer is sent too.
  Send(engine, "stop");
  std::vector<std::string> passed;
  // The list holds an "isready" of its own, whose "readyok" can satisfy the first call. The second
  // call then waits for a reply that was asked for after the final "stop", so every answer has
  // been read before they are counted. The long timeout leaves the engine time to work through the
  // whole list.
  ASSERT_TRUE(uci::Ready(engine, &passed, SearchTimeoutMs));
  ASSERT_TRUE(uci::Ready(engine, &passed, SearchTimeoutMs));
  EXPECT_EQ(Answers(), gos);
  // After all this an ordinary position and search must still work in the same process, and "quit"
  // must still end it with exit code 0.
  ExpectLegalAnswer(Go({"position startpos moves e2e4"}, "go depth 3"), PositionAfter(StartFen, {"e2e4"}));
  Send(engine, "quit");
  EXPECT_EQ(WaitForExit(engine, 30000), 0);
}

}  // namespace
