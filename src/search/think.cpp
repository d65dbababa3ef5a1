#include "search/search.h"
#include "search/searchstack.h"

int IterationDepth;
char PvText[2048];

Move Think() {
  RootMoves[0].move = 0;
  RootMoves[0].score = 0;
  return 0;
}
