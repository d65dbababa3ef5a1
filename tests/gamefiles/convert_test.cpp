// The conversions through the real program, from the shell and from the
// command stream: what they print, what they write, their exit status, and
// how they treat duplicates, lists, errors and damaged GAME files.
#include "gamefiles/gamefiles_test_util.h"
#include "harness/engine_process.h"

namespace {

using namespace gamefilestest;

// Builds the two closing lines printed for a converted file: Finished("a.pgn", 2, 1) gives
// "converted: 2 games. (skipped: 1)" and then the file name, a space, two tabs and "finished".
// Tests compare whole outputs against it, so spacing and tabs count. Warnings for skipped games
// come before these lines and are not part of it.
std::string Finished(const std::string& name, int converted, int skipped) {
  return "converted: " + std::to_string(converted) + " games. (skipped: " + std::to_string(skipped) +
         ")\nfile: " + name + " \t\tfinished\n";
}

// Twenty plies, Black wins, both sides castling long. Its record header is therefore 0x4014
// (0x4000 for the black win, 0x14 for 20 plies), and the record takes 2 + 20 * 2 = 42 bytes. Tests
// below rely on these numbers, so a change to the moves must be carried into them.
const char* const CastlingGame =
    "[Result \"0-1\"]\n\n1. d4 d5 2. c4 e6 3. Nc3 Nf6 4. Bg5 Be7 5. e3 Nbd7 6. Qc2 c6 7. O-O-O Qa5\n"
    "8. Kb1 b6 9. Nf3 Bb7 10. Bd3 O-O-O 0-1\n";
// Twenty-one plies, White wins: header 0x8015 and a record of 2 + 21 * 2 = 44 bytes. The moves
// include an en passant capture (3. exf6), castling short by both sides and a promotion by
// capture, so one game covers the special moves the long castling game lacks.
const char* const PromotionGame =
    "[Result \"1-0\"]\n\n1. e4 d5 2. e5 f5 3. exf6 Nxf6 4. Nf3 e6 5. Bd3 Bd6 6. O-O O-O 7. b4 Nc6 8. b5 a6\n"
    "9. bxa6 Rb8 10. axb7 Qe7 11. bxc8=Q 1-0\n";

// Of the three games the second is unfinished ("*") and is skipped even into an empty GAME file.
// On the second run games 1 and 3 are found in a.game already, so all three are reported as
// skipped. That is no error: the status stays 0.
TEST(PgnToGame, SecondRunOfTheSameFileWritesNothing) {
  ScratchDir dir;
  WriteText(dir / "a.pgn", PgnThreeGames);
  const RunResult first = RunIn(dir.path, "velkor pgn2game a.pgn a.game");
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.output, "Warning: game 2 (skipped) file: a.pgn\n" + Finished("a.pgn", 2, 1));
  const auto games = GameWords(dir / "a.game");
  ASSERT_EQ(games.size(), 2u);
  // The header word holds the result in its top two bits and the ply count below: 0x8004 is a
  // white win of 4 plies, 0xC004 a draw of 4 plies.
  EXPECT_EQ(games[0][0], 0x8004);
  EXPECT_EQ(games[1][0], 0xC004);
  EXPECT_NE(ReadText(dir / "Velkor.log").find("<<< OK:\ta.pgn\t>>>\n"), std::string::npos);

  const std::string bytes = ReadText(dir / "a.game");
  const RunResult second = RunIn(dir.path, "velkor pgn2game a.pgn a.game");
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(second.output,
            "Warning: game 1 (skipped) file: a.pgn\nWarning: game 2 (skipped) file: a.pgn\n"
            "Warning: game 3 (skipped) file: a.pgn\n" +
                Finished("a.pgn", 0, 3));
  // Comparing the bytes, and not just the number of games, also catches a rerun that rewrites or
  // pads the file.
  EXPECT_EQ(ReadText(dir / "a.game"), bytes);
}

TEST(PgnToGame, DuplicatesWithinOneFileAreWrittenOnce) {
  ScratchDir dir;
  const std::string game = "[Result \"1-0\"]\n\n1. e4 e5 1-0\n\n";
  // The middle game has the same moves but the other result, so it counts as a different game and
  // is kept. Only the third, equal to the first in both moves and result, is dropped.
  WriteText(dir / "a.pgn", game + "[Result \"0-1\"]\n\n1. e4 e5 0-1\n\n" + game);
  EXPECT_EQ(RunIn(dir.path, "velkor pgn2game a.pgn a.game").output,
            "Warning: game 3 (skipped) file: a.pgn\n" + Finished("a.pgn", 2, 1));
  EXPECT_EQ(GameWords(dir / "a.game").size(), 2u);
}

TEST(Conversions, FilesThatCannotBeOpened) {
  ScratchDir dir;
  WriteText(dir / "a.pgn", PgnThreeGames);
  // Each command fails on one file only, and its message names that file and the role it has. The
  // whole output is compared, so no summary line may follow the message.
  const struct {
    const char* command;
    const char* output;
  } cases[] = {
      {"velkor pgn2game missing.pgn a.game", "Cannot open PGN input file: 'missing.pgn'\n"},
      {"velkor pgnlist2game missing.lst a.game", "Cannot open PGN input file: 'missing.lst'\n"},
      {"velkor pgn2game a.pgn no/such/dir.game", "Cannot create GAME output file: 'no/such/dir.game'\n"},
      {"velkor game2pgn missing.game a.out", "Cannot open GAME input file: 'missing.game'\n"},
      {"velkor game2pos missing.game a.out", "Cannot open GAME input file: 'missing.game'\n"},
  };
  for (const auto& c : cases) {
    const RunResult run = RunIn(dir.path, c.command);
    EXPECT_EQ(run.output, c.output) << c.command;
    EXPECT_EQ(run.status, 1) << c.command;
  }
  // The two output failures below need a GAME file that opens, or the commands would stop at their
  // input and never reach the output path.
  ASSERT_EQ(RunIn(dir.path, "velkor pgn2game a.pgn a.game").status, 0);
  EXPECT_EQ(RunIn(dir.path, "velkor game2pgn a.game no/such/dir.pgn").output,
            "Cannot create PGN output file: 'no/such/dir.pgn'\n");
  EXPECT_EQ(RunIn(dir.path, "velkor game2pos a.game no/such/dir.tsv").output,
            "Cannot create DB output file: 'no/such/dir.tsv'\n");
  // A missing argument gives status 2, which sets a wrong command line apart from the status 1 of
  // a file that cannot be opened.
  EXPECT_EQ(RunIn(dir.path, "velkor game2pos a.game").status, 2);
}

TEST(PgnListToGame, ConvertsEveryFileOfTheList) {
  ScratchDir dir;
  WriteText(dir / "a.pgn", PgnThreeGames);
  WriteText(dir / "b.pgn", std::string(CastlingGame) + "\n" + PromotionGame);
  WriteText(dir / "list", "a.pgn\nb.pgn\n");
  const RunResult run = RunIn(dir.path, "velkor pgnlist2game list all.game");
  EXPECT_EQ(run.status, 0);
  // Each file gets its own closing lines with its own counts, and the total comes once after the
  // last file: 2 from a.pgn and 2 from b.pgn make 4.
  EXPECT_EQ(run.output, "Warning: game 2 (skipped) file: a.pgn\n" + Finished("a.pgn", 2, 1) +
                            Finished("b.pgn", 2, 0) + "\nCONVERTED GAMES: 4\n");
  EXPECT_EQ(GameWords(dir / "all.game").size(), 4u);

  // An empty line names a file that cannot be opened; the others still run.
  WriteText(dir / "list2", "b.pgn\n\na.pgn");
  const RunResult again = RunIn(dir.path, "velkor pgnlist2game list2 all.game");
  // One unreadable name is enough for status 1, even though the list is worked through to its
  // total. The total is 0 because all.game already holds the four games and the unfinished one is
  // never stored.
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.output.find("Cannot open PGN input file: ''\n"), std::string::npos);
  EXPECT_NE(again.output.find("\nCONVERTED GAMES: 0\n"), std::string::npos);
}

// An illegal move in the second file ends the whole list: the games before it
// stay, the third file is not read, and the engine goes on answering.
TEST(PgnListToGame, IllegalMoveInTheSecondFileEndsTheList) {
  ScratchDir dir;
  WriteText(dir / "a.pgn", PgnThreeGames);
  // The illegal game stands between two good ones, so the test can tell that the game before it is
  // kept and the one after it is not converted.
  WriteText(dir / "b.pgn", std::string(CastlingGame) + "\n[Result \"1-0\"]\n\n1. e4 e5 2. Kg2 1-0\n\n" + PromotionGame);
  WriteText(dir / "c.pgn", PromotionGame);
  WriteText(dir / "list", "a.pgn\nb.pgn\nc.pgn\n");

  const RunResult shell = RunIn(dir.path, "velkor pgnlist2game list all.game");
  EXPECT_EQ(shell.status, 1);
  // The count before the error belongs to b.pgn alone, its castling game. The two games from a.pgn
  // were reported with that file and are not added here.
  EXPECT_NE(shell.output.find("converted: 1 games. (skipped: 0)\nERROR: MOVE NOT LEGAL 1 file: b.pgn\n"),
            std::string::npos)
      << shell.output;
  EXPECT_EQ(shell.output.find("c.pgn"), std::string::npos);
  // The total is printed only when the list has been worked through, so an aborted list must not
  // show it.
  EXPECT_EQ(shell.output.find("CONVERTED GAMES"), std::string::npos);
  const auto games = GameWords(dir / "all.game");
  // Two games from a.pgn plus the castling game. A count of 4 would mean that the promotion game
  // after the illegal move got in.
  ASSERT_EQ(games.size(), 3u);
  EXPECT_EQ(games[2][0], 0x4014);  // the castling game of b.pgn
  const std::string log = ReadText(dir / "Velkor.log");
  // The log has its own wording: a tab between the counts and no file name after the error.
  EXPECT_NE(log.find("converted: 1\tskipped: 0\nERROR: MOVE NOT LEGAL 1\n"), std::string::npos);

  EngineProcess engine;
  ASSERT_TRUE(StartEngineProcess(engine, dir.path));
  Send(engine, "xboard");
  Send(engine, "protover 2");
  // The same list goes to a file of its own. Writing to all.game again would turn the games into
  // duplicates, and the count at the end would say nothing about this run.
  Send(engine, "pgnlist2game list loop.game");
  EXPECT_NE(WaitForLine(engine, {"ERROR: "}, 20000), "");
  // A fresh position, a clock and "go" must still bring a move, which shows that the error left
  // the board and the search usable. The times are in hundredths of a second, so 150 leaves the
  // engine 1.5 seconds.
  Send(engine, "setboard 4k3/8/8/8/8/8/4P3/4K3 w - -");
  Send(engine, "easy");
  Send(engine, "level 40 0:30 1");
  Send(engine, "time 150");
  Send(engine, "otim 150");
  Send(engine, "go");
  EXPECT_NE(WaitForLine(engine, {"move "}, 20000), "");
  engine.dir.clear();  // the ScratchDir removes it
  EXPECT_EQ(DiscardEngine(engine), 0);
  EXPECT_EQ(GameWords(dir / "loop.game").size(), 3u);
}

// A record holds 1023 plies: a longer game is skipped whole, never stored cut
// short under a result its stored moves did not reach.
TEST(PgnToGame, GameLongerThanARecordIsSkipped) {
  std::string longGame = "[Result \"1/2-1/2\"]\n\n";
  // Odd moves bring the king's knights out and even moves take them back, so the game stays legal
  // at any length. 520 full moves are 1040 plies, 17 more than a record holds.
  for (int i = 1; i <= 520; ++i) longGame += std::to_string(i) + (i % 2 ? ". Nf3 Nf6 " : ". Ng1 Ng8 ");
  ScratchDir dir;
  // Good games on both sides show that the reader finds the end of the long game and carries on
  // with the next one.
  WriteText(dir / "a.pgn", std::string(CastlingGame) + "\n" + longGame + "1/2-1/2\n\n" + PromotionGame);
  const RunResult run = RunIn(dir.path, "velkor pgn2game a.pgn a.game");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "Warning: game 2 (skipped) file: a.pgn\n" + Finished("a.pgn", 2, 1));
  const auto games = GameWords(dir / "a.game");
  ASSERT_EQ(games.size(), 2u);
  EXPECT_EQ(games[0][0], 0x4014);
  EXPECT_EQ(games[1][0], 0x8015);
}

TEST(PgnToGame, CommandStreamPrintsWhatTheShellPrints) {
  ScratchDir dir;
  WriteText(dir / "a.pgn", PgnThreeGames);
  const RunResult shell = RunIn(dir.path, "velkor pgn2game a.pgn shell.game");
  EngineProcess engine;
  ASSERT_TRUE(StartEngineProcess(engine, dir.path));
  Send(engine, "xboard");
  // A separate output file keeps the shell run's games from counting as duplicates here, so both
  // runs start from nothing and can be compared byte for byte.
  Send(engine, "pgn2game a.pgn loop.game");
  Send(engine, "quit");
  // The directory is left to the ScratchDir, because both GAME files are still read after the
  // engine has exited.
  engine.dir.clear();
  EXPECT_EQ(WaitForExit(engine, 20000), 0);
  // The engine prints other lines around the conversion, so the shell's output has to appear as
  // one unbroken piece rather than be equal to the whole.
  EXPECT_NE(engine.all.find(shell.output), std::string::npos) << engine.all;
  EXPECT_EQ(ReadText(dir / "loop.game"), ReadText(dir / "shell.game"));
}

TEST(PgnToGame, EcoOpeningsAreAllUnfinished) {
  const std::string eco = std::string(VELKOR_SHARED_DATA) + "/eco.pgn";
  if (!std::filesystem::exists(eco)) GTEST_SKIP() << eco << " is not there";
  int games = 0;
  // rfind with start position 0 can match only at the beginning of the line, so this counts lines
  // that open with an ECO tag, one for each game.
  for (const std::string& line : Lines(ReadText(eco))) games += line.rfind("[ECO ", 0) == 0;
  ScratchDir dir;
  const RunResult run = RunIn(dir.path, "velkor pgn2game '" + eco + "' eco.game");
  EXPECT_EQ(run.status, 0);
  const auto lines = Lines(run.output);
  // One warning for each game plus the two closing lines. With the index starting at 0, the last
  // warning is at games - 1 and the summary at games.
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(games) + 2);
  EXPECT_EQ(lines[games - 1], "Warning: game " + std::to_string(games) + " (skipped) file: " + eco);
  EXPECT_EQ(lines[games], "converted: 0 games. (skipped: " + std::to_string(games) + ")");
  EXPECT_EQ(ReadText(dir / "eco.game"), "");
}

TEST(GameToPgn, WritesResultTagAndNumberedCoordinateMoves) {
  ScratchDir dir;
  WriteText(dir / "a.pgn", std::string(PgnThreeGames) + "\n" + CastlingGame + "\n" + PromotionGame);
  ASSERT_EQ(RunIn(dir.path, "velkor pgn2game a.pgn a.game").status, 0);
  const RunResult run = RunIn(dir.path, "velkor game2pgn a.game a.out");
  EXPECT_EQ(run.status, 0);
  // Five games went into a.pgn, but the unfinished one never reached a.game, so four come out.
  EXPECT_EQ(run.output, "OK\nconverted: 4 games.\n");
  // Castling is written as the king's own move (e1c1, e8c8, e1g1), en passant as the pawn's move
  // (e5f6), and a promotion with a lower-case letter at the end (b7c8q).
  const std::string expected =
      "[Result \"1-0\"]\n1. e2e4 e7e5 2. g1f3 b8c6 1-0\n"
      "[Result \"1/2-1/2\"]\n1. c2c4 e7e5 2. b1c3 g8f6 1/2-1/2\n"
      "[Result \"0-1\"]\n1. d2d4 d7d5 2. c2c4 e7e6 3. b1c3 g8f6 4. c1g5 f8e7 5. e2e3 b8d7 6. d1c2 c7c6 "
      "7. e1c1 d8a5 8. c1b1 b7b6 9. g1f3 c8b7 10. f1d3 e8c8 0-1\n"
      "[Result \"1-0\"]\n1. e2e4 d7d5 2. e4e5 f7f5 3. e5f6 g8f6 4. g1f3 e7e6 5. f1d3 f8d6 6. e1g1 e8g8 "
      "7. b2b4 b8c6 8. b4b5 a7a6 9. b5a6 a8b8 10. a6b7 d8e7 11. b7c8q 1-0\n";
  EXPECT_EQ(ReadText(dir / "a.out"), expected);
  RunIn(dir.path, "velkor game2pgn a.game a.out");
  // game2pgn appends to an existing file and does not look for duplicates, unlike pgn2game, so a
  // second run doubles the text.
  EXPECT_EQ(ReadText(dir / "a.out"), expected + expected);

  WriteText(dir / "empty.game", "");
  // A file without records is valid input: it gives OK and a count of zero, not an error.
  EXPECT_EQ(RunIn(dir.path, "velkor game2pgn empty.game empty.out").output, "OK\nconverted: 0 games.\n");
  EXPECT_EQ(ReadText(dir / "empty.out"), "");
}

// A GAME file cut in the middle of its last record, as a crash during an
// append leaves it: every complete game is still read, and the next
// conversion appends where that record began.
TEST(GameFiles, CutOffLastRecord) {
  ScratchDir dir;
  WriteText(dir / "a.pgn", std::string(PgnThreeGames) + "\n" + CastlingGame);
  ASSERT_EQ(RunIn(dir.path, "velkor pgn2game a.pgn a.game").status, 0);
  std::string bytes = ReadText(dir / "a.game");
  // Two games of 4 plies at 2 + 4 * 2 = 10 bytes each, then the castling game at 42. Cutting 7
  // bytes leaves 35 of the last record, with its header whole but its moves incomplete.
  ASSERT_EQ(bytes.size(), 10u + 10u + 42u);
  WriteText(dir / "a.game", bytes.substr(0, bytes.size() - 7));

  EXPECT_EQ(RunIn(dir.path, "velkor game2pgn a.game a.out").output, "OK\nconverted: 2 games.\n");
  // Two lines for each game, the tag and the moves, so nothing of the cut record was written.
  EXPECT_EQ(Lines(ReadText(dir / "a.out")).size(), 4u);

  WriteText(dir / "b.pgn", std::string(PromotionGame) + "\n" + PgnThreeGames);
  const RunResult append = RunIn(dir.path, "velkor pgn2game b.pgn a.game");
  EXPECT_EQ(append.status, 0);
  // Only the promotion game is new. The other three are the two games still held whole in a.game
  // and the unfinished one.
  EXPECT_NE(append.output.find(Finished("b.pgn", 1, 3)), std::string::npos) << append.output;
  const auto games = GameWords(dir / "a.game");
  ASSERT_EQ(games.size(), 3u);
  EXPECT_EQ(games[2][0], 0x8015);  // the promotion game, 21 plies
  // 64 bytes means the 35 left-over bytes were replaced. Appending after them would give 99 and
  // put every later record out of step.
  EXPECT_EQ(ReadText(dir / "a.game").size(), 10u + 10u + 44u);
}

// A record whose moves do not replay legally from the starting position was
// never written by pgn2game. Its header still frames it, so both converters
// report it as skipped, write nothing of it, and convert the records after it.
TEST(GameFiles, RecordWithAnIllegalMoveIsSkipped) {
  ScratchDir dir;
  WriteText(dir / "a.pgn", std::string(PgnThreeGames) + "\n" + CastlingGame);
  ASSERT_EQ(RunIn(dir.path, "velkor pgn2game a.pgn a.game").status, 0);
  const std::string bytes = ReadText(dir / "a.game");
  ASSERT_EQ(bytes.size(), 10u + 10u + 42u);
  // The reference file leaves out bytes 10 to 19, the whole second record, so it holds exactly the
  // games that should survive.
  WriteText(dir / "good.game", bytes.substr(0, 10) + bytes.substr(20));
  const struct {
    std::uint16_t word;  // in place of 1... e5 of the second game, 1. c4 e5
    const char* what;
  } cases[] = {
      {0x0000, "a8a8: no piece of the side to move"},
      {(4 << 6) | 20, "e8e6: a king's move the board would take, but no legal one"},
  };
  for (const auto& c : cases) {
    std::string damaged = bytes;
    // The second record starts at byte 10 with its header, its first ply is at 12 and its second
    // at 14, low byte first.
    damaged[14] = static_cast<char>(c.word & 0xFF);
    damaged[15] = static_cast<char>(c.word >> 8);
    WriteText(dir / "bad.game", damaged);
    for (const char* command : {"game2pgn", "game2pos"}) {
      const std::string run = std::string("velkor ") + command;
      const RunResult bad = RunIn(dir.path, run + " bad.game bad.out");
      EXPECT_EQ(bad.output, "Warning: game 2 (skipped) file: bad.game\nOK\nconverted: 2 games.\n")
          << command << ", " << c.what;
      EXPECT_EQ(bad.status, 0) << command << ", " << c.what;
      ASSERT_EQ(RunIn(dir.path, run + " good.game good.out").status, 0);
      EXPECT_EQ(ReadText(dir / "bad.out"), ReadText(dir / "good.out")) << command << ", " << c.what;
      // Both outputs are removed because game2pgn appends to what it finds, and the next round
      // must not build on this one's text.
      std::filesystem::remove(dir / "bad.out");
      std::filesystem::remove(dir / "good.out");
    }
  }
}

TEST(GameFiles, DamagedRecordIsReported) {
  ScratchDir dir;
  WriteText(dir / "a.pgn", PgnThreeGames);
  ASSERT_EQ(RunIn(dir.path, "velkor pgn2game a.pgn a.game").status, 0);
  std::string bytes = ReadText(dir / "a.game");
  // This is the high byte of the header, so 0xC004 becomes 0x0004: the length still fits, but the
  // result bits are zero, a value that is not stored for a game.
  bytes[11] = 0;  // the second game's result field
  WriteText(dir / "a.game", bytes);
  for (const char* command : {"game2pgn", "game2pos"}) {
    const RunResult run = RunIn(dir.path, std::string("velkor ") + command + " a.game a.out");
    // A bad result field ends the run with status 1 after the one game before it, whereas a record
    // with an illegal move is passed over and the run goes on.
    EXPECT_EQ(run.output, "ERROR: WRONG RESULT\nconverted: 1 games.\n") << command;
    EXPECT_EQ(run.status, 1);
  }
  WriteText(dir / "b.pgn", CastlingGame);
  const RunResult append = RunIn(dir.path, "velkor pgn2game b.pgn a.game");
  // The records already in the output file are checked before anything is added, so the run stops
  // with no game converted and a.game stays as it was.
  EXPECT_EQ(append.output, "converted: 0 games. (skipped: 0)\nERROR: WRONG RESULT file: b.pgn\n");
  EXPECT_EQ(append.status, 1);
  EXPECT_EQ(ReadText(dir / "a.game"), bytes);
}

}  // namespace
