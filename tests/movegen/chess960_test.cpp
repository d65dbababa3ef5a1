// Chess960: perft against Stockfish's counts, every castling made and
// unmade exactly, the same key by two roads, and the castling field and the
// castling move texts both ways.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/board_test_util.h"
#include "board/castling.h"
#include "harness/run_velkor.h"
#include "movegen/perft.h"
#include "movegen/san.h"
#include "movegen_test_util.h"

namespace {

// The tests set the notation, and every test leaves standard chess behind.
class Chess960 : public ::testing::Test {
 protected:
  void SetUp() override { GameNotation = CastlingNotation::KingTakesRook; }
  void TearDown() override { GameNotation = CastlingNotation::Standard; }
};

struct PerftLine {
  std::string fen;
  std::vector<std::uint64_t> counts;  // depth 1 first
  std::string origin;
};

std::vector<PerftLine> ReadPerftTable() {
  std::ifstream file(VELKOR_SOURCE_DIR "/data/chess960_perft.txt");
  std::vector<PerftLine> lines;
  std::string text;
  while (std::getline(file, text)) {
    if (text.empty() || text[0] == '#') continue;
    PerftLine line;
    const std::size_t semicolon = text.find(';'), hash = text.find('#');
    line.fen = text.substr(0, semicolon);
    line.origin = text.substr(hash + 1);
    std::istringstream counts(text.substr(semicolon + 1, hash - semicolon - 1));
    for (std::uint64_t count; counts >> count;) line.counts.push_back(count);
    lines.push_back(line);
  }
  return lines;
}

// The castlings the engine generates in the position, legal or not.
std::vector<Move> Castlings960() {
  std::vector<Move> castlings;
  for (Move move : movegentest::MovesOf(movegentest::GenerateAllMoves()))
    if (MoveKindOf(move) >= CastleBlackShort) castlings.push_back(move);
  return castlings;
}

TEST_F(Chess960, PerftMatchesStockfish) {
  const std::vector<PerftLine> table = ReadPerftTable();
  ASSERT_GE(table.size(), 40u);
  for (const PerftLine& line : table) {
    movegentest::SetUpPosition(line.fen);
    const std::uint64_t key = HashKey;
    // Depth 5 where the position was set up for its castlings, 4 elsewhere.
    const bool byHand = line.origin.find("start position") == std::string::npos;
    const int depth = byHand ? 5 : 4;
    EXPECT_EQ(Perft(depth), line.counts[depth - 1]) << line.fen << " depth " << depth;
    EXPECT_EQ(HashKey, key) << line.fen;
  }
}

struct CastlingCounts {
  int castlings = 0, kingStays = 0, rookStays = 0, squaresSwapped = 0;
};

// Every castling of the position, made and unmade: the position comes back
// bit for bit, and the made one agrees with a count from scratch of its
// pieces and keys.
void CheckCastlingsHere(const boardtest::KeyContext& setup, CastlingCounts& counts, const std::string& where) {
  PlyRecord ply{};
  const boardtest::Snapshot before = boardtest::TakeSnapshot();
  for (Move move : Castlings960()) {
    const int index = MoveKindOf(move) - CastleBlackShort;
    const int rook = Castlings.rookFrom[index];
    counts.kingStays += MoveFrom(move) == MoveTo(move);
    counts.rookStays += rook == CastleRookTarget[index];
    counts.squaresSwapped += rook == MoveTo(move) && MoveFrom(move) == CastleRookTarget[index];
    ++counts.castlings;
    ASSERT_TRUE(boardtest::Make(move, &ply));
    EXPECT_EQ(Board[MoveTo(move)], static_cast<Piece>(BlackKing - (index & 1))) << where;
    EXPECT_EQ(Board[CastleRookTarget[index]], static_cast<Piece>(BlackRook - (index & 1))) << where;
    EXPECT_EQ(Castling & (index & 1 ? 0x03 : 0x18), 0) << where;
    boardtest::KeyContext context = setup;
    context.castledWings = CastleRightOfKind[index];
    context.epFromMove = true;
    EXPECT_TRUE(boardtest::ConsistentWithBoard(context)) << where << " " << movegentest::MoveName(move);
    UnmakeMove(move, &ply);
    EXPECT_TRUE(boardtest::SameSnapshot(before, boardtest::TakeSnapshot())) << where;
  }
}

// The positions of the table and those one move on, where a piece has left
// the way or a right has gone.
TEST_F(Chess960, EveryCastlingIsUndoneExactly) {
  CastlingCounts counts;
  for (const PerftLine& line : ReadPerftTable()) {
    movegentest::SetUpPosition(line.fen);
    const boardtest::KeyContext setup{Castling, 0, false, boardtest::SetupEpTerm(EpSquare)};
    CheckCastlingsHere(setup, counts, line.fen);
    PlyRecord ply{};
    for (Move move : movegentest::MovesOf(movegentest::GenerateAllMoves())) {
      if (MoveKindOf(move) >= CastleBlackShort) continue;
      ASSERT_TRUE(boardtest::Make(move, &ply));
      if (!KingLeftInCheck(move, SideToMove ^ 1)) {
        // The rights this move cost are keyed as the setup's rights lost.
        CheckCastlingsHere(setup, counts, line.fen + " after " + movegentest::MoveName(move));
      }
      UnmakeMove(move, &ply);
    }
  }
  EXPECT_GT(counts.castlings, 200);
  EXPECT_GT(counts.kingStays, 0);
  EXPECT_GT(counts.rookStays, 0);
  EXPECT_GT(counts.squaresSwapped, 0);
}

// The king in check along its back rank may not castle, even where the rook
// would land between it and the checking rook; and a rook that leaves opens
// the line of a queen behind it. Either castling is sound to make, and no
// legal move.
TEST_F(Chess960, CastlingThatTheBackRankForbids) {
  const char* const fens[] = {"4k3/8/8/8/8/8/8/RK5r w A - 0 1", "4k3/8/8/8/8/8/8/qRK5 w B - 0 1"};
  for (const char* fen : fens) {
    movegentest::SetUpPosition(fen);
    StartGameAtPosition();
    const Move castling = Castlings.move[CastleIndex(White, false)];
    ASSERT_TRUE(GameMoveIsSound(castling)) << fen;
    PlyRecord ply{};
    const bool generated = !Castlings960().empty();
    ASSERT_TRUE(boardtest::Make(castling, &ply));
    EXPECT_FALSE(generated && !KingLeftInCheck(castling, SideToMove ^ 1)) << fen;
    UnmakeMove(castling, &ply);
  }
}

// The same position by two move orders has one key; castling early or late
// makes no difference.
TEST_F(Chess960, OnePositionByTwoRoadsHasOneKey) {
  const char* const start = "r4kr1/pppppppp/8/8/8/8/PPPPPPPP/R4KR1 w GAga - 0 1";
  const std::vector<std::vector<const char*>> roads = {{"f1g1", "b7b6", "b2b3", "f8g8"},
                                                        {"b2b3", "f8g8", "f1g1", "b7b6"}};
  std::vector<std::uint64_t> keys;
  for (const auto& road : roads) {
    movegentest::SetUpPosition(start);
    StartGameAtPosition();
    for (const char* text : road) {
      const Move move = TextToMove(text);
      ASSERT_NE(move, 0) << text;
      ASSERT_TRUE(ApplyGameMove(move)) << text;
    }
    keys.push_back(HashKey);
    EXPECT_EQ(Board[boardtest::Sq("g1")], WhiteKing);
    EXPECT_EQ(Board[boardtest::Sq("f1")], WhiteRook);
  }
  EXPECT_EQ(keys[0], keys[1]);
}

TEST_F(Chess960, CastlingFieldReadAndWritten) {
  struct Case {
    CastlingNotation notation;
    const char* fen;
    const char* written;  // the castling field WriteFen gives back
  };
  const Case cases[] = {
      // Shredder-FEN and X-FEN of one start position.
      {CastlingNotation::KingTakesRook, "bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w HFhf - 0 1", "KQkq"},
      {CastlingNotation::KingTakesRook, "bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w KQkq - 0 1", "KQkq"},
      // An inner rook keeps its file; the outer one of the same wing has no right.
      {CastlingNotation::KingTakesRook, "4k3/8/8/8/8/8/8/R1R1K3 w C - 0 1", "C"},
      {CastlingNotation::KingTakesRook, "4k3/8/8/8/8/8/8/R1R1K3 w Q - 0 1", "Q"},
      // Double Chess960.
      {CastlingNotation::KingTakesRook, "bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/RKRNNQBB w CAhf - 0 1", "KQkq"},
      // A letter with no rook of that colour on the file is no right.
      {CastlingNotation::KingTakesRook, "4k2r/8/8/8/8/8/8/4K3 w Hh - 0 1", "k"},
      // Standard chess reads the rooks' files as well; KQkq keep their meaning.
      {CastlingNotation::Standard, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1", "KQkq"},
      {CastlingNotation::Standard, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "KQkq"},
      {CastlingNotation::Standard, "1r2k2r/8/8/8/8/8/8/R4K1R w KQkq - 0 1", "k"},
  };
  for (const Case& c : cases) {
    GameNotation = c.notation;
    movegentest::SetUpPosition(c.fen);
    std::istringstream fields(boardtest::Fen());
    std::string placement, side, castling;
    fields >> placement >> side >> castling;
    EXPECT_EQ(castling, c.written) << c.fen;
  }
}

TEST_F(Chess960, CastlingTextsInEachNotation) {
  struct Case {
    CastlingNotation notation;
    const char* text;
    const char* written;
  };
  const char* const fen = "r5kr/pppppppp/8/8/8/8/PPPPPPPP/R5KR w HAha - 0 1";
  const Case cases[] = {
      {CastlingNotation::KingTakesRook, "g1h1", "g1h1"},
      {CastlingNotation::KingTakesRook, "g1a1", "g1a1"},
      {CastlingNotation::CastleLetters, "O-O", "O-O"},
      {CastlingNotation::CastleLetters, "O-O-O", "O-O-O"},
      {CastlingNotation::CastleLetters, "0-0-0", "O-O-O"},
      {CastlingNotation::CastleLetters, "O-O+", "O-O"},
      {CastlingNotation::KingTakesRook, "O-O", "g1h1"},
  };
  for (const Case& c : cases) {
    GameNotation = c.notation;
    movegentest::SetUpPosition(fen);
    StartGameAtPosition();
    const Move move = TextToMove(c.text);
    ASSERT_GE(MoveKindOf(move), CastleBlackShort) << c.text;
    char written[8];
    MoveToText(written, move);
    EXPECT_STREQ(written, c.written);
    EXPECT_TRUE(GameMoveIsSound(move)) << c.text;
  }
  // SAN reads O-O and O-O-O by the layout, and the king taking its rook.
  movegentest::SetUpPosition(fen);
  EXPECT_EQ(ParseSan("O-O"), TextToMove("g1h1"));
  EXPECT_EQ(ParseSan("O-O-O+"), TextToMove("g1a1"));
  EXPECT_EQ(ParseSan("g1a1"), TextToMove("g1a1"));
  // O-O-O is the castling of the side the game has to move.
  movegentest::SetUpPosition("r5kr/pppppppp/8/8/8/8/PPPPPPPP/R5KR b HAha - 0 1");
  StartGameAtPosition();
  char written[8];
  MoveToText(written, TextToMove("O-O-O"));
  EXPECT_STREQ(written, "g8a8");
}

TEST(Chess960Perft, TheCommandDividesCastlingsAsTheKingTakingItsRook) {
  const ProgramRun run = RunVelkor("perft 1 'r5kr/pppppppp/8/8/8/8/PPPPPPPP/R5KR w HAha - 0 1'");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("g1h1: 1\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("g1a1: 1\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Nodes: 24\n"), std::string::npos) << run.output;
}

}  // namespace
