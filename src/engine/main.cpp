#include <cstring>

#include "engine/commandloop.h"
#include "gamefiles/commands.h"
#include "movegen/perft.h"
#include "search/bench.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "perft") == 0) return PerftCommand(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "bench") == 0) return BenchCommand(argc, argv);
  if (argc > 1 && IsGameFileCommand(argv[1])) return GameFileCommand(argc, argv);
  CommandLoop();
  return 0;
}
