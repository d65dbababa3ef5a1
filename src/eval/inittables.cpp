/*
 * Builds the board and evaluation tables.
 */
#include "eval/inittables.h"

#include "board/tables.h"
#include "eval/evaluate.h"

void InitTables() {
  // Outside the guard, so every call runs it.
  InitBoardTables();
  static bool evalTablesBuilt = false;
  if (evalTablesBuilt) return;
  InitEvalTables();
  evalTablesBuilt = true;
}
