// Training records read back as the position, score and result they were
// packed from.
#include <gtest/gtest.h>

#include <string>

#include "board/fen.h"
#include "eval/inittables.h"
#include "gamefiles/trainingdata.h"

TEST(TrainingData, RecordsReadBackAsPacked) {
  InitTables();
  const struct {
    const char* fen;
    int score;  // the side to move's view
    int ply;
    TrainingResult result;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1", 25, 0, GameDrawn},
      {"r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P1B2/2P1PN2/PP1N1PPP/R2QKB1R b - - 3 9", -140, 17, WhiteWon},
      {"8/8/1p1r1k2/p1pPN1p1/P3KnP1/1P6/8/3R4 w - - 12 60", 3000, 118, BlackWon},
      {"4k3/8/8/8/8/8/8/4K3 b - - 99 201", -32767, 401, GameDrawn},
      // 32 pieces, the most a record holds, in unusual places.
      {"qqqqkqqq/pppppppp/8/8/8/8/PPPPPPPP/QQQQKQQQ w - - 0 1", 0, 40, WhiteWon},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(ReadFen(c.fen)) << c.fen;
    StartGameAtPosition();
    // The clock as the game had it, not as the set-up reads it.
    TrainingRecord record = PackPosition(c.score, c.ply);
    SetRecordResult(record, c.result);
    TrainingPosition back;
    ASSERT_TRUE(UnpackRecord(record, back)) << c.fen;
    const std::string fen = c.fen;
    EXPECT_EQ(std::string(back.fen).substr(0, fen.find(' ') + 2), fen.substr(0, fen.find(' ') + 2)) << back.fen;
    EXPECT_EQ(back.whiteScore, fen.find(" w ") != std::string::npos ? c.score : -c.score) << c.fen;
    EXPECT_EQ(back.result, c.result);
    EXPECT_EQ(back.gamePly, c.ply);
    EXPECT_TRUE(ReadFen(back.fen)) << back.fen;
  }
}

TEST(TrainingData, DamagedRecordsAreRefused) {
  TrainingRecord record{};
  TrainingPosition position;
  record.bytes[26] = 3;  // no such result
  EXPECT_FALSE(UnpackRecord(record, position));
  record.bytes[26] = GameDrawn;
  record.bytes[0] = 1;
  record.bytes[8] = 6;  // piece type 6
  EXPECT_FALSE(UnpackRecord(record, position));
  for (int i = 0; i < 8; ++i) record.bytes[i] = 0xFF;  // 64 pieces
  EXPECT_FALSE(UnpackRecord(record, position));
}
