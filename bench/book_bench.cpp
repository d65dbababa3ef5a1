// What a new game costs with a large book: 10,000 random lines of 16 plies,
// loaded alone and as part of the whole setup that "new" performs (clearing
// the transposition table included).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>

#include "board/fen.h"
#include "board/makemove.h"
#include "board/position.h"
#include "board/tables.h"
#include "book/book.h"
#include "book/positionsetup.h"
#include "eval/inittables.h"
#include "movegen/attacks.h"
#include "movegen/generators.h"
#include "search/searchstack.h"

namespace {

const char* const StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
constexpr int BookLines = 10000;
constexpr int BookPlies = 16;

// One random legal line from the starting position, as book bytes.
std::string RandomLine(std::mt19937& random) {
  static ScoredMove list[2048];
  std::string record(1, static_cast<char>(BookPlies));
  PlyRecord records[BookPlies];
  Move made[BookPlies];
  int count = 0;
  while (count < BookPlies) {
    ScoredMove* end = MoveGenerators[GenerateAll + SideToMove](list, *CurrentPly);
    std::shuffle(list, end, random);
    Move chosen = 0;
    for (ScoredMove* entry = list; entry < end && !chosen; ++entry) {
      SaveSnapshot(&records[count]);
      MakeMove(entry->move, &records[count]);
      if (!KingLeftInCheck(entry->move, SideToMove ^ 1)) chosen = entry->move;
      UnmakeMove(entry->move, &records[count]);
    }
    if (!chosen) break;
    SaveSnapshot(&records[count]);
    MakeMove(chosen, &records[count]);
    made[count++] = chosen;
    record += static_cast<char>(chosen & 0xFF);
    record += static_cast<char>(chosen >> 8);
  }
  while (count > 0) {
    --count;
    UnmakeMove(made[count], &records[count]);
  }
  return record.size() == 1 + 2 * BookPlies ? record : RandomLine(random);
}

// Writes the book into a scratch directory and works there, as the engine
// finds its book in its working directory.
void PrepareBook() {
  static bool ready = false;
  if (ready) return;
  ready = true;
  InitTables();
  SetPosition(StartFen, false);
  std::mt19937 random(20261216);
  std::string bytes = std::to_string(BookLines) + "\n";
  for (int i = 0; i < BookLines; ++i) bytes += RandomLine(random);
  char dir[] = "/tmp/velkor-book-bench-XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0) return;
  if (std::FILE* file = std::fopen(BookFileName, "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
}

void LoadBookOnly(benchmark::State& state) {
  PrepareBook();
  SetPosition(StartFen, false);
  for (auto _ : state) {
    if (!LoadBook(BookFileName)) state.SkipWithError("book refused");
  }
  state.counters["lines/s"] = benchmark::Counter(double(BookLines) * state.iterations(), benchmark::Counter::kIsRate);
}

void NewGameWithBook(benchmark::State& state) {
  PrepareBook();
  for (auto _ : state) {
    if (!SetPosition(StartFen, true)) state.SkipWithError("setup refused");
  }
}

BENCHMARK(LoadBookOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(NewGameWithBook)->Unit(benchmark::kMillisecond);

}  // namespace
