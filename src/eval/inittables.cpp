#include "eval/inittables.h"

#include <cstdio>
#include <cstdlib>

#include "board/tables.h"
#include "eval/evaluate.h"
#include "eval/network.h"

void InitTables() {
  InitBoardTables();
  static bool evalTablesBuilt = false;
  if (evalTablesBuilt) return;
  InitEvalTables();
  // A built-in network that does not read is a broken build, not a setting.
  if (const char* problem = UseBuiltInNetwork()) {
    std::fprintf(stderr, "velkor: the built-in network is unusable: %s\n", problem);
    std::abort();
  }
  evalTablesBuilt = true;
}
