// The generator table, indexed by 2 x kind + side to move. The all-moves and
// capture generators take no CheckInfo, so they enter the table through thin
// adapters that drop it.

#include "movegen/generators.h"

namespace {

ScoredMove* BlackMovesEntry(ScoredMove* list, const CheckInfo&) { return GenerateBlackMoves(list); }
ScoredMove* WhiteMovesEntry(ScoredMove* list, const CheckInfo&) { return GenerateWhiteMoves(list); }
ScoredMove* BlackCapturesEntry(ScoredMove* list, const CheckInfo&) { return GenerateBlackCaptures(list); }
ScoredMove* WhiteCapturesEntry(ScoredMove* list, const CheckInfo&) { return GenerateWhiteCaptures(list); }

}  // namespace

const MoveGenerator MoveGenerators[6] = {
    BlackMovesEntry,    WhiteMovesEntry,       BlackCapturesEntry,
    WhiteCapturesEntry, GenerateBlackEvasions, GenerateWhiteEvasions,
};
