// A strength a person can beat. The limited engine looks less far (a node
// budget that grows with the rating) and weighs a few plausible moves, the
// best lines of its search, choosing among them by chance: the further a move
// falls short of the best, the less often it is played, and the higher the
// rating, the less it forgives. Its mistakes are the moves a weaker player
// would consider, never a piece thrown away at random.
#pragma once

#include <cstdint>

#include "board/types.h"
#include "search/strengthlimit.h"

// The lines a limited search weighs: four while it chooses among them by
// chance, one fewer every 100 points above, down to one from 2100 up, where
// the look of a single line goes further for the same nodes.
int LimitedLines(int elo);
// The nodes a search at this rating may spend on a move. The limit is
// measured on the Modern search, which a limited strength always plays: it
// reaches the highest ratings, and one scale serves whatever Search says.
std::uint64_t LimitedNodes(int elo);
// The limited search's choice among the lines of its last iteration (the
// first line's move when it has one line only); seed makes the chance.
ScoredMove ChooseLimitedMove(int elo, std::uint64_t seed);
