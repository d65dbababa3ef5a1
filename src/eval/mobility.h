// The pieces' activity: how many useful squares each knight, bishop, rook and
// queen reaches, how hard they press the enemy king, and which of them enemy
// pawns attack. The Modern search adds it to the evaluation; the Classic one
// evaluates without it.
#pragma once

// White's view, in centipawns, each. Mobility: the squares a piece attacks
// that hold no piece of its own and no enemy pawn guards, counted against a
// typical number for its kind; long-range pieces weigh their reach more as
// the board empties.
int MobilityScore();
// Two or more pieces attacking the squares around the enemy king: the
// pressure (per attacked square, 2 for a knight or bishop, 3 for a rook, 4
// for a queen) squared and halved, at most 500, half of it without the
// queen, fading as the pieces come off.
int KingDangerScore();
// A piece an enemy pawn attacks: 30 for a knight or bishop, 45 for a rook,
// 50 for a queen.
int PawnThreatScore();
// The three together, from one look at each piece's attacks.
int PieceActivityScore();
