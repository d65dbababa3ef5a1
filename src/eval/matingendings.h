// A bare king against enough material to mate it, with no pawns left: the
// evaluation network has hardly ever seen such positions, and scores them as
// an ordinary advantage with no idea of how the mate is forced. Here they are
// scored as won, and the score grows as the defending king is driven to the
// edge (with bishop and knight, to a corner the bishop covers) and the
// attacking king comes close, so that the search finds its way to the mate.
// A stalemate of the defending king to move is scored as the draw it is:
// the search would take it for a win at a leaf.
#pragma once

// Every such score lies within this bound and above WonEndingFloor, for the
// strong side; any ordinary advantage stays below the floor.
inline constexpr int WonEndingFloor = 5000;
inline constexpr int WonEndingCeiling = 6900;

// The score of the calling thread's Position, the side to move's view, when
// it is a bare king against mating material with no pawns on the board;
// false for any other position (score is then left alone).
bool MatingEndingScore(int& score);
