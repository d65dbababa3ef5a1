// Draws by insufficient material, the fifty-move rule and repetition.
#pragma once

#include "board/types.h"

Move CheckDraw(int repetitions);
int RepetitionRisk(Move move);
