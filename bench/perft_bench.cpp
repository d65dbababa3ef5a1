// Speed of the move tree walk: generators, make/unmake and the check test
// together, reported as leaf nodes per second of perft.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "board/fen.h"
#include "board/tables.h"
#include "book/positionsetup.h"
#include "eval/inittables.h"
#include "movegen/perft.h"

namespace {

const char* const StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const char* const KiwipeteFen = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -";

void PerftFrom(benchmark::State& state, const char* fen) {
  // The benchmark library may call this function several times per registration while it settles
  // the iteration count, so the flag keeps InitTables to a single run.
  static bool tablesBuilt = false;
  if (!tablesBuilt) {
    InitTables();
    tablesBuilt = true;
  }
  if (!SetPosition(fen, false)) {
    // SkipWithError only marks the run as failed; the return is what keeps Perft off a refused
    // position.
    state.SkipWithError("position refused");
    return;
  }
  const int depth = static_cast<int>(state.range(0));
  std::uint64_t leaves = 0;
  for (auto _ : state) {
    const std::uint64_t count = Perft(depth);
    benchmark::DoNotOptimize(count);
    leaves += count;
  }
  // Total over passes gives the leaves of one walk, which can be held against the known perft
  // numbers: 4865609 for the start position at depth 5.
  state.counters["leaves"] = static_cast<double>(leaves / state.iterations());
  state.counters["leaves/s"] = benchmark::Counter(static_cast<double>(leaves), benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(PerftFrom, start, StartFen)->Arg(5)->Unit(benchmark::kMillisecond);
// One fixed pass, since depth 6 already walks about 119 million leaves.
BENCHMARK_CAPTURE(PerftFrom, start, StartFen)->Arg(6)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PerftFrom, kiwipete, KiwipeteFen)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
