// SetPosition (and the start-position values of the board), WriteFen,
// PrintBoard.
#include <cstdio>

#include "board_test_util.h"
#include "book/positionsetup.h"
#include "eval/evaluate.h"
#include "search/hashtable.h"
#include "search/searchstack.h"

using namespace boardtest;

namespace {

// Feeds position texts to SetPosition and checks the global state it leaves, then turns that state
// back into text with WriteFen and PrintBoard. The cases cover accepted and refused texts,
// castling and en-passant fields, EPD operations, and the clearing of search tables and game
// history. The fixture builds the tables before each test. The position is global and outlives a
// test, so each test starts with a setup of its own, and many use SameSnapshot or
// ConsistentWithBoard to compare the whole state.
class FenSetup : public ::testing::Test {
 protected:
  void SetUp() override { EnsureTables(); }
};

// The key of the pieces alone. Empty squares must be skipped, because row 0 of the Zobrist table
// holds the castling and en-passant keys. Equality with HashKey after a setup shows that neither
// rights nor an en-passant square were added.
std::uint64_t PiecesKey() {
  std::uint64_t key = 0;
  for (int sq = 0; sq < 64; ++sq)
    if (Board[sq]) key ^= Zobrist[Board[sq]][sq];
  return key;
}

}  // namespace

TEST_F(FenSetup, StartingPosition) {
  ASSERT_TRUE(SetPosition(StartFen, false));
  EXPECT_TRUE(PositionValid);
  EXPECT_EQ(WhitePawns, 0xFF00ULL);
  EXPECT_EQ(BlackPawns, 0x00FF000000000000ULL);
  EXPECT_EQ(WhitePieces, 0xFFFFULL);
  EXPECT_EQ(BlackPieces, 0xFFFF000000000000ULL);
  EXPECT_EQ(KingSquare[Black], 4);
  EXPECT_EQ(KingSquare[White], 60);
  EXPECT_EQ(BlackKingSquare, 4);
  EXPECT_EQ(WhiteKingSquare, 60);
  EXPECT_EQ(Castling, 0x1B);
  EXPECT_EQ(EpSquare, 0);
  // 31 for each side's pieces plus 16 for the sixteen pawns. PieceMaterial leaves the pawns out,
  // so it stays at 31.
  EXPECT_EQ(TotalMaterial, 78);
  EXPECT_EQ(PieceMaterial[0], 31);
  EXPECT_EQ(PieceMaterial[1], 31);
  EXPECT_EQ(PawnCount[0], 8);
  EXPECT_EQ(PawnCount[1], 8);
  EXPECT_EQ(SideToMove, White);
  EXPECT_EQ(HistoryTop, History);
  EXPECT_EQ(History[0].key, HashKey);
  EXPECT_EQ(History[0].halfmoveClock, 0);
  EXPECT_EQ(HashKey, PiecesKey());
  EXPECT_EQ(PieceBitboard[0], 0ULL);
  EXPECT_EQ(GameCastling, Castling);
  EXPECT_EQ(GameEpSquare, 0);
  EXPECT_EQ(0, std::memcmp(GameBoard, Board, 64));
  EXPECT_EQ(Fen(), StartFen);
  // The current rights are passed as the setup rights, so none counts as lost and no castling key
  // is expected.
  EXPECT_TRUE(ConsistentWithBoard(KeyContext{Castling, 0, false}));
}

TEST_F(FenSetup, PlacementWithoutSlashes) {
  ASSERT_TRUE(SetPosition(StartFen, false));
  const Snapshot slashes = TakeSnapshot();
  // Slashes are optional: the digits 8888 supply the 32 empty squares and the total still comes to
  // 64. The next text adds runs of blanks and a capital W. Both must give the same full snapshot,
  // not just the same board.
  ASSERT_TRUE(SetPosition("rnbqkbnrpppppppp8888PPPPPPPPRNBQKBNR w KQkq -", false));
  EXPECT_TRUE(SameSnapshot(slashes, TakeSnapshot()));
  ASSERT_TRUE(SetPosition("   rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR   W   KQkq   -", false));
  EXPECT_TRUE(SameSnapshot(slashes, TakeSnapshot()));
}

TEST_F(FenSetup, FullFenNumbersAndDashes) {
  ASSERT_TRUE(SetPosition("4k3/8/8/8/8/8/8/4K3 w - - 0 1", false));
  EXPECT_EQ(Castling, 0);
  EXPECT_EQ(EpSquare, 0);
  // The counters are not written back, so a six-field text comes out with four fields.
  EXPECT_EQ(Fen(), "4k3/8/8/8/8/8/8/4K3 w - -");
  // A halfmove clock in the text is ignored.
  ASSERT_TRUE(SetPosition("4k3/8/8/8/8/8/8/4K3 b - - 37 80", false));
  EXPECT_EQ(History[0].halfmoveClock, 0);
  EXPECT_EQ(SideToMove, Black);
}

TEST_F(FenSetup, EnPassantFieldAddsNoKey) {
  ASSERT_TRUE(SetPosition("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", false));
  EXPECT_EQ(EpSquare, 44);
  EXPECT_EQ(GameEpSquare, 44);
  // The square is stored but its key is left out at setup. This is the case that epFromMove =
  // false describes in KeyContext.
  EXPECT_EQ(HashKey, PiecesKey());
  std::uint32_t pawns = 0;
  for (int sq = 0; sq < 64; ++sq)
    if (IsPawn(Board[sq])) pawns ^= static_cast<std::uint32_t>(Zobrist[Board[sq]][sq]);
  EXPECT_EQ(PawnKey, pawns);
  EXPECT_EQ(Fen(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3");
  // After the next move the key holds that square's en-passant key once.
  const std::uint64_t before = HashKey;
  PlyRecord ply{};
  ASSERT_TRUE(Make(TextToMove("g8f6"), &ply));
  // The knight's move accounts for the last two terms. The key of square 44 is the one that setup
  // left out: it appears with the first move, although the move creates no en-passant square.
  // KeyContext::extra carries this term in longer checks.
  EXPECT_EQ(HashKey, before ^ Zobrist[0][44] ^ Zobrist[BlackKnight][Sq("g8")] ^ Zobrist[BlackKnight][Sq("f6")]);
}

TEST_F(FenSetup, UnsoundEnPassantFieldsBecomeZero) {
  // Out of range (the byte of "z9" is far beyond 63), the wrong rank for the
  // side to move, no pawn in front, or an occupied square: all read as "-".
  const char* texts[] = {
      "4k3/8/8/8/4P3/8/8/4K3 b - z9",  "4k3/8/8/8/4P3/8/8/4K3 b - e6",
      "4k3/8/8/8/4P3/8/8/4K3 w - e3",  "4k3/8/8/8/8/8/8/4K3 b - e3",
      "4k3/8/8/8/4P3/4n3/8/4K3 b - e3", "4k3/8/8/8/4P3/8/8/4K3 b - a0",
      "4k3/8/8/8/4P3/8/8/4K3 b - ~~",
  };
  for (const char* text : texts) {
    // An unusable en-passant field does not refuse the text; the setup succeeds with no square.
    // "a0" is a near miss, since 0 + 8 * 8 = 64 is one past the last square.
    ASSERT_TRUE(SetPosition(text, false)) << text;
    EXPECT_EQ(EpSquare, 0) << text;
    EXPECT_EQ(GameEpSquare, 0) << text;
  }
  // The counterparts that must be kept, one for each side: with the right side to move and the
  // pawn in front, e3 gives 44 and d6 gives 19.
  ASSERT_TRUE(SetPosition("4k3/8/8/8/4P3/8/8/4K3 b - e3", false));
  EXPECT_EQ(EpSquare, 44);
  ASSERT_TRUE(SetPosition("4k3/8/8/3pP3/8/8/8/4K3 w - d6", false));
  EXPECT_EQ(EpSquare, 19);
}

TEST_F(FenSetup, CastlingRightsNeedKingAndRookAtHome) {
  ASSERT_TRUE(SetPosition("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", false));
  EXPECT_EQ(Castling, 0x1B);
  // All four rights are claimed, but White's king stands on f1 and Black has no rook on h8, so
  // only Black's long side remains. Unsupported rights are dropped without refusing the text.
  ASSERT_TRUE(SetPosition("r3k3/8/8/8/8/8/8/R4K1R w KQkq -", false));
  EXPECT_EQ(Castling, CastleRightBlackLong);
  ASSERT_TRUE(SetPosition("4k2r/8/8/8/8/8/8/R3K3 w KQkq -", false));
  EXPECT_EQ(Castling, CastleRightWhiteLong | CastleRightBlackShort);
  // Letters in any order; a fifth letter after four is not read as castling.
  ASSERT_TRUE(SetPosition("r3k2r/8/8/8/8/8/8/R3K2R b qkQK -", false));
  EXPECT_EQ(Castling, 0x1B);
  EXPECT_EQ(Fen(), "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -");
  // Four letters end the field with nothing skipped; before that, the first
  // other character ends it and is skipped itself.
  ASSERT_TRUE(SetPosition("r3k2r/8/8/8/4P3/8/8/R3K2R b KQkqe3", false));
  EXPECT_EQ(Castling, 0x1B);
  EXPECT_EQ(EpSquare, 44);
  // The dash is the character that ends the castling field here and is used up by it, so e3 is
  // read as the en-passant field.
  ASSERT_TRUE(SetPosition("r3k2r/8/8/8/4P3/8/8/R3K2R b Kq-e3", false));
  EXPECT_EQ(Castling, CastleRightWhiteShort | CastleRightBlackLong);
  EXPECT_EQ(EpSquare, 44);
}

TEST_F(FenSetup, RefusedTexts) {
  const char* texts[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq -",  // 63 squares, refused at the blank
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",          // no side to move
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq -",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN",  // end of text inside the placement
      "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w - -",
      "rnbqkbnr/pppppppp/0/8/8/8/PPPPPPPP/RNBQKBNR w - -",
      "rnbqkbnr/ppppxppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - -",
      "",
      "   ",
      "8/8/8/8/8/8/8/8 w - -",       // no kings
      "4k3/8/8/8/8/8/8/8 w - -",     // no white king
      "4k3/8/8/8/8/8/8/3KK3 w - -",  // two white kings
      "4k2k/8/8/8/8/8/8/4K3 b - -",  // two black kings
      "4k3/8/8/8/8/8/8/4K2r b - -",  // White, who has just moved, stands in check
      "4k3/4Q3/8/8/8/8/8/4K3 w - -", // Black, who has just moved, stands in check
      "8/8/8/3kK3/8/8/8/8 w - -",    // kings side by side
  };
  for (const char* text : texts) {
    // Starting from a good position each time makes PositionValid go from true to false for every
    // text, so a flag left over from the previous text cannot pass the test.
    ASSERT_TRUE(SetPosition(StartFen, false));
    EXPECT_TRUE(PositionValid);
    EXPECT_FALSE(SetPosition(text, false)) << text;
    EXPECT_FALSE(PositionValid) << text;
    // Nothing is applied on the refused position.
    EXPECT_FALSE(ApplyGameMove(TextToMove("e2e4"))) << text;
    // The same move, e2 (52) to e4 (36), built by hand. The refusal must come from ApplyGameMove
    // itself and not depend on what TextToMove returns without a valid position.
    EXPECT_FALSE(ApplyGameMove(MakeMoveWord(52, 36, Quiet))) << text;
  }
  // A refusal does not last: the next good text makes the position valid again.
  ASSERT_TRUE(SetPosition(StartFen, false));
  EXPECT_TRUE(PositionValid);
}

TEST_F(FenSetup, PlacementStopsAtSixtyFourSquares) {
  // A last digit that runs past h1 ends the placement.
  ASSERT_TRUE(SetPosition("4k3/8/8/8/8/8/8/K9 w - -", false) == false);  // '9' is refused
  // The king on a1 is the 57th square, leaving 7, so the digit 8 runs one past h1. The surplus is
  // dropped, and WriteFen shows the 7 squares really filled.
  ASSERT_TRUE(SetPosition("4k3/8/8/8/8/8/8/K8 w - -", false));
  EXPECT_EQ(Fen(), "4k3/8/8/8/8/8/8/K7 w - -");
}

TEST_F(FenSetup, PawnsOnTheLastRanksAreAccepted) {
  // Each side has one pawn on rank 8 and one on rank 1. The setup counts them like any others, so
  // code that steps a pawn forward must allow for one with no row ahead.
  ASSERT_TRUE(SetPosition("P3k2p/8/8/8/8/8/8/p3K2P w - -", false));
  EXPECT_EQ(PawnCount[White], 2);
  EXPECT_EQ(PawnCount[Black], 2);
  EXPECT_TRUE(ConsistentWithBoard(KeyContext{}));
}

TEST_F(FenSetup, EpdOperation) {
  ASSERT_TRUE(SetPosition("3k4/8/8/8/8/8/8/Q3K3 w - - bm Qd1+; id test;", false));
  EXPECT_TRUE(EpdMoveCounts);
  EXPECT_STREQ(EpdMoveText, "Qd1+");
  // Only an operation directly after the four fields is read, so a bm behind an id does not count.
  // Coming after a setup that set the flag, this also shows that the flag is cleared.
  ASSERT_TRUE(SetPosition("4k3/8/8/8/8/8/8/4K3 w - - id bad; bm Qd1+;", false));
  EXPECT_FALSE(EpdMoveCounts);
  // An am operation is taken like bm, and the blank before the semicolon is not part of the move
  // text.
  ASSERT_TRUE(SetPosition("4k3/8/8/8/8/8/8/4K3 w - - am Kd2 ;", false));
  EXPECT_TRUE(EpdMoveCounts);
  EXPECT_STREQ(EpdMoveText, "Kd2");
  // Without the closing semicolon the move is not accepted, even though its text is complete.
  ASSERT_TRUE(SetPosition("4k3/8/8/8/8/8/8/4K3 w - - bm Kd2", false));  // runs to the end
  EXPECT_FALSE(EpdMoveCounts);
  ASSERT_TRUE(SetPosition("4k3/8/8/8/8/8/8/4K3 w - - bm ", false));
  EXPECT_FALSE(EpdMoveCounts);
  ASSERT_TRUE(SetPosition(StartFen, false));
  EXPECT_FALSE(EpdMoveCounts);
}

TEST_F(FenSetup, ClearsTheSearchMemory) {
  // Entries exist only after a first setup; the first clear of a run finds a zero table.
  ASSERT_TRUE(SetPosition(StartFen, false));
  // The values written here are arbitrary. Each must differ from its cleared value, otherwise the
  // checks after the second setup would pass without anything having been cleared.
  HashTable[5].slot[1].word1 = 77;
  HashGeneration = 9;
  HistoryScores[1][100] = 5;
  SearchStack[3].killer1 = 0x1234;
  SearchStack[7].killer2 = 0x4321;
  PawnCache[42] = 17;
  ASSERT_TRUE(SetPosition(StartFen, false));
  EXPECT_EQ(HashTable[5].slot[1].word1, 0u);
  // The generation restarts at 1, not at 0 like the tables around it.
  EXPECT_EQ(HashGeneration, 1);
  EXPECT_EQ(HistoryScores[1][100], 0u);
  EXPECT_EQ(SearchStack[3].killer1, 0);
  EXPECT_EQ(SearchStack[7].killer2, 0);
  EXPECT_EQ(PawnCache[42], 0u);
}

TEST_F(FenSetup, ResetsHistory) {
  ASSERT_TRUE(SetPosition(StartFen, false));
  PlyRecord ply{};
  // Both knights go out and back, so the pieces end where they began. Only the history shows that
  // four moves were played.
  for (const char* text : {"g1f3", "g8f6", "f3g1", "f6g8"}) ASSERT_TRUE(ApplyGameMove(TextToMove(text)));
  EXPECT_EQ(HistoryTop - History, 4);
  ASSERT_TRUE(SetPosition(StartFen, false));
  EXPECT_EQ(HistoryTop, History);
  for (int i = 1; i <= 4; ++i) {
    // Moving HistoryTop back is not enough: the entries above it must be zeroed as well, so that
    // no key of the old game remains there.
    EXPECT_EQ(History[i].key, 0u);
    EXPECT_EQ(History[i].halfmoveClock, 0);
  }
  (void)ply;
}

TEST_F(FenSetup, WriteFenRoundTrips) {
  const char* texts[] = {
      StartFen,
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -",
      "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6",
      "7k/8/8/8/8/8/8/K7 b - -",
  };
  for (const char* text : texts) {
    ASSERT_TRUE(SetPosition(text, false)) << text;
    // Exact equality holds only for texts already in WriteFen's form: four fields, rights backed
    // by king and rook at home, and a usable en-passant square.
    EXPECT_EQ(Fen(), text);
    const Snapshot first = TakeSnapshot();
    const std::string written = Fen();
    ASSERT_TRUE(SetPosition(written.c_str(), false));
    // Setting up the written text must restore the whole state, so a detail that WriteFen dropped
    // would show here even if the text looked right.
    EXPECT_TRUE(SameSnapshot(first, TakeSnapshot())) << text;
    EXPECT_TRUE(ConsistentWithBoard(KeyContext{Castling, 0, false})) << text;
  }
}

TEST_F(FenSetup, PrintBoard) {
  ASSERT_TRUE(SetPosition(StartFen, false));
  // Output still in the stdio buffer would otherwise be flushed during the capture and end up in
  // front of the board text.
  std::fflush(stdout);
  ::testing::internal::CaptureStdout();
  PrintBoard(Board);
  const std::string out = ::testing::internal::GetCapturedStdout();
  // The comparison is exact: each rank starts with a newline and ends with a blank, and an empty
  // line separates the board from the file letters.
  EXPECT_EQ(out,
            "\n8 r n b q k b n r "
            "\n7 p p p p p p p p "
            "\n6 . . . . . . . . "
            "\n5 . . . . . . . . "
            "\n4 . . . . . . . . "
            "\n3 . . . . . . . . "
            "\n2 P P P P P P P P "
            "\n1 R N B Q K B N R "
            "\n\n  A B C D E F G H\n");
}
