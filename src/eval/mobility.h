// Mobility: how many useful squares each knight, bishop, rook and queen
// reaches. The Modern search adds it to the evaluation; the Classic one
// evaluates without it.
#pragma once

// White's view, in centipawns: the squares a piece attacks that hold no piece
// of its own and no enemy pawn guards, counted against a typical number for
// its kind. Long-range pieces weigh their reach more as the board empties.
int MobilityScore();
