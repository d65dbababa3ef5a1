// The GAME record and file: the byte layout, damaged and cut-off records, the
// equality and duplicate tests, and the indexed appends of the converters.
#include <sstream>

#include "gamefiles/gameindex.h"
#include "gamefiles/gamefiles_test_util.h"

namespace {

using namespace gamefilestest;

// Builds a record in memory the way the reader would leave it. The header word carries the result
// in its top bits and the ply count below them, so a White win of two plies is 0x8000 | 2 =
// 0x8002. Moves start at index 1. DecodeResult comes last because it derives the result text and
// code from the finished header. The caller keeps the list to at most 1023 moves, or the count
// runs past its field.
GameRecord MakeRecord(std::uint16_t result, std::vector<Move> moves) {
  GameRecord record{};
  record.header = static_cast<std::uint16_t>(result | moves.size());
  for (std::size_t i = 0; i < moves.size(); ++i) record.moves[i + 1] = moves[i];
  DecodeResult(record);
  return record;
}

// Takes ints so that values above 0x7F, such as 0x80, can be listed without a narrowing error; the
// cast keeps the low byte.
std::string Bytes(std::initializer_list<int> values) {
  std::string text;
  for (int v : values) text.push_back(static_cast<char>(v));
  return text;
}

// A plain move word is the from square times 64 plus the to square, with a8 as 0 and h1 as 63:
// e2e4 is 52 * 64 + 36 = 0x0D24.
const Move E2E4 = 0x0D24, E7E5 = 0x031C, G1F3 = 0x0FAD;

// Returns the message ReadGame throws, or an empty string when it returns at all. Its true or
// false answer is dropped, so a clean end of input needs a direct call instead.
std::string ThrownBy(GameRecord& record, std::istream& input) {
  try {
    ReadGame(record, input);
  } catch (const char* message) {
    return message;
  }
  return "";
}

TEST(GameFile, WhiteWinAfterE4E5IsSixBytes) {
  std::ostringstream out;
  WriteGame(MakeRecord(ResultWhiteWins, {E2E4, E7E5}), out);
  // Each word is stored low byte first: header 0x8002 as 02 80, then the two moves.
  EXPECT_EQ(out.str(), Bytes({0x02, 0x80, 0x24, 0x0D, 0x1C, 0x03}));

  std::istringstream in(out.str());
  GameRecord back{};
  ASSERT_TRUE(ReadGame(back, in));
  EXPECT_EQ(back.header, 0x8002);
  EXPECT_EQ(back.moves[1], E2E4);
  EXPECT_EQ(back.moves[2], E7E5);
  EXPECT_STREQ(back.resultText, "1-0");
  EXPECT_EQ(back.resultCode, 'W');
  // The end of the input right after a whole record is an ordinary false, not a thrown message.
  EXPECT_FALSE(ReadGame(back, in));
}

TEST(GameFile, ResultFieldDecodes) {
  const struct {
    std::uint16_t result;
    const char* text;
    char code;
  } cases[] = {{ResultBlackWins, "0-1", 'B'}, {ResultWhiteWins, "1-0", 'W'}, {ResultDraw, "1/2-1/2", 'D'}};
  for (const auto& c : cases) {
    std::ostringstream out;
    WriteGame(MakeRecord(c.result, {E2E4}), out);
    std::istringstream in(out.str());
    // The record starts zeroed, so the text and code checked below can only come from the header
    // bits that were read back.
    GameRecord back{};
    ASSERT_TRUE(ReadGame(back, in));
    EXPECT_STREQ(back.resultText, c.text);
    EXPECT_EQ(back.resultCode, c.code);
  }
}

TEST(GameFile, DamagedRecordsAreRefused) {
  GameRecord record{};
  // Header 0x0001 promises one ply but has no result bits set, which a stored game must have.
  std::istringstream noResult(Bytes({0x01, 0x00, 0x24, 0x0D}));
  EXPECT_EQ(ThrownBy(record, noResult), "WRONG RESULT");
  // 1024 plies cannot fit a record: refused before any move is read.
  std::istringstream tooLong(Bytes({0x00, 0x84}) + std::string(2048, '\0'));
  EXPECT_EQ(ThrownBy(record, tooLong), "WRONG RESULT");
  std::istringstream empty("");
  EXPECT_FALSE(ReadGame(record, empty));
}

// The two whole records must still be read before the partial one ends the loop. The cuts leave
// half a header, a header alone, and a header with half a move.
TEST(GameFile, RecordCutShortEndsTheReading) {
  std::ostringstream out;
  WriteGame(MakeRecord(ResultWhiteWins, {E2E4, E7E5}), out);
  WriteGame(MakeRecord(ResultDraw, {G1F3}), out);
  for (std::size_t cut : {1u, 2u, 3u}) {
    std::istringstream in(out.str() + Bytes({0x03, 0x40, 0x24, 0x0D}).substr(0, cut));
    GameRecord record{};
    EXPECT_TRUE(ReadGame(record, in));
    EXPECT_TRUE(ReadGame(record, in));
    EXPECT_EQ(record.header, ResultDraw | 1);
    EXPECT_FALSE(ReadGame(record, in)) << cut;
  }
}

TEST(GameFile, SameGameComparesResultAndEveryMove) {
  const GameRecord a = MakeRecord(ResultWhiteWins, {E2E4, E7E5});
  EXPECT_TRUE(SameGame(a, MakeRecord(ResultWhiteWins, {E2E4, E7E5})));
  EXPECT_FALSE(SameGame(a, MakeRecord(ResultDraw, {E2E4, E7E5})));
  EXPECT_FALSE(SameGame(a, MakeRecord(ResultWhiteWins, {E2E4})));
  EXPECT_FALSE(SameGame(a, MakeRecord(ResultWhiteWins, {E2E4, E7E5, G1F3})));
  // 0x035C differs from e7e5 (0x031C) in one bit, which makes the from square 13 instead of 12, so
  // the last move has to be compared in full.
  EXPECT_FALSE(SameGame(a, MakeRecord(ResultWhiteWins, {E2E4, 0x035C})));
}

TEST(GameFile, GameExistsScansAndKeepsThePosition) {
  std::stringstream file;
  WriteGame(MakeRecord(ResultWhiteWins, {E2E4, E7E5}), file);
  WriteGame(MakeRecord(ResultDraw, {G1F3}), file);
  // Offset 2 lies inside the first record. A scan starting there would take the move 0x0D24 for a
  // header, so the search has to begin at the start of the file and put the position back
  // afterwards.
  file.seekg(2);
  EXPECT_TRUE(GameExists(MakeRecord(ResultDraw, {G1F3}), file));
  EXPECT_FALSE(GameExists(MakeRecord(ResultWhiteWins, {E2E4}), file));
  // The search before this one ran to the end without a match; a stream left in a failed state
  // would answer -1 here.
  EXPECT_EQ(file.tellg(), 2);
}

// The converters' duplicate test must give the answer of the full scan, for
// games already in the file and for games appended in the same run.
TEST(GameIndex, AgreesWithTheFullScan) {
  ScratchDir dir;
  const std::string path = dir / "games.game";
  {
    std::ofstream file(path, std::ios::binary);
    WriteGame(MakeRecord(ResultWhiteWins, {E2E4, E7E5}), file);
    WriteGame(MakeRecord(ResultDraw, {G1F3}), file);
  }
  // The order matters: the fifth and sixth games repeat the fourth and second, which are not in
  // the file at first and are found only because this run appended them.
  const std::vector<GameRecord> candidates = {
      MakeRecord(ResultWhiteWins, {E2E4, E7E5}), MakeRecord(ResultBlackWins, {E2E4, E7E5}),
      MakeRecord(ResultDraw, {G1F3}),           MakeRecord(ResultDraw, {E2E4}),
      MakeRecord(ResultDraw, {E2E4}),           MakeRecord(ResultBlackWins, {E2E4, E7E5}),
  };
  GameOutput output;
  ASSERT_TRUE(OpenGameOutput(output, path.c_str()));
  std::vector<bool> answers;
  for (const GameRecord& record : candidates) {
    const bool exists = IndexedGameExists(record, output);
    {
      std::ifstream scan(path, std::ios::binary);
      // The scan reads through a stream of its own, so records still in the output's buffer have
      // to reach the file first.
      output.file.flush();
      EXPECT_EQ(exists, GameExists(record, scan));
    }
    if (!exists) AppendGame(record, output);
    answers.push_back(exists);
  }
  EXPECT_EQ(answers, std::vector<bool>({true, false, true, false, true, true}));
  output.file.close();
  EXPECT_EQ(GameWords(path).size(), 4u);
}

// A crash during an append leaves part of a record at the end of the file:
// the next append goes where that record began, so every record stays aligned.
TEST(GameIndex, AppendAfterCutOffRecordStaysAligned) {
  ScratchDir dir;
  const std::string path = dir / "games.game";
  std::ostringstream whole;
  WriteGame(MakeRecord(ResultWhiteWins, {E2E4, E7E5}), whole);
  WriteGame(MakeRecord(ResultDraw, {G1F3, E7E5, E2E4}), whole);
  // The records take 6 and 8 bytes. Dropping 3 leaves 11, so the second keeps its header, one move
  // and half of another.
  WriteText(path, whole.str().substr(0, whole.str().size() - 3));

  GameOutput output;
  ASSERT_TRUE(OpenGameOutput(output, path.c_str()));
  const GameRecord added = MakeRecord(ResultBlackWins, {G1F3});
  EXPECT_FALSE(IndexedGameExists(added, output));
  AppendGame(added, output);
  output.file.close();

  const auto games = GameWords(path);
  ASSERT_EQ(games.size(), 2u);
  EXPECT_EQ(games[0], std::vector<std::uint16_t>({0x8002, E2E4, E7E5}));
  EXPECT_EQ(games[1], std::vector<std::uint16_t>({0x4001, G1F3}));
  // The new record ends at byte 10, one short of the damaged file's 11, so the leftover byte has
  // to be cut off and not just written over.
  EXPECT_EQ(ReadText(path).size(), 6u + 4u);
}

TEST(GameIndex, DamagedRecordStopsTheDuplicateTest) {
  ScratchDir dir;
  const std::string path = dir / "games.game";
  // One whole record comes first, then a header of 0x0001 without result bits. The game looked for
  // matches neither, so the test has to go past the first record and meet the damaged one.
  WriteText(path, Bytes({0x01, 0x80, 0x24, 0x0D, 0x01, 0x00, 0x1C, 0x03}));
  GameOutput output;
  ASSERT_TRUE(OpenGameOutput(output, path.c_str()));
  std::string message;
  try {
    IndexedGameExists(MakeRecord(ResultDraw, {G1F3}), output);
  } catch (const char* thrown) {
    message = thrown;
  }
  EXPECT_EQ(message, "WRONG RESULT");
}

}  // namespace
