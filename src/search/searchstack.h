// The per-ply records of the search, the shared move buffer, killers, history
// scores, counters, the null move and the move ordering. Every search thread
// has its own (they are thread-local, as the Position is).
#pragma once

#include <atomic>

#include "board/threadstate.h"
#include "board/types.h"

// No limit on a search's nodes.
inline constexpr std::uint64_t NoNodeLimit = ~std::uint64_t(0);
// Each thread's equal part of the search's node limit, set as the search
// starts. The threads search about equally fast, so the first to reach its
// part raises StopFlag for all of them near the limit; a single thread stops
// at it exactly.
extern std::uint64_t ThreadNodeLimit;

// A line's depth in plies is bounded by the stack, and its moves by the buffer.
inline constexpr int LastSearchPly = 127;          // deeper nodes hand their children to Quiesce
inline constexpr int LastPly = SearchStackSize - 1;  // children of this ply are evaluated
inline constexpr int DeepestQuiesce = -8;

// A node's list starts where its parent's ends; the root's at MoveStack[0].
inline ScoredMove* ListStart(const PlyRecord* node) {
  return node == SearchStack ? MoveStack : (node - 1)->listEnd;
}

inline bool RoomForMoves(const ScoredMove* start) {
  return MoveStack + MoveStackSize - start >= MaxNodeMoves;
}

inline void NoteDepth(int ply) {
  if (ply > SelDepth) SelDepth = ply;
}

// Starts the calling thread's board and search: an empty History, CurrentPly
// at the first record. InitTables does it for the thread that builds the
// tables; every search thread does it when it starts.
void InitSearchThread();

// The search memory of the game (history scores, killers, pawn cache) lives
// in the thread that searches the game, and is cleared by the command loop's
// thread as the game goes on. Each clear below clears the calling thread's
// memory and is counted; a search thread catches up with the clears it has
// not seen before it searches.
void ClearSearchMemory();  // history scores and every record's killers
void CatchUpSearchMemory();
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

inline bool IsQuietOrCastling(Move move) {
  int kind = MoveKindOf(move);
  return kind == Quiet || kind >= CastleBlackShort;
}
