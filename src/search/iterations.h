// What every iterative deepening shares, Classic's and Modern's: the report
// of each finished iteration and of the search's end, and the check of a
// move from the table or a helper thread against the root.
#pragma once

#include "board/types.h"

// The search of the game begins: its clock starts and the reporter hears of it.
void BeginSearchReport();
// A finished iteration of depth IterationDepth with score v: the log keeps
// the deeper ones and mates (logged), the reporter hears of those or of all.
void ReportIteration(int v, bool logged);
// Line number line (from 1) of a search for several lines, its score and
// principal variation (coordinate moves), as ReportIteration would tell it.
void ReportPvLine(int line, int v, const char* pv);
// The iteration IterationDepth fell outside its aspiration window with score
// v, a bound only: 1 above the window (a lower bound), -1 below it (an upper
// bound). Only a reporter that hears of every iteration hears of these.
void ReportBound(int v, int bound);
// The search is over: its deepest finished iteration and the score of its move.
void EndSearchReport(int depth, int score);
// The main search's progress for a status line: an iteration begins, the
// root has this many legal moves, a root move (its number counting from 1)
// begins. Helpers report nothing.
void NoteIterationStart(int depth);
void NoteRootMoveCount(int count);
void NoteRootMove(Move move, int number);
// A search of limited strength (strength.h) plays one of its lines by
// chance: the move and score of the search's result become those of the line.
void PlayLimitedChoice(Move& bestMove, int& bestScore);
// Writes the root's FEN to the log.
void LogSearchRoot();
// Whether the root has the move; for the words of a finished game, whether
// the root is so.
bool FitsRoot(Move move);
