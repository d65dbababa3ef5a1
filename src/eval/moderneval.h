// The Modern search's evaluation: Classic's, with the pieces' activity
// (mobility, king danger, pieces under pawn attack), passed pawns in the
// ending and the corrections learned from games added.
#pragma once

// Everything but the pawn structure, White's view; FinishEvaluation adds the
// pawns and turns it to the side to move, as with Classic's first step.
int ModernAllButPawns();
