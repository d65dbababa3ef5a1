// Passed pawns in the ending: what the pawn-structure score cannot see,
// because it knows only pawns. Modern adds it to the evaluation; Classic
// evaluates without it.
#pragma once

// White's view, in centipawns: each passed pawn gains more the further it
// has come (more than in proportion to its advance), half as much while a
// piece stands on the square in front of it, and more as the enemy king is
// further from that square than its own king. The term grows as the pieces
// come off: nothing at full material, all of it with kings and pawns alone.
int PassedPawnEndingScore();
