// Shared set-up for the search tests: tables built once, a position from FEN,
// the search stack at the root, no stop request.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "board/fen.h"
#include "board/makemove.h"
#include "board/notation.h"
#include "board/position.h"
#include "board/tables.h"
#include "book/positionsetup.h"
#include "engine/xboardoutput.h"
#include "eval/evaluate.h"
#include "eval/inittables.h"
#include "movegen/attacks.h"
#include "movegen/generators.h"
#include "search/classic.h"
#include "search/draw.h"
#include "search/hashtable.h"
#include "search/search.h"
#include "search/searchcontrol.h"
#include "search/searchreport.h"
#include "search/searchstack.h"

// The search reports as it does to an xboard interface: the tests read its
// thinking lines.
inline void InitOnce() {
  static bool done = [] {
    InitTables();
    InitEvalTables();
    SetSearchReporter(&XboardReporter);
    return true;
  }();
  (void)done;
}

// The limits of a search to the given depth, as the engine gives them.
inline SearchLimits DepthLimits(int depth) {
  SearchLimits limits;
  limits.depth = depth;
  return limits;
}

inline void SetUpPosition(const char* fen) {
  InitOnce();
  ASSERT_TRUE(SetPosition(fen, false)) << fen;
  CurrentPly = SearchStack;
  SearchStack[0].listEnd = nullptr;
  StopFlag = 0;
  FailState = 0;
  EngineState = Waiting;
  SetRunningSearchLimits(SearchLimits{});
  NodeCount = 0;
  CheckCount[0] = CheckCount[1] = 0;
  IterationDepth = 2;
}

// Plays moves of the game in coordinate notation, separated by blanks.
inline void PlayGameMoves(const char* moves) {
  std::istringstream words(moves);
  std::string word;
  while (words >> word) ASSERT_TRUE(ApplyGameMove(TextToMove(word.c_str()))) << word;
}

// Moves from the Position itself (TextToMove reads the game snapshot, which
// equals the Position between searches).
inline Move MoveOf(const char* text) { return TextToMove(text); }

inline std::string MoveText(Move move) {
  char text[8];
  MoveToText(text, move);
  return text;
}

// Puts the search at a node of the given ply whose parent's list ends at
// listStart, as if the line above had been searched.
inline void EnterNode(int ply, ScoredMove* listStart = MoveStack) {
  CurrentPly = &SearchStack[ply];
  if (ply > 0) SearchStack[ply - 1].listEnd = listStart;
  CurrentPly->listEnd = nullptr;
}

// The entry of the current position with the other side to move: where a
// null move's child stores its result.
inline const HashEntry* NullChildEntry() {
  SideToMove ^= 1;
  const HashEntry* entry = FindHashEntry();
  SideToMove ^= 1;
  return entry;
}

// Whether the move is legal in the current position.
inline bool IsLegalHere(Move move) {
  ScoredMove list[256];
  CheckInfo info{};
  ScoredMove* end = MoveGenerators[GenerateAll + SideToMove](list, info);
  for (ScoredMove* entry = list; entry < end; ++entry) {
    if (entry->move != move) continue;
    SaveSnapshot(CurrentPly);
    MakeMove(move, CurrentPly);
    bool legal = !KingLeftInCheck(move, SideToMove ^ 1);
    UnmakeMove(move, CurrentPly);
    return legal;
  }
  return false;
}
