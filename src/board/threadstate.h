// Everything one search thread owns, in one place. Each thread that works on
// a board (the command loop's, the engine thread, every helper of a search on
// several threads) has its own copy of each variable below, and nothing else
// of the program is per thread but the Modern search's own memory, which
// that search keeps beside its code (search/modern/modernstate.h). Whatever
// is not listed in the two is shared by all threads, and is either constant
// once built, guarded, or atomic.
//
// They are thread-local globals rather than one record reached through a
// pointer: the board, search and evaluation code reads them by name, as plain
// globals, and the compiler reaches each at a fixed offset from the thread
// pointer (the build's local-exec TLS model), as fast as a plain global.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/types.h"

// ---------------------------------------------------------------------------
// Sizes of the per-thread arrays.

inline constexpr int HistorySize = 1024;
inline constexpr int SearchStackSize = 136;
inline constexpr int MoveStackSize = 16512;
inline constexpr int PawnCacheSize = 1 << 20;
// Most entries one generator call can write, whatever the position. Every
// entry is a move to a square that does not hold a piece of the mover, and at
// most 16 pieces can reach a square (the first piece along each of the eight
// lines and up to eight knights); a pawn reaching the last rank writes four
// entries. With n pieces of the mover that is at most 27n + 4 and at most
// 16(64 - n) + 80, never more than about 700, even for a setup with dozens of
// queens. Normal chess stays far below, at 218.
inline constexpr int MaxNodeMoves = 720;

// ---------------------------------------------------------------------------
// The Position: the board the thread works on, with the keys, material and
// the History of the positions before it.

extern thread_local Piece Board[64];
extern thread_local Bitboard PieceBitboard[13];  // 1..10 by piece code, 11 black set, 12 white set
extern thread_local Bitboard Occupied;
extern thread_local Bitboard OccupiedR90;
extern thread_local Bitboard OccupiedA1H8;
extern thread_local Bitboard OccupiedA8H1;
extern thread_local std::uint8_t KingSquare[2];  // by side; NoKing until setup places the king
extern thread_local int SideToMove;
extern thread_local CastleRights Castling;
extern thread_local CastlingLayout Castlings;
extern thread_local std::uint8_t EpSquare;
extern thread_local std::uint64_t HashKey;
extern thread_local std::uint32_t PawnKey;
extern thread_local std::uint8_t TotalMaterial;
extern thread_local std::uint8_t PieceMaterial[2];
extern thread_local std::uint8_t PawnCount[2];
extern thread_local HistoryEntry History[HistorySize];
extern thread_local HistoryEntry* HistoryTop;

// ---------------------------------------------------------------------------
// The search stacks: one record per ply (undo data, move-list bounds, table
// probe, killers), the record of the current ply, and the move buffer that
// every node's list takes its part of.

extern thread_local PlyRecord SearchStack[SearchStackSize];
extern thread_local PlyRecord* CurrentPly;
extern thread_local ScoredMove MoveStack[MoveStackSize];
// The root's moves open the move buffer.
#define RootMoves (MoveStack)

// ---------------------------------------------------------------------------
// Move ordering: history scores by side and from-to, and per record of the
// stack where history ordering began and the move found ahead of its turn.

extern thread_local std::uint32_t HistoryScores[2][4096];
extern thread_local ScoredMove* HistoryModeStart[SearchStackSize];
extern thread_local ScoredMove* FoundAhead[SearchStackSize];

// ---------------------------------------------------------------------------
// Counters of the current search. NodeCount is read by the other threads
// while this one counts.

extern thread_local std::atomic<std::uint64_t> NodeCount;
// The endgame tablebase probes of the search, read like NodeCount.
extern thread_local std::atomic<std::uint64_t> TablebaseHits;
extern thread_local int SelDepth;  // the deepest ply any node reached
extern thread_local int CheckCount[2];
extern thread_local int IterationDepth;
// Where the root's aspiration stands: -1 resolving a fail low, 1 a fail high,
// 0 neither. The engine thread's is read by the stop of a move (it may grant
// a fail low extra time).
extern thread_local std::atomic<int> FailState;
// The scratch list for checking moves of the table against the root and the
// principal variation.
extern thread_local ScoredMove PvCheckList[MaxNodeMoves];

// The root moves this thread's search leaves out: while it looks for the
// second, third... best line of an iteration, the first moves of the lines
// found before it. Only the thread that searches the game has any.
inline constexpr int MaxPvLines = 64;
extern thread_local Move RootSkipMoves[MaxPvLines];
extern thread_local int RootSkipCount;

// ---------------------------------------------------------------------------
// The evaluation's pawn-structure cache.

extern thread_local std::uint32_t PawnCache[PawnCacheSize];

// ---------------------------------------------------------------------------
// The game's memory as this thread last caught up with it: how many of the
// clears of the killers and history (all of the memory, or the history
// alone) and of the pawn cache it has made on its own copies.

extern thread_local unsigned MemoryClearsSeen;
extern thread_local unsigned HistoryClearsSeen;
extern thread_local unsigned PawnCacheClearsSeen;

// The history scores belong to the game: every move of the game clears them,
// the calling thread's at once and each search thread's as it catches up.
extern std::atomic<unsigned> HistoryClears;
void ClearOwnHistoryScores();
void ClearHistoryScores();

// ---------------------------------------------------------------------------
// A helper thread's number among the helpers of a search on several threads;
// -1 on any other thread.

extern thread_local int HelperIndex;
