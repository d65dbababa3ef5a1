// The memory and the cores an interface gives the engine: "memory N" sizes the
// transposition table to fit N megabytes with everything else, the engine's
// resident memory follows, and a table the system cannot give falls back to
// one it can, with a word to the user.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/engine_board.h"
#include "harness/engine_process.h"
#include "harness/uci_session.h"

namespace {

// Sanitizers keep large shadow mappings of their own: resident memory and
// address-space limits mean something only without them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif

long long ResidentMegabytes(const EngineProcess& engine) {
  std::ifstream status("/proc/" + std::to_string(engine.pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stoll(line.substr(6)) / 1024;
  return -1;
}

class Resources : public ::testing::Test {
 protected:
  void TearDown() override {
    if (engine.dir.empty()) return;
    EXPECT_EQ(DiscardEngine(engine), 0);
  }

  void Start(long long addressSpaceLimit = 0) {
    engine.addressSpaceLimit = addressSpaceLimit;
    ASSERT_TRUE(StartEngineProcess(engine));
    ASSERT_TRUE(Handshake(engine));
  }

  // A short search from the start position; its move, or "".
  std::string SearchAMove() {
    for (const char* word : {"new", "st 0.3", "go"}) Send(engine, word);
    return WaitForLine(engine, {"move "}, 30000);
  }

  // The log's latest line about the table ("" when none), once every earlier
  // word has taken effect.
  std::string TableLine() {
    Send(engine, "ping 7");
    EXPECT_EQ(WaitForLine(engine, {"pong 7"}, 30000), "pong 7");
    const std::vector<std::string> lines = LogLinesWith(engine, "-M: hash table ");
    return lines.empty() ? "" : lines.back();
  }

  EngineProcess engine;
};

TEST_F(Resources, MemorySizesTheTableAndResidentMemoryFollows) {
  const struct {
    const char* memory;
    const char* table;
    long long lowestMb;   // resident memory once the table is in use
    long long highestMb;
  } cases[] = {
      {"memory 16", "-M: hash table 4.5 MB", 0, 40},
      {"memory 1024", "-M: hash table 576 MB", 560, 700},
      {"memory 1", "-M: hash table 72 KB", 0, 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.memory);
    engine = EngineProcess();
    Start();
    Send(engine, c.memory);
    EXPECT_EQ(TableLine(), c.table);
    EXPECT_NE(SearchAMove(), "");
    if (!Sanitized) {
      // The ping that read the table's size was answered once it was resident.
      const long long resident = ResidentMegabytes(engine);
      EXPECT_GE(resident, c.lowestMb);
      EXPECT_LE(resident, c.highestMb);
    }
    EXPECT_EQ(DiscardEngine(engine), 0);
  }
  engine = EngineProcess();
}

// Each search thread takes its share of the memory, and the table the rest.
TEST_F(Resources, MemoryIsSharedOutAgainWhenTheCoresChange) {
  Start();
  Send(engine, "cores 4");
  Send(engine, "memory 50");
  EXPECT_EQ(TableLine(), "-M: hash table 18 MB");
  Send(engine, "cores 1");
  EXPECT_EQ(TableLine(), "-M: hash table 36 MB");
  EXPECT_NE(SearchAMove(), "");
}

// A request that comes while the engine thinks holds for the next search.
TEST_F(Resources, MemoryDuringASearchTakesEffectBeforeTheNext) {
  Start();
  for (const char* word : {"new", "easy", "st 1", "go", "memory 16"}) Send(engine, word);
  EXPECT_NE(WaitForLine(engine, {"move "}, 30000), "");
  EXPECT_EQ(TableLine(), "");
  EXPECT_NE(SearchAMove(), "");
  EXPECT_EQ(TableLine(), "-M: hash table 4.5 MB");
}

// An interface that asks whether the engine is ready before it starts the
// clock gets its answer once the default 144 MB table is resident, so the
// first search does not fault its pages in on the mover's time.
TEST(TableResidence, ReadyokAndPongComeOnceTheTableIsResident) {
  if (Sanitized) GTEST_SKIP() << "a sanitizer's shadow memory blurs the resident size";
  {
    EngineProcess engine;
    ASSERT_TRUE(uci::Open(engine));
    ASSERT_TRUE(uci::Ready(engine));
    EXPECT_GE(ResidentMegabytes(engine), 144);
    EXPECT_EQ(DiscardEngine(engine), 0);
  }
  {
    EngineProcess engine;
    ASSERT_TRUE(StartEngineProcess(engine));
    ASSERT_TRUE(Handshake(engine));
    Send(engine, "ping 1");
    EXPECT_EQ(WaitForLine(engine, {"pong 1"}, 30000), "pong 1");
    EXPECT_GE(ResidentMegabytes(engine), 144);
    EXPECT_EQ(DiscardEngine(engine), 0);
  }
}

TEST_F(Resources, ATableTheSystemCannotGiveFallsBackToOneItCan) {
  if (Sanitized) GTEST_SKIP() << "a sanitizer needs more address space than the limit leaves";
  Start(500LL << 20);
  Send(engine, "memory 1024");
  EXPECT_NE(WaitForLine(engine, {"telluser Velkor: no memory for a 576 MB hash table; it has 288 MB"}, 30000),
            "");
  EXPECT_EQ(TableLine(), "-M: hash table 288 MB");
  EXPECT_NE(SearchAMove(), "");
}

}  // namespace
