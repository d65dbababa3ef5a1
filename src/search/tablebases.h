// Syzygy endgame tablebases, read through the Fathom probing library: the
// tables are loaded from the folders the interface names, the search asks
// their win-draw-loss result (WDL) of positions with few pieces, and the root
// ranks its moves by the distance to the next capture or pawn move (DTZ), so
// that a result the tables promise is kept and the conversion goes forward.
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/types.h"
#include "search/searchlimits.h"

// Loads the tables of the folders of path (separated by ':'); an empty path,
// or "<empty>", unloads them. Only while no search runs. Writes what was
// found to message; false when the path gives no table at all, or names a
// folder that is not there, or damaged files (the sound tables are used
// all the same).
bool LoadTablebases(const char* path, char* message, std::size_t size);
// The most pieces any loaded table holds; 0 without tables.
int TablebasePieces();
bool TablebasesLoaded();

// The settings: the least depth of a probe in the search, whether a win
// that takes longer than the fifty-move rule allows counts as a draw, and
// the most pieces probed (0: none). Any time; read by the next probes.
void SetTablebaseProbeDepth(int depth);
void SetTablebaseFiftyMoveRule(bool on);
void SetTablebaseProbeLimit(int pieces);

// The WDL of the calling thread's position from the side to move: -2 lost,
// -1 lost but saved by the fifty-move rule, 0 drawn, 1 won but too slowly
// for it, 2 won; TablebaseUnknown when the tables cannot tell.
inline constexpr int TablebaseUnknown = 99;
int ProbeWdl();
// The distance in plies from the calling thread's position to the next
// capture or pawn move (mate included) by the best play the tables know,
// from the side to move: positive when it wins, negative when it loses, 0
// drawn; TablebaseUnknown when they cannot tell. Not while a search runs:
// the library's distance probe is not made for several threads.
int ProbeDtz();
// Whether the search probes the calling thread's position, reached at a node
// of this depth: the running search probes at all, few enough pieces for
// the tables, no castling right, and the move before was a capture or a pawn
// move (the tables know no fifty-move count).
bool SearchMayProbe(int depth);
// The search's score of a probed WDL at ply: a win above every evaluation and
// below every mate, a draw 0, and with the fifty-move rule a cursed win or
// blessed loss a point from the draw.
int TablebaseSearchScore(int wdl, int ply);

// At the root of a search, before its threads start: when the calling
// thread's position is in the tables, its legal moves are ranked by their
// result and only those of the best rank stay in limits.searchMoves (among
// those the limits already allowed, if any); the search then probes no
// further when the ranking came from the DTZ tables, which guide the
// conversion themselves. Without tables, or for a root the tables do not
// hold, nothing changes.
void RankRootByTablebases(SearchLimits& limits);
// The root's score by the tables for the report: the score v the search found
// when it is a mate, the tables' result otherwise; v itself when the root is
// not in the tables.
int ShownRootScore(int v);
// Probes of the root ranking, counted with the search threads' own.
std::uint64_t RootTablebaseHits();

// Each search thread counts its probes (TablebaseHits, threadstate.h).
