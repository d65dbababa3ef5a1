// Several best lines at once, for analysis: each iteration searches the root
// once per line, the first moves of the better lines left out, so that every
// line's score is exact for its own first move. Only the thread that searches
// the game looks for more than one line; helpers search the whole root and
// fill the table as ever.
#pragma once

#include "board/threadstate.h"
#include "board/types.h"

// How many lines the search gives: as many as its limits ask, at most as many
// as the root has moves to search.
int PvLinesFor(int rootMoves);

// The iteration's first line is found with score v, its move first in
// RootMoves: searches the others in turn, each with searchLine (a search of
// the root with a full window), leaving out the first moves of the lines
// found before it. Afterwards the root searches all its moves again, and the
// lines' first moves stand first in RootMoves with their scores: the first
// line's (the move), then the others by score. A stop keeps the lines found
// before it.
void SearchFurtherPvLines(int lines, int v, int (*searchLine)());
// The lines the last iteration found: 0 or 1 for a search of one line.
int PvLinesKept();
// Line index of the last iteration (0 the best): its first move and its score.
Move PvLineMove(int index);
int PvLineScore(int index);
// A new search has found no line yet.
void ForgetPvLines();
// Tells the reporter of the lines of the last iteration, best first.
void ReportPvLines();
