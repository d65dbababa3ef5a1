// What graphical interfaces send that the protocol's own driver does not:
// GNOME Chess opens with "xboard", "random", "hard", then "force" and the
// moves or "go", and never sends "new", "protover", "level" or "time". The
// engine plays from the starting position all the same, and thinks as under
// xboard's default control instead of playing the first move it finds.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/engine_board.h"
#include "harness/engine_process.h"
#include "harness/reference_chess.h"

namespace {

const char* const StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const int MoveTimeoutMs = 60000;

void StartAsGnomeChessDoes(EngineProcess& engine, bool withBook) {
  const std::string dir = MakeTempDir();
  if (withBook) std::filesystem::copy_file(VELKOR_BOOK, dir + "/Velkor.book");
  ASSERT_TRUE(StartEngineProcess(engine, dir));
  for (const char* word : {"xboard", "random", "hard"}) Send(engine, word);
}

// The engine's move, checked on the test's own copy of the game and made there.
void ExpectEngineMove(EngineProcess& engine, reference::Position& game) {
  const std::string line = WaitForLine(engine, {"move "}, MoveTimeoutMs);
  ASSERT_FALSE(line.empty()) << "no move";
  const std::string move = line.substr(5);
  ASSERT_TRUE(reference::IsLegal(game, move)) << move << " in " << reference::ToFen(game);
  reference::Make(game, move);
}

// As White the engine is told "go" at once; as Black it sees White's move
// after "force", then "go"; the game then goes on move for move.
TEST(GnomeChess, PlaysEitherSideWithoutNew) {
  for (bool engineWhite : {true, false}) {
    SCOPED_TRACE(engineWhite ? "engine White" : "engine Black");
    EngineProcess engine;
    StartAsGnomeChessDoes(engine, true);
    reference::Position game;
    ASSERT_TRUE(reference::FromFen(StartFen, game));
    Send(engine, "force");
    if (!engineWhite) {
      Send(engine, "e2e4");
      reference::Make(game, "e2e4");
    }
    Send(engine, "go");
    ExpectEngineMove(engine, game);
    // Out of the book, the answer takes a move's share of the default clock.
    if (engineWhite && !HasFailure()) {
      const std::string move = reference::LegalMoves(game).front();
      Send(engine, move);
      reference::Make(game, move);
      ExpectEngineMove(engine, game);
    }
    Send(engine, "quit");
    EXPECT_EQ(WaitForExit(engine, 30000), 0);
    EXPECT_TRUE(LogLinesWith(engine, "-M: no position set up").empty());
  }
}

// Without a clock the engine thinks: its last thinking line is deeper than
// the two plies of a move played at once. "sd" alone searches to its depth.
TEST(GnomeChess, WithoutAClockTheEngineThinksAndSdAloneSetsTheDepth) {
  const struct {
    const char* setting;
    int depth;  // the exact depth of the last line, or 0: deeper than 2
  } cases[] = {{"post", 0}, {"sd 5", 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    EngineProcess engine;
    StartAsGnomeChessDoes(engine, false);
    Send(engine, "post");
    Send(engine, c.setting);
    Send(engine, "go");
    const std::string move = WaitForLine(engine, {"move "}, MoveTimeoutMs);
    ASSERT_FALSE(move.empty());
    const std::string last = LastThinkingLineBefore(engine.all, "move ");
    ASSERT_FALSE(last.empty());
    const int depth = std::atoi(last.c_str());
    if (c.depth)
      EXPECT_EQ(depth, c.depth) << last;
    else
      EXPECT_GT(depth, 2) << last;
    EXPECT_EQ(DiscardEngine(engine), 0);
  }
}

}  // namespace
