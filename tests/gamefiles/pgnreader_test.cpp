// The PGN reader: what each kind of game gives back, every message it
// throws, the movetext it skips, its log echo, and the board being back at
// the starting position after every game, read or refused.
#include <sstream>

#include "board/log.h"
#include "gamefiles/gamefiles_test_util.h"
#include "gamefiles/pgnreader.h"
#include "gamefiles/replay.h"

namespace {

using namespace gamefilestest;

// Board, side to move, castling rights and en passant square only, without move counters, to match
// the text that Fen() returns.
const std::string StartFenText = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// What one read gave back: the returned result bits, the header left in the record, and the
// message if one was thrown. An empty message means that nothing was thrown.
struct Outcome {
  std::uint16_t bits = 0;
  std::uint16_t header = 0;
  std::string thrown;
};

// Shared by the tests and overwritten by each read, so its moves have to be checked before the
// next ReadOne.
GameRecord Record;

// Turns a thrown message into data, so a table can list refused and accepted games alike. After a
// throw, bits and header keep their zeros; zero bits alone may also mean an unfinished or dropped
// game, so thrown has to be checked as well.
Outcome ReadOne(std::istream& input) {
  Outcome outcome;
  try {
    outcome.bits = ReadPgnGame(Record, input);
    outcome.header = Record.header;
  } catch (const char* message) {
    outcome.thrown = message;
  }
  return outcome;
}

// Checks the text of the position and also that the move history is empty and the ply pointer is
// back at its base. The next read starts from this state without a new set-up, so anything left
// over would carry into the next game.
void ExpectBoardAtStart(const std::string& context) {
  EXPECT_EQ(Fen(), StartFenText) << context;
  EXPECT_EQ(HistoryTop, History) << context;
  EXPECT_EQ(CurrentPly, SearchStack) << context;
}

std::string Tags(const char* result) { return std::string("[Event \"t\"]\n[Result \"") + result + "\"]\n\n"; }

struct ReaderCase {
  const char* name;
  std::string pgn;
  std::uint16_t bits;
  std::uint16_t header;
  const char* thrown;
};

// The result sits in the top two bits (0x8000 white win, 0x4000 black win, 0xC000 draw) and the
// ply count below, so 0x8010 is a white win of 16 plies. The board is set up once for all cases,
// and each case depends on the one before it having restored the board.
TEST(PgnReader, GamesAndMessages) {
  SetUpStart();
  const ReaderCase cases[] = {
      {"plain win", Tags("1-0") + "1. e4 e5 2. Nf3 Nc6 1-0\n", 0x8000, 0x8004, ""},
      {"black win", Tags("0-1") + "1. f3 e5 2. g4 Qh4# 0-1\n", 0x4000, 0x4004, ""},
      {"draw", Tags("1/2-1/2") + "1. d4 d5 1/2-1/2\n", 0xC000, 0xC002, ""},
      {"nested comments and variations, NAGs",
       Tags("1/2-1/2") + "1. e4 {a {nested} comment} e5 (1... c5 (1... c6 2. d4) 2. Nf3) 2. Nf3 $1 Nc6 $14\n"
                         "3. Bb5!? a6 1/2-1/2\n",
       0xC000, 0xC006, ""},
      {"castling and promotion",
       Tags("1-0") + "1. e4 d5 2. exd5 c6 3. dxc6 Nf6 4. cxb7 Nbd7 5. bxa8=Q Qc7 6. Nf3 e5 7. Bc4 Bd6 8. O-O O-O 1-0\n",
       0x8000, 0x8010, ""},
      {"unfinished", Tags("*") + "1. e4 e5 *\n", 0, 0x0002, ""},
      {"no moves", Tags("1-0") + "1-0\n", 0, 0, ""},
      {"result cut off by the end of the file", Tags("1/2-1/2") + "1. e4 e5 1/2-", 0xC000, 0xC002, ""},
      {"no result tag in a decided game", "[Event \"t\"]\n\n1. e4 e5 0-1\n", 0, 0, "Result Error 2"},
      {"no result tag, unfinished", "[Event \"t\"]\n\n1. e4 e5 *\n", 0, 0x0002, ""},
      {"no result anywhere", "[Event \"t\"]\n\n1. e4 e5 {the file ends in a comment", 0, 0, "Result Error 2"},
      {"unknown result tag", Tags("2-0") + "1. e4 e5 2-0\n", 0, 0, "Result Error 1"},
      {"star in a decided game", Tags("1-0") + "1. e4 e5 *\n", 0, 0, "Result * error"},
      {"result token goes wrong", Tags("1-0") + "1. e4 e5 1-1\n", 0, 0, "wrong end result 1"},
      {"other result than the tag", Tags("1-0") + "1. e4 e5 0-1\n", 0, 0, ""},
      {"piece that cannot get there", Tags("1-0") + "1. e4 Nf6 2. Nf6 1-0\n", 0, 0, ""},
      {"king move not generated", Tags("1-0") + "1. e4 e5 2. Kg2 1-0\n", 0, 0, "MOVE NOT LEGAL 1"},
      {"pinned knight moves", Tags("1-0") + "1. d4 e6 2. c4 Bb4+ 3. Nc3 Nf6 4. Nb5 1-0\n", 0, 0,
       "MOVE NOT LEGAL 2 - check revealed"},
      {"castling across an attacked square", Tags("1-0") + "1. g3 b6 2. Nf3 Ba6 3. Bh3 e6 4. e4 Nf6 5. O-O 1-0\n", 0,
       0, "MOVE NOT LEGAL 2 - check revealed"},
      {"token cut off by the end of the file", Tags("1-0") + "1. e4 e5 2. Nf3", 0, 0, ""},
  };
  for (const ReaderCase& c : cases) {
    std::istringstream input(c.pgn);
    const Outcome outcome = ReadOne(input);
    EXPECT_EQ(outcome.thrown, c.thrown) << c.name;
    EXPECT_EQ(outcome.bits, c.bits) << c.name;
    // The header is compared only for reads that return, as ReadOne does not reach its header
    // assignment after a throw.
    if (c.thrown[0] == '\0') {
      EXPECT_EQ(outcome.header, c.header) << c.name;
    }
    ExpectBoardAtStart(c.name);
  }
}

TEST(PgnReader, MovesAreTheGeneratorsWords) {
  SetUpStart();
  std::istringstream input(Tags("1-0") + "1. e4 d5 2. exd5 c6 3. dxc6 e5 4. cxb7 Ke7 5. bxa8=N O-O 1-0\n");
  ReadOne(input);
  // ...O-O with the king moved is refused, so the game ends at the bad token.
  EXPECT_EQ(Record.header, 0);
  std::istringstream good(Tags("1-0") +
                          "1. e4 d5 2. exd5 c6 3. dxc6 e5 4. cxb7 Ke7 5. bxa8=N Kd6 6. Nf3 Kc5 7. Be2 Kd6 8. O-O 1-0\n");
  // Asserted first, because the move words below mean nothing if the game was refused.
  ASSERT_EQ(ReadOne(good).bits, 0x8000);
  EXPECT_EQ(Record.header, 0x8000 | 15);
  // Index 0 is the header, so ply n is at index n: exd5 is the third ply, from e4 (36) to d5 (27),
  // and 8. O-O is the fifteenth. The capture and promotion kinds are part of the word, not just
  // the two squares.
  EXPECT_EQ(Record.moves[3], MakeMoveWord(36, 27, Capture));           // exd5
  EXPECT_EQ(Record.moves[9], MakeMoveWord(9, 0, CapturePromoKnight));  // bxa8=N
  EXPECT_EQ(Record.moves[15], MoveCastleWhiteShort);
}

TEST(PgnReader, GamesFollowOneAnotherIncludingAfterARefusedToken) {
  SetUpStart();
  // Four games: a win, one with a token that cannot be read, an unfinished one and a draw. The
  // second and third both give zero bits, but the fourth can be right only if the reader passed
  // the rest of the refused game and stopped at the next one's tags.
  std::istringstream input("{ a note before the first game }\n" + Tags("1-0") + "1. e4 e5 2. Nf3 1-0\n\n" +
                           Tags("0-1") + "1. d4 Zz5 2. Nf3 Nf6 3. c4 0-1\n\n" + Tags("*") + "1. c4 *\n\n" +
                           Tags("1/2-1/2") + "1. Nf3 Nf6 1/2-1/2\n");
  std::vector<std::uint16_t> bits;
  while (input.good()) {
    bits.push_back(ReadOne(input).bits);
    // Skipping blanks and peeking brings out the end of the file now. Otherwise the newline after
    // the last game would keep the stream good, and a fifth, empty game would be read.
    input >> std::ws;
    input.peek();
  }
  EXPECT_EQ(bits, std::vector<std::uint16_t>({0x8000, 0, 0, 0xC000}));
  EXPECT_EQ(Record.header, 0xC002);
  ExpectBoardAtStart("after the file");
}

TEST(PgnReader, EchoesTagsAndMovetextToTheLog) {
  SetUpStart();
  std::istringstream input(Tags("1-0") + "1. e4 e5 2. Nf3 Nc6 1-0\n");
  ReadOne(input);
  LogText("\n", true);
  const std::string log = ReadText("Velkor.log");
  EXPECT_NE(log.find("[Event \"t\"]\n[Result \"1-0\"]\n"), std::string::npos) << log;
  // The echo closes up the space after a move number: "1. e4" is logged as "1.e4".
  EXPECT_NE(log.find("\n1.e4 e5 2.Nf3 Nc6 1-0\n"), std::string::npos) << log;

  std::istringstream refused(Tags("1-0") + "1. e4 e5 2. Kg2 1-0\n");
  ReadOne(refused);
  // On an illegal move the log shows the move as read, then the move again with the message
  // directly after it. A move that fits no piece, as Nf5 below, is followed by ERROR instead, and
  // nothing is thrown.
  EXPECT_NE(ReadText("Velkor.log").find("1.e4 e5 2.Kg2 Kg2MOVE NOT LEGAL 1\n"), std::string::npos);
  std::istringstream abandoned(Tags("1-0") + "1. e4 Nf5 1-0\n");
  ReadOne(abandoned);
  EXPECT_NE(ReadText("Velkor.log").find("1.e4 Nf5ERROR\n"), std::string::npos);
}

// Knights out and back: a game of any length that stays legal.
std::string ShufflingGame(int fullMoves, const std::string& tail) {
  std::string text = Tags("1/2-1/2");
  const char* cycle[4] = {"Nf3 Nf6", "Ng1 Ng8"};
  // Odd move numbers bring the knights out and even ones bring them home, so the position repeats
  // every 4 plies and the moves give 2 * fullMoves plies. The tail adds the result and, if wanted,
  // one more ply.
  for (int i = 1; i <= fullMoves; ++i) text += std::to_string(i) + ". " + cycle[i % 2 == 1 ? 0 : 1] + " ";
  return text + tail;
}

// A record holds 1023 plies. A longer game is not stored cut short, under a
// result its moves never reached: it comes back with nothing to store, its
// first plies kept as for an unfinished game, and the reading goes on at the
// next game.
TEST(PgnReader, GameLongerThanARecordHoldsIsNotStored) {
  SetUpStart();
  // 511 full moves are 1022 plies, and the single Ng1 makes 1023, exactly the limit. Move 511 is
  // odd and leaves the knights out, so Ng1 is legal.
  std::istringstream longest(ShufflingGame(511, "512. Ng1 1/2-1/2\n"));
  const Outcome kept = ReadOne(longest);
  EXPECT_EQ(kept.bits, 0xC000);
  EXPECT_EQ(kept.header, 0xC000 | 1023);
  ExpectBoardAtStart("1023 plies");

  // 512 full moves are 1024 plies, one over the limit; 600 go well past it, so the reader has many
  // moves left to pass over before the next game.
  for (const int fullMoves : {512, 600}) {
    std::istringstream input(ShufflingGame(fullMoves, "1/2-1/2\n\n") + Tags("1-0") + "1. e4 e5 1-0\n");
    const Outcome tooLong = ReadOne(input);
    EXPECT_EQ(tooLong.bits, 0) << fullMoves;
    EXPECT_EQ(tooLong.header, 1023) << fullMoves;
    // The cycle has 4 plies and 1023 leaves a remainder of 3, so the last slot must hold the same
    // Ng1 as ply 3. This shows that the record is filled right up to its end.
    EXPECT_EQ(Record.moves[1023], Record.moves[3]) << fullMoves;
    ExpectBoardAtStart(std::to_string(2 * fullMoves) + " plies");
    input >> std::ws;
    // The short game behind the long one comes back whole, two plies and a white win, so no
    // leftover moves were taken for its own.
    EXPECT_EQ(ReadOne(input).header, 0x8002) << fullMoves;
  }
}

}  // namespace
