/*
 * Adds five separately computed scores into one total.
 */
#include "eval/moderneval.h"

#include "eval/evaluate.h"
#include "eval/learnedsquares.h"
#include "eval/learnedterms.h"
#include "eval/mobility.h"
#include "eval/passedpawns.h"

int ModernAllButPawns() {
  // Each term must be White's view, since FinishEvaluation turns the sign later.
  return EvaluateAllButPawns() + PieceActivityScore() + PassedPawnEndingScore() + LearnedScore() + LearnedTermsScore();
}
