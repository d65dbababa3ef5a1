// The static evaluation as the searches take it: held within the mate scores'
// floor.
#pragma once

#include "eval/evaluate.h"
#include "search/scores.h"

// The evaluation, finished from its first step (EvaluateAllButPawns).
inline int StaticScore(int allButPawns) {
  int score = FinishEvaluation(allButPawns);
  if (score > MateScoreFloor) return MateScoreFloor;
  if (score < -MateScoreFloor) return -MateScoreFloor;
  return score;
}

inline int StaticScore() { return StaticScore(EvaluateAllButPawns()); }
