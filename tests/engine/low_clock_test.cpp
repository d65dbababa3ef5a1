// Clocks nearly run out, as the last moves of a blitz game have them: whatever
// the control, the engine moves before its flag falls, with the interface's
// own clock as the judge. The opponent answers at once with random legal
// moves, so every second on the clock is the engine's.
#include <gtest/gtest.h>

#include "harness/match_referee.h"

TEST(LowClock, TheEngineNeverOverstepsItsClock) {
  const referee::Control controls[] = {
      {"level 0 0:01 1", 1000, 1000, 60},   // one second and one per move
      {"level 0 0:01 0", 1000, 0, 60},      // sudden death on one second
      {"level 40 0:03 0", 3000, 0, 60},     // 40 moves in three seconds
      {"level 0 0:01 0.2", 1000, 200, 60},  // a fifth of a second per move
  };
  for (const referee::Control& control : controls) {
    for (bool engineWhite : {true, false}) {
      EngineProcess engine;
      ASSERT_TRUE(StartEngineProcess(engine));
      ASSERT_TRUE(Handshake(engine));
      referee::Side engineSide{&engine}, randomSide{nullptr};
      referee::Match match(engineWhite ? engineSide : randomSide, engineWhite ? randomSide : engineSide,
                           control, 7);
      const referee::Outcome outcome = match.Play();
      EXPECT_EQ(outcome.failure, "") << control.level << (engineWhite ? " as White" : " as Black");
      EXPECT_EQ(DiscardEngine(engine), 0);
    }
  }
}

// A clock of zero or below, as an interface sends once the flag has fallen or
// just before: the engine still answers with a legal move, at once.
TEST(LowClock, AClockOfZeroOrBelowStillGetsAMove) {
  for (const char* clock : {"time 0", "time -300"}) {
    EngineProcess engine;
    ASSERT_TRUE(StartEngineProcess(engine));
    ASSERT_TRUE(Handshake(engine));
    for (const char* word : {"new", "level 0 0:01 0", clock, "otim 100", "e2e4"}) Send(engine, word);
    const std::string move = WaitForLine(engine, {"move "}, 30000);
    reference::Position position;
    reference::FromFen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", position);
    ASSERT_FALSE(move.empty()) << clock;
    EXPECT_TRUE(reference::IsLegal(position, move.substr(5))) << move;
    EXPECT_EQ(DiscardEngine(engine), 0);
  }
}
