// Every search ends with an answer when it is told to, or when its time is up:
// in king-and-pawn endings the iterations run past 100 plies within a second,
// and a stop that is not honoured at once shows there as a move that never
// comes. The engine plays a few moves of each ending under either protocol,
// at a second a move and at clocks of a fraction of a second, pondering or
// not, on one and on two threads; every move must come well within the
// generous wait of the interface. The replies are legal moves chosen by the
// test.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "harness/engine_process.h"
#include "harness/reference_chess.h"
#include "harness/uci_session.h"

namespace {

constexpr int AnswerWaitMs = 15000;  // a hung search, not a slow one
constexpr int EngineMovesPerEnding = 2;

struct Ending {
  const char* fen;
  const char* moves;  // played before the engine's first search
};

const Ending Endings[] = {
    {"8/5k2/8/5P2/8/8/8/5K2 w - - 0 1", "f1e2 f7g7 e2d3 g7g8 d3e4 g8f8"},
    {"8/8/8/2k5/8/8/3P4/3K4 w - - 0 1", ""},
    {"8/8/8/2k5/8/8/3P4/3K4 w - - 0 1", "d2d3 c5c6 d1e2 c6d5"},
    {"8/8/8/3k4/8/3p4/8/3K4 b - - 0 1", ""},              // the pawn Black's
    {"8/8/3k4/1p1p1p2/1P1P1P2/3K4/8/8 w - - 0 1", ""},    // every pawn blocked
    {"8/6k1/8/5PP1/8/8/8/6K1 b - - 0 1", ""},              // two pawns, the defender to move
    {"8/8/4k3/4p3/3PP3/8/8/4K3 w - - 0 1", ""},            // two pawns against one
};

std::vector<std::string> Words(const std::string& text) {
  std::istringstream stream(text);
  std::vector<std::string> words;
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

// The reply of the test: a legal move that changes from ply to ply.
std::string Reply(const reference::Position& position, int ply) {
  const std::vector<std::string> moves = reference::LegalMoves(position);
  return moves.empty() ? "" : moves[static_cast<size_t>(ply) % moves.size()];
}

reference::Position PositionOf(const Ending& ending) {
  reference::Position position;
  reference::FromFen(ending.fen, position);
  for (const std::string& move : Words(ending.moves)) reference::Make(position, move);
  return position;
}

struct XboardSetup {
  const char* name;
  const char* level;  // the time control
  const char* clock;  // sent before each move of the opponent ("" for none)
  bool ponder;
  const char* search;
};

// Plays a few moves of each ending; the first failure, or "".
std::string PlayXboardEndings(int threads, const XboardSetup& setup) {
  EngineProcess engine;
  if (!StartEngineProcess(engine) || !Handshake(engine)) return "no handshake";
  Send(engine, "cores " + std::to_string(threads));
  Send(engine, std::string("option Search=") + setup.search);
  Send(engine, setup.ponder ? "hard" : "easy");
  std::string failure;
  for (const Ending& ending : Endings) {
    for (const char* word : {"new", "force"}) Send(engine, word);
    Send(engine, std::string("setboard ") + ending.fen);
    for (const std::string& move : Words(ending.moves)) Send(engine, move);
    Send(engine, setup.level);
    if (*setup.clock) Send(engine, setup.clock);
    Send(engine, "go");
    reference::Position position = PositionOf(ending);
    for (int ply = 0; ply < EngineMovesPerEnding && failure.empty(); ++ply) {
      const std::string line = WaitForLine(engine, {"move "}, AnswerWaitMs);
      const std::string move = line.empty() ? "" : line.substr(5);
      if (!reference::IsLegal(position, move)) {
        failure = "no move but '" + line + "' in " + reference::ToFen(position);
        break;
      }
      reference::Make(position, move);
      const std::string reply = Reply(position, ply);
      // No reply after the last move: the next ending's "new" then finds
      // the engine pondering at most, never thinking on a move of its own.
      if (ply + 1 == EngineMovesPerEnding || reply.empty()) break;
      reference::Make(position, reply);
      if (reference::LegalMoves(position).empty()) break;
      if (*setup.clock) Send(engine, setup.clock);
      Send(engine, reply);
    }
    if (!failure.empty()) break;
  }
  DiscardEngine(engine);
  return failure;
}

const XboardSetup XboardSetups[] = {
    {"a second a move", "st 1", "", false, "Classic"},
    {"a second for the game, no clock sent", "level 0 0:01 0", "", false, "Classic"},
    {"a third of a second left, pondering", "level 0 0:01 0", "time 30 otim 30", true, "Classic"},
    {"Modern, a third of a second left", "level 0 0:01 0", "time 30 otim 30", false, "Modern"},
};

void XboardEndingsGetEveryMove(int threads) {
  for (const XboardSetup& setup : XboardSetups) EXPECT_EQ(PlayXboardEndings(threads, setup), "") << setup.name;
}

TEST(StopAnswer, XboardEndingsGetEveryMove) { XboardEndingsGetEveryMove(1); }
TEST(StopAnswer, XboardEndingsGetEveryMoveOnTwoThreads) { XboardEndingsGetEveryMove(2); }

struct UciSetup {
  const char* name;
  const char* go;
  const char* afterPonder;  // "stop" or "ponderhit" when go ponders, else ""
  const char* search;
};

// The moves of a UCI game, the ending's and those played since.
std::string PositionCommand(const Ending& ending, const std::vector<std::string>& played) {
  std::string moves = ending.moves;
  for (const std::string& move : played) moves += " " + move;
  return std::string("position fen ") + ending.fen + (Words(moves).empty() ? "" : " moves " + moves);
}

std::string PlayUciEndings(int threads, const UciSetup& setup) {
  EngineProcess engine;
  if (!uci::Open(engine)) return "no uciok";
  Send(engine, "setoption name Threads value " + std::to_string(threads));
  Send(engine, std::string("setoption name Search value ") + setup.search);
  Send(engine, std::string("setoption name Ponder value ") + (*setup.afterPonder ? "true" : "false"));
  std::string failure;
  for (const Ending& ending : Endings) {
    Send(engine, "ucinewgame");
    reference::Position position = PositionOf(ending);
    std::vector<std::string> played;
    for (int ply = 0; ply < EngineMovesPerEnding && failure.empty(); ++ply) {
      Send(engine, PositionCommand(ending, played));
      if (!uci::Ready(engine)) {
        failure = "no readyok";
        break;
      }
      Send(engine, setup.go);
      if (*setup.afterPonder) {
        // The ponder runs on for a while: long enough for deep iterations.
        if (!uci::AwaitBestMove(engine, 150).empty()) {
          failure = "a move while pondering in " + reference::ToFen(position);
          break;
        }
        Send(engine, setup.afterPonder);
      }
      const std::string move = uci::BestMoveOf(uci::AwaitBestMove(engine, AnswerWaitMs));
      if (!reference::IsLegal(position, move)) {
        failure = "no move but '" + move + "' in " + reference::ToFen(position);
        break;
      }
      reference::Make(position, move);
      const std::string reply = Reply(position, ply);
      if (reply.empty()) break;
      reference::Make(position, reply);
      if (reference::LegalMoves(position).empty()) break;
      played.push_back(move);
      played.push_back(reply);
    }
    if (!failure.empty()) break;
  }
  DiscardEngine(engine);
  return failure;
}

const UciSetup UciSetups[] = {
    {"a tenth of a second a move", "go movetime 100", "", "Classic"},
    {"a third of a second left", "go wtime 300 btime 300", "", "Classic"},
    {"pondering, then stopped", "go ponder wtime 300 btime 300", "stop", "Classic"},
    {"pondering, then the move expected", "go ponder wtime 300 btime 300", "ponderhit", "Classic"},
    {"Modern, pondering, then stopped", "go ponder wtime 300 btime 300", "stop", "Modern"},
    {"Modern, a tenth of a second a move", "go movetime 100", "", "Modern"},
};

void UciEndingsGetEveryMove(int threads) {
  for (const UciSetup& setup : UciSetups) EXPECT_EQ(PlayUciEndings(threads, setup), "") << setup.name;
}

TEST(StopAnswer, UciEndingsGetEveryMove) { UciEndingsGetEveryMove(1); }
TEST(StopAnswer, UciEndingsGetEveryMoveOnTwoThreads) { UciEndingsGetEveryMove(2); }

}  // namespace
