// The per-ply records of the search, the shared move buffer, killers, history
// scores, counters, the null move and the move ordering.
#pragma once

#include "board/types.h"

inline constexpr int SearchStackSize = 136;
inline constexpr int MoveStackSize = 16512;

extern PlyRecord SearchStack[SearchStackSize];
extern PlyRecord* CurrentPly;
extern ScoredMove MoveStack[MoveStackSize];
inline ScoredMove* const RootMoves = MoveStack;
extern std::uint32_t HistoryScores[2][4096];
extern std::uint32_t NodeCount;
// The deepest ply any node of the current search reached (UCI's "seldepth").
extern int SelDepth;
// The search raises StopFlag itself once NodeCount reaches this (UCI's "go
// nodes"); the largest count means no limit.
extern std::uint32_t NodeLimit;
extern int CheckCount[2];

void ClearSearchMemory();  // history scores and every record's killers
void SaveSnapshot(PlyRecord* record);
void MakeNullMove(PlyRecord* record);
// The key of the position after the null move: it only forfeits an en-passant
// square.
std::uint64_t NullMoveKey();
void UnmakeNullMove(PlyRecord* record);
void UpdateKillers(PlyRecord* record, Move move);
// The ordering works on records of the SearchStack only: each keeps its mode
// (by score, then by history) beside the stack.
void MarkForOrdering(PlyRecord* record);
// Swaps the next move to search to record->nextMove; the caller steps nextMove on.
void SelectNextMove(PlyRecord* record);
// Finds, while record->nextMove is being searched, the move that the next
// SelectNextMove will give, and returns it; 0 where that cannot be told yet.
// The search fetches that move's table bucket in the meantime.
Move SelectFollowingMove(PlyRecord* record);
