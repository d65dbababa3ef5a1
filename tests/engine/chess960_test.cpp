// Chess960 through the real program: UCI's UCI_Chess960 with castling as the
// king taking its own rook, xboard's variant fischerandom with O-O and O-O-O,
// both ways, and the book kept out of the variant.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "harness/engine_process.h"
#include "harness/uci_session.h"

namespace {

const int AnswerMs = 30000;

// Positions where one castling mates at once, and nothing else does.
struct MatingCastling {
  const char* fen;
  const char* uci;     // the king taking its rook
  const char* xboard;  // the protocol's letters
};
const MatingCastling MatingCastlings[] = {
    // The king stays on g1; the rook comes from h1 to f1.
    {"4rkr1/4p1p1/8/8/8/8/8/6KR w H - 0 1", "g1h1", "O-O"},
    // The king goes from b1 to c1, the rook from a1 to d1.
    {"2rkr3/2p1p3/8/8/8/8/8/RK6 w A - 0 1", "b1a1", "O-O-O"},
    // Black: the king stays on g8, the rook comes to f8.
    {"6kr/8/8/8/8/8/4P1P1/4RKR1 b h - 0 1", "g8h8", "O-O"},
};

bool OpenChess960(EngineProcess& engine, std::vector<std::string>* options = nullptr) {
  if (!uci::Open(engine, options)) return false;
  Send(engine, "setoption name UCI_Chess960 value true");
  return uci::Ready(engine);
}

TEST(Chess960Uci, TheOptionIsOfferedOff) {
  EngineProcess engine;
  std::vector<std::string> identity;
  ASSERT_TRUE(uci::Open(engine, &identity));
  EXPECT_NE(std::find(identity.begin(), identity.end(), "option name UCI_Chess960 type check default false"),
            identity.end());
}

TEST(Chess960Uci, CastlesAsTheKingTakingItsRook) {
  EngineProcess engine;
  ASSERT_TRUE(OpenChess960(engine));
  for (const MatingCastling& c : MatingCastlings) {
    Send(engine, std::string("position fen ") + c.fen);
    Send(engine, "go depth 4");
    EXPECT_EQ(uci::BestMoveOf(uci::AwaitBestMove(engine, AnswerMs)), c.uci) << c.fen;
    // The interface plays it: the side left to move is mated.
    Send(engine, std::string("position fen ") + c.fen + " moves " + c.uci);
    Send(engine, "go depth 3");
    EXPECT_EQ(uci::BestMoveOf(uci::AwaitBestMove(engine, AnswerMs)), "0000") << c.fen;
  }
}

// A game from a start position where both sides castle on both wings, as an
// interface sends it: each move is taken, and the engine answers from the
// position they reach.
TEST(Chess960Uci, ReadsAGameWithCastlingsOnBothWings) {
  EngineProcess engine;
  ASSERT_TRUE(OpenChess960(engine));
  const std::string start = "r5kr/pppppppp/8/8/8/8/PPPPPPPP/R5KR w HAha - 0 1";
  // White castles short with its king staying on g1, Black long from g8 to c8.
  const std::string moves = " g1h1 g8a8 f2f4 d7d5 f1f3 d8d6";
  Send(engine, "position fen " + start + " moves" + moves);
  // Had either castling not been made, the rook moves after it were no moves.
  std::vector<std::string> said;
  ASSERT_TRUE(uci::Ready(engine, &said));
  for (const std::string& line : said) EXPECT_EQ(line.find("illegal"), std::string::npos) << line;
  Send(engine, "go depth 3");
  const std::string best = uci::BestMoveOf(uci::AwaitBestMove(engine, AnswerMs));
  EXPECT_FALSE(best.empty());
  EXPECT_NE(best, "0000");
  // Castling once more is refused: both kings have moved.
  Send(engine, "position fen " + start + " moves" + moves + " a2a3 c8a8");
  said.clear();
  ASSERT_TRUE(uci::Ready(engine, &said));
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0], "info string illegal move: c8a8; the position before it is kept");
}

// The book is for standard chess: with Chess960 on, even the standard start
// position is searched.
TEST(Chess960Uci, TheBookStaysOut) {
  const std::string dir = MakeTempDir();
  std::filesystem::copy_file(VELKOR_BOOK, dir + "/Velkor.book");
  for (const bool chess960 : {false, true}) {
    EngineProcess engine;
    ASSERT_TRUE(StartEngineProcess(engine, dir));
    Send(engine, "uci");
    ASSERT_FALSE(WaitForLine(engine, {"uciok"}, AnswerMs).empty());
    if (chess960) Send(engine, "setoption name UCI_Chess960 value true");
    ASSERT_TRUE(uci::Ready(engine));
    Send(engine, "position startpos");
    Send(engine, "go depth 2");
    std::vector<std::string> infos;
    EXPECT_FALSE(uci::BestMoveOf(uci::AwaitBestMove(engine, AnswerMs, &infos)).empty());
    EXPECT_EQ(!infos.empty(), chess960) << (chess960 ? "searched in Chess960" : "the book's move in chess");
  }
}

void StartChess960Game(EngineProcess& engine, const std::string& fen) {
  Send(engine, "new");
  Send(engine, "variant fischerandom");
  Send(engine, "force");
  Send(engine, "setboard " + fen);
}

TEST(Chess960Xboard, OffersTheVariantAndCastlesWithLetters) {
  EngineProcess engine;
  ASSERT_TRUE(StartEngineProcess(engine));
  std::vector<std::string> features;
  ASSERT_TRUE(Handshake(engine, &features));
  EXPECT_NE(std::find(features.begin(), features.end(), "feature variants=\"normal,fischerandom\""), features.end());
  for (const MatingCastling& c : MatingCastlings) {
    StartChess960Game(engine, c.fen);
    Send(engine, "sd 4");
    Send(engine, "go");
    EXPECT_EQ(WaitForLine(engine, {"move "}, AnswerMs), std::string("move ") + c.xboard) << c.fen;
    EXPECT_NE(WaitForLine(engine, {"1-0", "0-1"}, AnswerMs).find("{Velkor mates 1}"), std::string::npos) << c.fen;
    // The interface's castling: the engine, left to move, is mated.
    StartChess960Game(engine, c.fen);
    Send(engine, c.xboard);
    Send(engine, "go");
    EXPECT_NE(WaitForLine(engine, {"1-0", "0-1", "move ", "Illegal"}, AnswerMs).find("{Velkor mated 0}"),
              std::string::npos)
        << c.fen;
  }
  // "new" is standard chess again, where castling is the king's step.
  Send(engine, "new");
  Send(engine, "force");
  for (const char* move : {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6"}) Send(engine, move);
  Send(engine, "e1g1");
  Send(engine, "go");
  EXPECT_EQ(WaitForLine(engine, {"move ", "Illegal"}, AnswerMs).rfind("move ", 0), 0u);
}

TEST(Chess960Xboard, RefusesAnotherVariant) {
  EngineProcess engine;
  ASSERT_TRUE(StartEngineProcess(engine));
  ASSERT_TRUE(Handshake(engine));
  Send(engine, "new");
  Send(engine, "variant crazyhouse");
  EXPECT_EQ(WaitForLine(engine, {"Error"}, AnswerMs), "Error (variant not supported): crazyhouse");
}

}  // namespace
