// Self-play training data: which positions are kept, and the datagen
// command as a user runs it: what it writes reads back as sound positions, a
// second run appends, the same seed plays the same games, and Ctrl-C or the
// end of its input stop it with everything written whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "board/fen.h"
#include "board/position.h"
#include "board/threadstate.h"
#include "engine/selfplay.h"
#include "eval/inittables.h"
#include "gamefiles/trainingdata.h"
#include "movegen/attacks.h"
#include "movegen/san.h"
#include "search/scores.h"

// ParseLongMove takes only the text and reads the pieces from the position ReadFen has just set,
// so the position must come first. There Black's e5 pawn can take the pawn on d4, which makes e5d4
// a capture, while g8f6 goes to an empty square.
TEST(SelfPlay, KeepsQuietPositionsOnly) {
  InitTables();
  ASSERT_TRUE(ReadFen("r1bqkbnr/pppp1ppp/2n5/4p3/3PP3/5N2/PPP2PPP/RNBQKB1R b KQkq - 0 3"));
  const Move quiet = ParseLongMove("g8f6");
  const Move capture = ParseLongMove("e5d4");
  // No pawn in this position stands one step from promoting, so this move is put together directly
  // instead of parsed.
  const Move promotion = MakeMoveWord(8, 0, PromoQueen);
  // The refused rows each break one condition. The last row sits just inside two limits at once:
  // ply FirstKeptPly and a score one above -MateScoreFloor are still kept. In the row before it
  // the ply equals the second number, and that is already too early.
  const struct {
    PositionFacts facts;
    bool kept;
  } cases[] = {
      {{30, 10, false, quiet, 35}, true},
      {{30, 10, true, quiet, 35}, false},                     // in check
      {{30, 10, false, capture, 35}, false},                  // the best move captures
      {{30, 10, false, promotion, 35}, false},                // or promotes
      {{30, 10, false, quiet, MateScore - 12}, false},        // a mate found
      {{30, 10, false, quiet, -MateScore + 7}, false},        // or suffered
      {{FirstKeptPly - 1, 4, false, quiet, 0}, false},        // the game's first plies
      {{FirstKeptPly + 2, FirstKeptPly + 2, false, quiet, 0}, false},  // still the opening
      {{FirstKeptPly, 4, false, quiet, -MateScoreFloor + 1}, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WorthLearning(c.facts), c.kept) << c.facts.ply << " " << c.facts.inCheck << " " << c.facts.score;
}

namespace {

// mkdtemp fills in the X's in place, so the template has to be a writable array and not a literal.
// The result is copied into the string before the array goes out of scope; a failure gives "".
std::string ScratchDirectory() {
  char directory[] = "/tmp/velkor-datagen-XXXXXX";
  return mkdtemp(directory) ? directory : "";
}

std::vector<TrainingRecord> ReadRecords(const std::string& path) {
  std::vector<TrainingRecord> records;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    TrainingRecord record;
    while (ReadTrainingRecord(file, record)) records.push_back(record);
    std::fclose(file);
  }
  return records;
}

// A missing file gives -1, which keeps it apart from an empty one with size 0.
long FileSize(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

// The shell changes into the scratch directory first, so relative file names in the arguments land
// there. Input is at its end from the start, and the callers still expect such a run to reach its
// position count. The result is the exit status, or -1 when the shell did not exit normally.
int RunDatagen(const std::string& directory, const std::string& arguments) {
  const std::string command =
      "cd " + directory + " && '" + VELKOR_BINARY + "' datagen " + arguments + " < /dev/null > /dev/null 2>&1";
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Started with its input on a pipe that the caller holds.
pid_t StartDatagen(const std::string& directory, const std::string& output, int& input) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[0], STDIN_FILENO);
    // Both original descriptors go once standard input is the copy. If the child kept the write
    // end, the caller's close could never show it an end of input.
    close(fds[0]);
    close(fds[1]);
    if (chdir(directory.c_str()) != 0) _exit(127);
    std::freopen("/dev/null", "w", stderr);
    execl(VELKOR_BINARY, VELKOR_BINARY, "datagen", output.c_str(), "--threads", "2", "--nodes", "400",
          static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit ends the child at once, so it does not return into the
    // test runner as a second copy of it.
    _exit(127);
  }
  close(fds[0]);
  // The write end now belongs to the caller: as long as it stays open, the program sees no end of
  // input.
  input = fds[1];
  return pid;
}

// Waits for the file to hold some records, then for the program to end.
int WaitForRecordsThenExit(pid_t pid, const std::string& path, void (*stop)(pid_t, int), int input) {
  // Polls for at most 600 times 50 ms, about 30 seconds, then goes on to stop the program either
  // way; the caller checks the size afterwards.
  for (int i = 0; i < 600 && FileSize(path) < 20 * TrainingRecordBytes; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  stop(pid, input);
  int raw = 0;
  waitpid(pid, &raw, 0);
  // A program killed by the signal, instead of handling it and exiting, gives -1 and so fails the
  // caller's check for 0.
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

}  // namespace

TEST(Datagen, WritesSoundPositionsAndAppends) {
  InitTables();
  const std::string directory = ScratchDirectory();
  const std::string path = directory + "/data.bin";
  ASSERT_EQ(RunDatagen(directory, "data.bin --threads 2 --nodes 400 --positions 150 --seed 5"), 0);
  const std::vector<TrainingRecord> first = ReadRecords(path);
  ASSERT_GE(first.size(), 150u);
  EXPECT_EQ(FileSize(path) % TrainingRecordBytes, 0);
  for (const TrainingRecord& record : first) {
    TrainingPosition position;
    ASSERT_TRUE(UnpackRecord(record, position));
    // Besides checking the FEN, this puts the position on the board that FindCheckers reads next.
    ASSERT_TRUE(ReadFen(position.fen)) << position.fen;
    CheckInfo check{};
    FindCheckers(check);
    EXPECT_EQ(check.Checkers, 0u) << "kept in check: " << position.fen;
    EXPECT_GE(position.gamePly, FirstKeptPly) << position.fen;
    EXPECT_LT(position.whiteScore, MateScoreFloor);
    EXPECT_GT(position.whiteScore, -MateScoreFloor);
  }

  // A run killed in mid-write leaves a record cut off: the next run drops it
  // and appends whole records after the ones before.
  { std::ofstream(path, std::ios::binary | std::ios::app).write("cut off", 7); }
  // The number asked for is 50 above what the first run left: after 150 records it is 200, and the
  // file must then hold at least 200.
  ASSERT_EQ(RunDatagen(directory, "data.bin --threads 1 --nodes 400 --positions " + std::to_string(first.size() + 50)), 0);
  const std::vector<TrainingRecord> both = ReadRecords(path);
  EXPECT_EQ(FileSize(path) % TrainingRecordBytes, 0);
  ASSERT_GE(both.size(), first.size() + 50);
  // The first run's records must still open the file, byte for byte. The size check above makes
  // sure that both is long enough for this comparison.
  EXPECT_TRUE(std::equal(first.begin(), first.end(), both.begin(), [](const TrainingRecord& a, const TrainingRecord& b) {
    return std::equal(std::begin(a.bytes), std::end(a.bytes), std::begin(b.bytes));
  }));
  std::system(("rm -rf " + directory).c_str());
}

// Each run gets a file of its own, because a second run on the same file would append. A single
// thread keeps the order of the records free of scheduling between workers.
TEST(Datagen, TheSameSeedPlaysTheSameGames) {
  const std::string directory = ScratchDirectory();
  ASSERT_EQ(RunDatagen(directory, "a.bin --threads 1 --nodes 300 --positions 100 --seed 77"), 0);
  ASSERT_EQ(RunDatagen(directory, "b.bin --threads 1 --nodes 300 --positions 100 --seed 77"), 0);
  ASSERT_EQ(RunDatagen(directory, "c.bin --threads 1 --nodes 300 --positions 100 --seed 78"), 0);
  const std::vector<TrainingRecord> a = ReadRecords(directory + "/a.bin"), b = ReadRecords(directory + "/b.bin"),
                                    c = ReadRecords(directory + "/c.bin");
  ASSERT_GE(a.size(), 100u);
  ASSERT_GE(b.size(), 100u);
  // Compares the first 100 records only, as a run may write more than it was asked for.
  auto same = [](const std::vector<TrainingRecord>& x, const std::vector<TrainingRecord>& y) {
    for (std::size_t i = 0; i < 100; ++i)
      if (!std::equal(std::begin(x[i].bytes), std::end(x[i].bytes), std::begin(y[i].bytes))) return false;
    return true;
  };
  EXPECT_TRUE(same(a, b));
  // A different seed must give different records; otherwise a program that ignored the seed would
  // pass too.
  EXPECT_FALSE(same(a, c));
  std::system(("rm -rf " + directory).c_str());
}

TEST(Datagen, CtrlCAndTheEndOfInputStopItCleanly) {
  // The Ctrl-C entry leaves the pipe open, so the signal alone has to end the run; the other entry
  // sends no signal and only closes the pipe.
  const struct {
    const char* how;
    void (*stop)(pid_t, int);
  } ways[] = {
      {"Ctrl-C", [](pid_t pid, int) { kill(pid, SIGINT); }},
      {"end of input", [](pid_t, int input) { close(input); }},
  };
  for (const auto& way : ways) {
    const std::string directory = ScratchDirectory();
    int input = -1;
    const pid_t pid = StartDatagen(directory, "data.bin", input);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitForRecordsThenExit(pid, directory + "/data.bin", way.stop, input), 0) << way.how;
    const long size = FileSize(directory + "/data.bin");
    EXPECT_GE(size, 20 * TrainingRecordBytes) << way.how;
    EXPECT_EQ(size % TrainingRecordBytes, 0) << way.how;
    close(input);
    std::system(("rm -rf " + directory).c_str());
  }
}

TEST(Datagen, RefusesBadArguments) {
  const std::string directory = ScratchDirectory();
  // In turn: nothing at all, no output file, zero threads, a count that is no number, an option
  // without its value, an unknown option, and an openings file that does not exist.
  for (const char* arguments : {"", "--threads 2", "out.bin --threads 0", "out.bin --nodes x", "out.bin --seed",
                                "out.bin --frob 1", "out.bin --openings missing.pgn"})
    EXPECT_NE(RunDatagen(directory, arguments), 0) << arguments;
  std::system(("rm -rf " + directory).c_str());
}
