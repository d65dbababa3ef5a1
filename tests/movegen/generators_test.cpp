// Order and scores of the generated lists. The search picks the highest score
// and, among equal scores, the earliest entry, so both the scores and the
// order of generation are part of the generators' contract.

#include "movegen_test_util.h"

using namespace movegentest;

namespace {

// One expected list entry: the squares by name, the move kind that Mv combines with them, and the
// exact score.
struct Entry {
  const char* from;
  const char* to;
  int kind;
  int score;
};

// Compares length, order and scores exactly. A wrong length ends this helper before the loop can
// index past the list, but the calling test goes on. Moves are compared by name so that a failure
// prints readable text.
void ExpectList(const std::vector<ScoredMove>& list, const std::vector<Entry>& expected) {
  ASSERT_EQ(list.size(), expected.size()) << Names(MovesOf(list));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Entry& e = expected[i];
    EXPECT_EQ(MoveName(list[i].move), MoveName(Mv(e.from, e.to, e.kind))) << "entry " << i;
    EXPECT_EQ(list[i].score, e.score) << "entry " << i << " " << MoveName(list[i].move);
  }
}

// Gives the exchange score for the position now on the board, so it must be called after
// SetUpPosition. Tests use it where the generator is expected to take its score from the exchange
// evaluation instead of a fixed formula.
int Exchange(int piece, const char* from, const char* to) {
  return StaticExchangeScore(piece, Sq(from), Sq(to), AllRooksQueens(), AllBishopsQueens());
}

// Twenty equal scores leave the order alone to decide which move the search tries first. Within
// each group the moves run from the h-file to the a-file, and the double pushes of all pawns come
// before the first single push.
TEST(AllMovesGenerator, StartingPositionKnightsThenDoubleThenSinglePushes) {
  SetUpPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  ExpectList(GenerateAllMoves(),
             {{"g1", "h3", Quiet, -30000}, {"g1", "f3", Quiet, -30000}, {"b1", "c3", Quiet, -30000},
              {"b1", "a3", Quiet, -30000}, {"h2", "h4", Quiet, -30000}, {"g2", "g4", Quiet, -30000},
              {"f2", "f4", Quiet, -30000}, {"e2", "e4", Quiet, -30000}, {"d2", "d4", Quiet, -30000},
              {"c2", "c4", Quiet, -30000}, {"b2", "b4", Quiet, -30000}, {"a2", "a4", Quiet, -30000},
              {"h2", "h3", Quiet, -30000}, {"g2", "g3", Quiet, -30000}, {"f2", "f3", Quiet, -30000},
              {"e2", "e3", Quiet, -30000}, {"d2", "d3", Quiet, -30000}, {"c2", "c3", Quiet, -30000},
              {"b2", "b3", Quiet, -30000}, {"a2", "a3", Quiet, -30000}});
}

// The entries checked are the edges of the blocks: 0 to 3 are knight moves, 4 to 11 double pushes
// and 12 to 19 single pushes, again from the h-file to the a-file.
TEST(AllMovesGenerator, BlackStartingPositionMirrorsWhite) {
  SetUpPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1");
  const std::vector<ScoredMove> list = GenerateAllMoves();
  ASSERT_EQ(list.size(), 20u);
  EXPECT_EQ(MoveName(list[0].move), MoveName(Mv("g8", "h6", Quiet)));
  EXPECT_EQ(MoveName(list[3].move), MoveName(Mv("b8", "a6", Quiet)));
  EXPECT_EQ(MoveName(list[4].move), MoveName(Mv("h7", "h5", Quiet)));
  EXPECT_EQ(MoveName(list[12].move), MoveName(Mv("h7", "h6", Quiet)));
  EXPECT_EQ(MoveName(list[19].move), MoveName(Mv("a7", "a6", Quiet)));
}

// A promotion scores the victim's value plus a fixed term for the new piece. Taking the a8 rook
// gives 500 - 9401 = -8901 for a queen but 500 - 30005 = -29505 for a knight; a push has no victim
// and keeps the bare term. Captures toward the a-file come before those toward the h-file.
TEST(AllMovesGenerator, CapturePromotionsComeFirstPushPromotionsWithThePushes) {
  SetUpPosition("r1n4k/1P6/8/8/8/8/8/4K3 w - - 0 1");
  const std::vector<ScoredMove> list = GenerateAllMoves();
  // The slices below reach up to entry 12, so a shorter list has to stop the test here.
  ASSERT_GE(list.size(), 12u);
  std::vector<ScoredMove> head(list.begin(), list.begin() + 8);
  ExpectList(head, {{"b7", "a8", CapturePromoQueen, 500 - 9401},
                    {"b7", "a8", CapturePromoKnight, 500 - 30005},
                    {"b7", "a8", CapturePromoRook, 500 - 30025},
                    {"b7", "a8", CapturePromoBishop, 500 - 30050},
                    {"b7", "c8", CapturePromoQueen, 310 - 9401},
                    {"b7", "c8", CapturePromoKnight, 310 - 30005},
                    {"b7", "c8", CapturePromoRook, 310 - 30025},
                    {"b7", "c8", CapturePromoBishop, 310 - 30050}});
  // No other piece than the king can move, so the push promotions follow at once.
  std::vector<ScoredMove> pushes(list.begin() + 8, list.begin() + 12);
  ExpectList(pushes, {{"b7", "b8", PromoQueen, -9401},
                      {"b7", "b8", PromoKnight, -30005},
                      {"b7", "b8", PromoRook, -30025},
                      {"b7", "b8", PromoBishop, -30050}});
}

// En passant scores a flat -9500, with no victim value added. That is far above a quiet move's
// -30000.
TEST(AllMovesGenerator, EnPassantLeadsEachCaptureDirection) {
  SetUpPosition("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
  std::vector<ScoredMove> list = GenerateAllMoves();
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list[0].move, Mv("e5", "d6", EnPassant));
  EXPECT_EQ(list[0].score, -9500);

  // With a pawn on each side, e5 takes toward the a-file and c5 toward the h-file. Nothing else
  // can be captured, so the two directions show as entries 0 and 1.
  SetUpPosition("4k3/8/8/2PpP3/8/8/8/4K3 w - d6 0 1");
  list = GenerateAllMoves();
  ASSERT_GE(list.size(), 2u);
  EXPECT_EQ(list[0].move, Mv("e5", "d6", EnPassant));
  EXPECT_EQ(list[1].move, Mv("c5", "d6", EnPassant));

  SetUpPosition("4k3/8/8/8/2pPp3/8/8/4K3 b - d3 0 1");
  list = GenerateAllMoves();
  ASSERT_GE(list.size(), 2u);
  EXPECT_EQ(list[0].move, Mv("e4", "d3", EnPassant));  // toward the a-file first
  EXPECT_EQ(list[1].move, Mv("c4", "d3", EnPassant));
}

// The e3 king covers d2, e2 and f2, which leaves f1 and d1. The generator itself leaves out
// squares next to the enemy king, while other attacked squares may be listed and are refused later
// by the check test.
TEST(AllMovesGenerator, KingNeverStepsNextToTheEnemyKing) {
  SetUpPosition("8/8/8/8/8/4k3/8/4K3 w - - 0 1");
  ExpectList(GenerateAllMoves(), {{"e1", "f1", Quiet, -30000}, {"e1", "d1", Quiet, -30000}});
}

// The b1 knight blocks long castling although the king never crosses b1, because the rook does.
// Castling scores above a plain quiet move: -29000 for short and -29500 for long against -30000.
TEST(AllMovesGenerator, CastlingNeedsRightAndEmptySquaresOnly) {
  SetUpPosition("4k3/8/8/8/8/8/8/RN2K2R w KQ - 0 1");
  std::vector<Move> moves = MovesOf(GenerateAllMoves());
  EXPECT_EQ(std::count(moves.begin(), moves.end(), MoveCastleWhiteShort), 1);
  EXPECT_EQ(std::count(moves.begin(), moves.end(), MoveCastleWhiteLong), 0);
  EXPECT_EQ(Find(GenerateAllMoves(), MoveCastleWhiteShort)->score, -29000);

  // In check the all-moves generator still offers both; the check test refuses them.
  SetUpPosition("4k3/4r3/8/8/8/8/8/R3K2R w KQ - 0 1");
  const std::vector<ScoredMove> list = GenerateAllMoves();
  ASSERT_GE(list.size(), 2u);
  // Castling moves are written last, short before long, so they are found by counting back from
  // the end of the list.
  EXPECT_EQ(list[list.size() - 2].move, MoveCastleWhiteShort);
  EXPECT_EQ(list[list.size() - 1].move, MoveCastleWhiteLong);
  EXPECT_EQ(list[list.size() - 1].score, -29500);
  EXPECT_FALSE(SurvivesCheckTest(MoveCastleWhiteShort));
  EXPECT_FALSE(SurvivesCheckTest(MoveCastleWhiteLong));

  SetUpPosition("r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1");
  const std::vector<ScoredMove> black = GenerateAllMoves();
  ASSERT_GE(black.size(), 2u);
  EXPECT_EQ(black[black.size() - 2].move, MoveCastleBlackShort);
  EXPECT_EQ(black[black.size() - 1].move, MoveCastleBlackLong);
}

// A direct score is victim minus attacker minus 9500: knight takes bishop is 315 - 310 - 9500 =
// -9495, and an even rook trade is exactly -9500. A victim worth much less than its attacker, such
// as a rook taken by a queen, goes through the exchange evaluation instead.
TEST(AllMovesGenerator, CaptureScoresDirectOrByExchange) {
  SetUpPosition("r3k2r/8/8/3p1b2/3n4/4N3/1B6/R3K2Q w - - 0 1");
  const std::vector<ScoredMove> list = GenerateAllMoves();
  struct Case {
    const char* from;
    const char* to;
    int score;
  };
  const Case cases[] = {
      {"e3", "d5", Exchange(WhiteKnight, "e3", "d5")},  // knight takes a pawn: exchange
      {"e3", "f5", 315 - 9810},                         // knight takes a bishop
      {"b2", "d4", 310 - 9815},                         // bishop takes a knight (310 >= 265)
      {"h1", "h8", Exchange(WhiteQueen, "h1", "h8")},   // queen takes a rook: exchange
      {"a1", "a8", 500 - 10000},                        // rook takes a rook: even trade, direct
  };
  for (const Case& c : cases) {
    const ScoredMove* entry = Find(list, Mv(c.from, c.to, Capture));
    ASSERT_NE(entry, nullptr) << c.from << c.to;
    EXPECT_EQ(entry->score, c.score) << c.from << c.to;
  }
}

// Records a piece each time it differs from the one before, so a kind whose moves were split into
// two runs would appear twice and fail. Castling is mapped to 100 to show as a group of its own,
// apart from the king's steps.
TEST(AllMovesGenerator, PieceOrderKnightsQueensRooksBishopsThenPawnsKingCastling) {
  SetUpPosition("4k3/8/8/8/8/5N2/P7/RB1QK2R w K - 0 1");
  std::vector<int> firstOfPiece;
  int last = -1;
  for (const ScoredMove& entry : GenerateAllMoves()) {
    const int piece = MoveKindOf(entry.move) >= CastleBlackShort ? 100 : Board[MoveFrom(entry.move)];
    if (piece != last) firstOfPiece.push_back(piece);
    last = piece;
  }
  EXPECT_EQ(firstOfPiece, (std::vector<int>{WhiteKnight, WhiteQueen, WhiteRook, WhiteBishop, WhitePawn, WhiteKing,
                                            100}));
}

TEST(CaptureGenerator, KeepsPawnCapturesAndDropsLosingPieceCaptures) {
  // Queen takes a pawn defended by a pawn: dropped. Knight takes a free pawn: kept.
  SetUpPosition("4k3/8/2p5/3p4/8/2N5/8/3QK3 w - - 0 1");
  std::vector<ScoredMove> list = GenerateCaptureMoves();
  EXPECT_EQ(Find(list, Mv("d1", "d5", Capture)), nullptr);
  // The same knight capture without a defender on c6 or a queen behind it. It is now the whole
  // list, since quiet moves are not written.
  SetUpPosition("4k3/8/8/3p4/8/2N5/8/4K3 w - - 0 1");
  list = GenerateCaptureMoves();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].move, Mv("c3", "d5", Capture));
  EXPECT_EQ(list[0].score, Exchange(WhiteKnight, "c3", "d5"));
  EXPECT_GT(list[0].score, -10000);
}

// In the first position the h8 rook covers b8 and would win the new queen, so the push is left
// out. In the second the rook stands on h2 and the push is kept, scored by the exchange evaluation
// and not by the fixed -9401 of the all-moves list. Pushes to lesser pieces are not offered at
// all.
TEST(CaptureGenerator, QueenPushPromotionOnlyWhenItDoesNotLose) {
  SetUpPosition("7r/1P5k/8/8/8/8/8/4K3 w - - 0 1");
  EXPECT_EQ(Find(GenerateCaptureMoves(), Mv("b7", "b8", PromoQueen)), nullptr);

  SetUpPosition("8/1P5k/8/8/8/8/7r/4K3 w - - 0 1");
  const std::vector<ScoredMove> list = GenerateCaptureMoves();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].move, Mv("b7", "b8", PromoQueen));
  EXPECT_EQ(list[0].score, Exchange(WhitePawn, "b7", "b8"));
}

// The knight promotion's 500 - 30005 = -29505 lies far below the queen's -8901, yet it stays in
// the list. The push to b8 is missing because the a8 rook would take the new queen.
TEST(CaptureGenerator, UnderPromotingCapturesAreWrittenDespiteTheirScores) {
  SetUpPosition("r6k/1P6/8/8/8/8/8/4K3 b - - 0 1");
  EXPECT_TRUE(GenerateCaptureMoves().empty());  // black has only quiet moves

  SetUpPosition("r6k/1P6/8/8/8/8/8/4K3 w - - 0 1");
  ExpectList(GenerateCaptureMoves(), {{"b7", "a8", CapturePromoQueen, 500 - 9401},
                                      {"b7", "a8", CapturePromoKnight, 500 - 30005},
                                      {"b7", "a8", CapturePromoRook, 500 - 30025},
                                      {"b7", "a8", CapturePromoBishop, 500 - 30050}});  // b8 push loses
}

// Here bishops and rooks come before queens, whereas the all-moves list starts its sliding pieces
// with the queen. The position has no white pawn, so the recorded order begins with the knight.
TEST(CaptureGenerator, PieceOrderPawnsKnightsBishopsRooksQueensKing) {
  SetUpPosition("4k3/8/5K2/2ppp3/1QNRB3/8/8/8 w - - 0 1");
  std::vector<int> firstOfPiece;
  int last = -1;
  for (const ScoredMove& entry : GenerateCaptureMoves()) {
    const int piece = Board[MoveFrom(entry.move)];
    if (piece != last) firstOfPiece.push_back(piece);
    last = piece;
  }
  EXPECT_EQ(firstOfPiece,
            (std::vector<int>{WhiteKnight, WhiteBishop, WhiteRook, WhiteQueen, WhiteKing}));
}

TEST(CaptureGenerator, StartingPositionHasNoCaptures) {
  SetUpPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  EXPECT_TRUE(GenerateCaptureMoves().empty());
}

// The evasion generators take their checkers and lines from this result, so it has to be computed
// afresh after each SetUpPosition.
CheckInfo Checks() {
  CheckInfo info{};
  FindCheckers(info);
  return info;
}

// A block scores -30000 less the value of the blocker: -30310 for the knight, -30315 for the
// bishop. Capturing the checker uses the direct formula, 500 - 315 - 9500 = -9315. The king is not
// offered e2, which stays on the rook's line, and each piece's capture is listed with its own
// moves, not ahead of all blocks.
TEST(EvasionGenerator, InterpositionsCapturesAndKingMovesInOrder) {
  SetUpPosition("4r2k/8/8/1B6/8/2N5/8/4K3 w - - 0 1");
  ExpectList(GenerateEvasionMoves(Checks()), {{"c3", "e2", Quiet, -30310},
                                              {"c3", "e4", Quiet, -30310},
                                              {"b5", "e8", Capture, 500 - 9815},
                                              {"b5", "e2", Quiet, -30315},
                                              {"e1", "f1", Quiet, -30000},
                                              {"e1", "d1", Quiet, -30000},
                                              {"e1", "f2", Quiet, -30000},
                                              {"e1", "d2", Quiet, -30000}});
}

// Cheaper blockers score higher, from -30310 for a knight down to -30950 for the queen, while a
// pawn block stays at -30000. The queen's capture of the bishop is scored directly, 315 - 950 -
// 9500 = -10135. The king may not step to g2, which lies on the checking diagonal.
TEST(EvasionGenerator, BlockScoresByBlockerAndPawnPushesIntoTheLine) {
  // The a8 bishop checks h1 along the long diagonal; every kind of piece can
  // step into the line, and the queen can also take the checker.
  SetUpPosition("b3Q3/8/k7/8/3P4/8/B3P3/2R1N2K w - - 0 1");
  ExpectList(GenerateEvasionMoves(Checks()), {{"e1", "g2", Quiet, -30310},
                                              {"e1", "f3", Quiet, -30310},
                                              {"a2", "d5", Quiet, -30315},
                                              {"c1", "c6", Quiet, -30500},
                                              {"e8", "a8", Capture, 315 - 10450},
                                              {"e8", "e4", Quiet, -30950},
                                              {"e8", "c6", Quiet, -30950},
                                              {"e2", "e4", Quiet, -30000},
                                              {"d4", "d5", Quiet, -30000},
                                              {"h1", "g1", Quiet, -30000},
                                              {"h1", "h2", Quiet, -30000}});
}

// A block that promotes keeps the promotion scores, so d7d8 to a queen has -9401 and not the
// -30000 of an ordinary pawn block. The capture of the checker comes first, and the king's list
// lacks g8, which is on the checking rank.
TEST(EvasionGenerator, PromotingCaptureAndBlockOfTheChecker) {
  // Rook a8 checks h8 along the rank; b7 takes it promoting, c7/d7/e7/f7 block by promoting.
  SetUpPosition("r6K/1P1P4/8/8/8/8/8/k7 w - - 0 1");
  const std::vector<ScoredMove> list = GenerateEvasionMoves(Checks());
  std::vector<Entry> expected = {{"b7", "a8", CapturePromoQueen, 500 - 9401},
                                 {"b7", "a8", CapturePromoKnight, 500 - 30005},
                                 {"b7", "a8", CapturePromoRook, 500 - 30025},
                                 {"b7", "a8", CapturePromoBishop, 500 - 30050},
                                 {"d7", "d8", PromoQueen, -9401},
                                 {"d7", "d8", PromoKnight, -30005},
                                 {"d7", "d8", PromoRook, -30025},
                                 {"d7", "d8", PromoBishop, -30050},
                                 {"b7", "b8", PromoQueen, -9401},
                                 {"b7", "b8", PromoKnight, -30005},
                                 {"b7", "b8", PromoRook, -30025},
                                 {"b7", "b8", PromoBishop, -30050},
                                 {"h8", "h7", Quiet, -30000},
                                 {"h8", "g7", Quiet, -30000}};
  ExpectList(list, expected);
}

// The b1 bishop could take the d3 knight, but the e8 rook would still give check. One move of
// another piece cannot answer two checkers, so just the king's moves are written.
TEST(EvasionGenerator, DoubleCheckGivesKingMovesOnly) {
  SetUpPosition("4r2k/8/8/8/8/3n4/8/1B2K3 w - - 0 1");
  const CheckInfo info = Checks();
  EXPECT_EQ(info.Checkers, Bits({"e8", "d3"}));
  for (const ScoredMove& entry : GenerateEvasionMoves(info)) EXPECT_EQ(MoveFrom(entry.move), Sq("e1"));
}

// With the checker on e2 there is nothing between it and the king, so the answers are captures and
// king moves. The e7 rook defends e2, which makes the king's capture score -32767; it is listed
// all the same. So are f2 and d2, though the e2 rook attacks both.
TEST(EvasionGenerator, AdjacentCheckerHasNoBlockSquares) {
  SetUpPosition("4k3/4r3/8/8/8/8/4r3/4K1N1 w - - 0 1");
  const int kingTakes = Exchange(WhiteKing, "e1", "e2");
  EXPECT_EQ(kingTakes, -32767);
  ExpectList(GenerateEvasionMoves(Checks()), {{"g1", "e2", Capture, 500 - 9810},
                                              {"e1", "e2", Capture, kingTakes},
                                              {"e1", "f1", Quiet, -30000},
                                              {"e1", "d1", Quiet, -30000},
                                              {"e1", "f2", Quiet, -30000},
                                              {"e1", "d2", Quiet, -30000}});
}

// The capture lands on f6 while the checker stands on f5, so a generator that looked only for
// moves onto the checker's square or into its line would miss this answer.
TEST(EvasionGenerator, EnPassantTakesTheCheckingPawn) {
  SetUpPosition("7k/8/8/4Pp2/6K1/8/8/8 w - f6 0 1");
  std::vector<ScoredMove> list = GenerateEvasionMoves(Checks());
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list[0].move, Mv("e5", "f6", EnPassant));
  EXPECT_EQ(list[0].score, -9500);

  // Both sides' pawns, lower file first; then the black mirror.
  SetUpPosition("7k/8/8/4PpP1/4K3/8/8/8 w - f6 0 1");
  list = GenerateEvasionMoves(Checks());
  // This differs from the all-moves list, where the capture toward the a-file leads: here e5,
  // taking toward the h-file, comes before g5.
  ASSERT_GE(list.size(), 2u);
  EXPECT_EQ(list[0].move, Mv("e5", "f6", EnPassant));
  EXPECT_EQ(list[1].move, Mv("g5", "f6", EnPassant));

  SetUpPosition("8/8/8/6k1/4pPp1/8/8/7K b - f3 0 1");
  list = GenerateEvasionMoves(Checks());
  ASSERT_GE(list.size(), 2u);
  EXPECT_EQ(list[0].move, Mv("e4", "f3", EnPassant));
  EXPECT_EQ(list[1].move, Mv("g4", "f3", EnPassant));
}

// The evasion generator does not look at pins. It offers the knight's capture at its usual direct
// score, 310 - 310 - 9500 = -9500, and leaves the refusal to the check test, so a caller must run
// that test on what it gets.
TEST(EvasionGenerator, PinnedDefenderIsOfferedAndThenRefused) {
  // The e3 knight may take the checking g2 knight but is pinned by the e8 rook.
  SetUpPosition("k3r3/8/8/8/8/4N3/6n1/4K3 w - - 0 1");
  const CheckInfo info = Checks();
  ASSERT_EQ(info.Checkers, Bits({"g2"}));
  const std::vector<ScoredMove> list = GenerateEvasionMoves(info);
  const ScoredMove* take = Find(list, Mv("e3", "g2", Capture));
  ASSERT_NE(take, nullptr);
  EXPECT_EQ(take->score, 310 - 9810);
  EXPECT_FALSE(SurvivesCheckTest(take->move));
}

// The index is twice the kind plus the side, with White as 1: all moves at 0 and 1, captures at 2
// and 3, evasions at 4 and 5. A change to this layout breaks callers that compute the index.
TEST(MoveGeneratorTable, IndexedByKindAndSide) {
  SetUpPosition("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -");
  static ScoredMove direct[256], viaTable[256];
  const CheckInfo none{};
  // Walks to the end of the first list only, so it proves equality just together with the count
  // check made before each call.
  const auto same = [](ScoredMove* a, ScoredMove* aEnd, ScoredMove* b) {
    for (; a != aEnd; ++a, ++b)
      if (a->move != b->move || a->score != b->score) return false;
    return true;
  };
  ScoredMove* end = GenerateWhiteMoves(direct);
  // A generator returns the position after its last entry, so subtracting the buffer's start gives
  // the number of moves. The empty CheckInfo is there because the table's entries share one
  // signature; the direct call takes no such argument.
  EXPECT_EQ(MoveGenerators[1](viaTable, none) - viaTable, end - direct);
  EXPECT_TRUE(same(direct, end, viaTable));
  end = GenerateWhiteCaptures(direct);
  EXPECT_EQ(MoveGenerators[3](viaTable, none) - viaTable, end - direct);
  EXPECT_TRUE(same(direct, end, viaTable));
  // The evasion generators are compared by address, without running them: this position is not set
  // up as a check, and their signature already matches the table's.
  EXPECT_EQ(MoveGenerators[4], &GenerateBlackEvasions);
  EXPECT_EQ(MoveGenerators[5], &GenerateWhiteEvasions);

  SetUpPosition("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq -");
  end = GenerateBlackMoves(direct);
  EXPECT_EQ(MoveGenerators[0](viaTable, none) - viaTable, end - direct);
  EXPECT_TRUE(same(direct, end, viaTable));
  end = GenerateBlackCaptures(direct);
  EXPECT_EQ(MoveGenerators[2](viaTable, none) - viaTable, end - direct);
  EXPECT_TRUE(same(direct, end, viaTable));
}

}  // namespace
