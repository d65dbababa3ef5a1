// Games written by other programs: finished games between two Fairy-Max
// engines, saved by pgn-extract (tools/data/play_sample_games.py made the file),
// go through pgn2game and game2pgn unchanged move for move, and pgn-extract
// reads what game2pgn writes.
#include <cctype>

#include "gamefiles/gamefiles_test_util.h"

namespace {

using namespace gamefilestest;

const std::string Sample = std::string(VELKOR_SOURCE_DIR) + "/tests/gamefiles/data/fairymax_games.pgn";

std::string PgnExtract() {
  if (std::filesystem::exists("/usr/games/pgn-extract")) return "/usr/games/pgn-extract";
  return HaveProgram("pgn-extract") ? "pgn-extract" : "";
}

// Each game's moves and result as words, from a PGN whose movetext is one
// block after the tags; move numbers are left out. pgn-extract writes the
// promotion letter of a coordinate move in upper case, game2pgn in lower.
std::vector<std::vector<std::string>> MovetextWords(const std::string& pgn) {
  std::vector<std::vector<std::string>> games;
  bool inMovetext = false;
  for (const std::string& line : Lines(pgn)) {
    if (line.empty() || line[0] == '[') {
      inMovetext = false;
      continue;
    }
    if (!inMovetext) games.emplace_back();
    inMovetext = true;
    std::istringstream words(line);
    for (std::string word; words >> word;)
      if (word.back() != '.') {
        for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        games.back().push_back(word);
      }
  }
  return games;
}

TEST(OtherPrograms, FairyMaxGamesComeBackMoveForMove) {
  ScratchDir dir;
  const RunResult toGame = RunIn(dir.path, "velkor pgn2game '" + Sample + "' a.game");
  EXPECT_EQ(toGame.status, 0);
  EXPECT_EQ(toGame.output, "converted: 12 games. (skipped: 0)\nfile: " + Sample + " \t\tfinished\n");
  ASSERT_EQ(RunIn(dir.path, "velkor game2pgn a.game a.pgn").output, "OK\nconverted: 12 games.\n");

  // The engine reads its own output back into the same records.
  ASSERT_EQ(RunIn(dir.path, "velkor pgn2game a.pgn b.game").status, 0);
  EXPECT_EQ(ReadText(dir / "b.game"), ReadText(dir / "a.game"));

  const std::string extract = PgnExtract();
  if (extract.empty()) GTEST_SKIP() << "pgn-extract is not installed";
  // pgn-extract's coordinate moves of the original games are what game2pgn wrote.
  const RunResult original = RunIn(dir.path, "'" + extract + "' -s -C -Wuci '" + Sample + "'");
  const auto expected = MovetextWords(original.output);
  ASSERT_EQ(expected.size(), 12u);
  EXPECT_EQ(MovetextWords(ReadText(dir / "a.pgn")), expected);
  // And pgn-extract reads game2pgn's file to the same games, without a complaint.
  const RunResult reread = RunIn(dir.path, "'" + extract + "' -s -C -Wuci a.pgn");
  EXPECT_EQ(MovetextWords(reread.output), expected);
  EXPECT_EQ(reread.output.find("rror"), std::string::npos) << reread.output;
  const RunResult san = RunIn(dir.path, "'" + extract + "' -s -C a.pgn");
  const RunResult sanOriginal = RunIn(dir.path, "'" + extract + "' -s -C '" + Sample + "'");
  EXPECT_EQ(MovetextWords(san.output), MovetextWords(sanOriginal.output));
}

}  // namespace
