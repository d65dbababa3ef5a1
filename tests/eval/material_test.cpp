// Positions set up with far more than the normal material: the game stage
// stays on the last material stage even when the byte counter has wrapped,
// and the king-attack sum is capped at the end of its scale.
#include <gtest/gtest.h>

#include <string>

#include "board/position.h"
#include "eval/evaluate.h"
#include "eval_test_util.h"

using evaltest::LoadFen;

namespace {

TEST(MaterialStage, FollowsTotalMaterialInNormalPositions) {
  LoadFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  EXPECT_EQ(MaterialStage(), 78);
  LoadFen("4k3/8/8/8/8/8/8/4K3 w - -");
  EXPECT_EQ(MaterialStage(), 0);
  // Four queens a side: 72 + 10 + 12 + 12 + 16 = 122, still below the cap.
  LoadFen("qqqqk3/rrbbnn2/8/8/8/8/pppppppp/QQQQK3 w - -");
  EXPECT_EQ(MaterialStage(), TotalMaterial);
}

TEST(MaterialStage, IsCappedAtTheLastStage) {
  // 22 queens: 198, above the last stage but still within the byte.
  LoadFen("QQQQQQQQ/QQQQQQQQ/QQQQQQ2/8/8/8/8/k6K b - -");
  ASSERT_EQ(TotalMaterial, 198);
  EXPECT_EQ(MaterialStage(), 191);
  // 30 queens: 270 wraps the byte to 14, which must not pass for an ending.
  LoadFen("QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQ2/8/8/8/k6K b - -");
  ASSERT_EQ(TotalMaterial, 14);
  EXPECT_EQ(MaterialStage(), 191);
}

TEST(Evaluate, CrowdedBoardsStayInBounds) {
  // Fifteen queens around the black king on d5: eight next to it (9 each)
  // and seven at distance 2 (8 each) make White's tropism 128, past the end
  // of the scale, which then gives its last value, 200. The bare king's
  // exposure is 15 (weight 4); no other term applies.
  // Black, in check, is to move and sees the score from its side.
  LoadFen("8/1QQQQQ2/1QQQQQ2/2QkQ3/2QQQ3/8/8/7K b - -");
  int expected = KingPst1[evaltest::Sq("h1")] - KingPst1[evaltest::Sq("d5")] + 4 * 200;
  for (const char* sq : {"b7", "c7", "d7", "e7", "f7", "b6", "c6", "d6", "e6", "f6", "c5", "e5", "c4", "d4", "e4"})
    expected += QueenPst1[evaltest::Sq(sq)] + 950;
  EXPECT_EQ(Evaluate(), -expected);
  // Queens for both sides behind locked pawns, with the counters wrapped: the
  // position is its own colour-swapped twin turned through 180 degrees, so it
  // is level.
  LoadFen("kqqqqqqq/qqqqqqqq/qqqqqqqq/pppppppp/PPPPPPPP/QQQQQQQQ/QQQQQQQQ/QQQQQQQK w - -");
  EXPECT_EQ(MaterialStage(), 191);
  EXPECT_EQ(Evaluate(), 0);
}

}  // namespace
