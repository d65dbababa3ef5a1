// Many games in one engine process, as a match tool plays them: self-play
// against a second process, pondering on, the book in place, "new" and
// "result" between games. Every move is checked by independent rules and
// every claim against them; no move may come late or not at all; resident
// memory stays flat after the first games and the log grows by a bounded
// amount per game.
//   VELKOR_LONG_RUN_GAMES=200 ./engine_tests --gtest_filter='LongRun*'
// runs the long form (the suite plays a few games).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "harness/match_referee.h"

namespace {

int GamesToPlay() {
  const char* games = std::getenv("VELKOR_LONG_RUN_GAMES");
  return games && std::atoi(games) > 0 ? std::atoi(games) : 6;
}

long long ResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atoll(line.c_str() + 6);
  return -1;
}

long long LogBytes(const EngineProcess& engine) {
  std::error_code error;
  const auto size = std::filesystem::file_size(engine.dir + "/Velkor.log", error);
  return error ? -1 : static_cast<long long>(size);
}

void StartWithBook(EngineProcess& engine) {
  const std::string dir = MakeTempDir();
  std::filesystem::copy_file(VELKOR_BOOK, dir + "/Velkor.book");
  ASSERT_TRUE(StartEngineProcess(engine, dir));
  ASSERT_TRUE(Handshake(engine));
  Send(engine, "hard");
}

}  // namespace

TEST(LongRun, ManyGamesInOneProcessStayLegalTimelyAndBounded) {
  EngineProcess subject, opponent;
  StartWithBook(subject);
  StartWithBook(opponent);
  const referee::Control control{"level 0 0:02 0.1", 2000, 100, 160};
  const int games = GamesToPlay();
  const int settled = games < 10 ? 2 : 5;  // games after which memory must stay flat
  long long settledKb = 0, largestKb = 0, previousLog = LogBytes(subject), largestLogGrowth = 0;
  long long lowestClock = 1LL << 40, plies = 0;
  for (int number = 1; number <= games; ++number) {
    referee::Side subjectSide{&subject}, opponentSide{&opponent};
    const bool subjectWhite = number % 2 == 1;
    referee::Match match(subjectWhite ? subjectSide : opponentSide, subjectWhite ? opponentSide : subjectSide,
                         control, static_cast<unsigned>(number));
    const referee::Outcome outcome = match.Play();
    ASSERT_EQ(outcome.failure, "") << "game " << number << " after " << outcome.plies << " plies";
    plies += outcome.plies;
    lowestClock = std::min(lowestClock, outcome.lowestClockMs);
    const long long resident = ResidentKb(subject.pid);
    if (number == settled) settledKb = resident;
    largestKb = std::max(largestKb, resident);
    const long long log = LogBytes(subject);
    largestLogGrowth = std::max(largestLogGrowth, log - previousLog);
    previousLog = log;
  }
  std::printf("games %d, plies %lld, lowest clock %lld ms, resident %lld kB after game %d, largest %lld kB, "
              "log %lld bytes, largest growth in a game %lld bytes\n",
              games, plies, lowestClock, settledKb, settled, largestKb, previousLog, largestLogGrowth);
  EXPECT_LE(largestKb - settledKb, 16 * 1024) << "resident memory grew";
  EXPECT_LE(largestLogGrowth, 4 * 1024 * 1024) << "the log grew without bound in one game";
  EXPECT_EQ(DiscardEngine(subject), 0);
  EXPECT_EQ(DiscardEngine(opponent), 0);
}
