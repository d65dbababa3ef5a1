// The six pseudo-legal move generators and the table that selects them by
// kind (all moves, captures, evasions) and side to move.
#pragma once

#include "board/types.h"

ScoredMove* GenerateWhiteMoves(ScoredMove* list);
ScoredMove* GenerateBlackMoves(ScoredMove* list);
ScoredMove* GenerateWhiteCaptures(ScoredMove* list);
ScoredMove* GenerateBlackCaptures(ScoredMove* list);
ScoredMove* GenerateWhiteEvasions(ScoredMove* list, const CheckInfo& info);
ScoredMove* GenerateBlackEvasions(ScoredMove* list, const CheckInfo& info);

// All six share one signature so that they fit one table; the all-moves and
// capture generators ignore the CheckInfo.
using MoveGenerator = ScoredMove* (*)(ScoredMove* list, const CheckInfo& info);
extern const MoveGenerator MoveGenerators[6];

inline constexpr int GenerateAll = 0;
inline constexpr int GenerateCaptures = 2;
inline constexpr int GenerateEvasions = 4;
