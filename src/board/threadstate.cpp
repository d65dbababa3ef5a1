/*
 * Gives each thread its own zeroed board, search stacks and caches, plus one clear counter that
 * all threads share. HistoryTop and CurrentPly start null, so a thread must point them into its
 * own arrays before it makes or unmakes a move. A history clear wipes only the calling thread's
 * scores; the raised counter tells the others that theirs are out of date.
 */
#include "board/threadstate.h"

#include <cstring>

thread_local Piece Board[64];
thread_local Bitboard PieceBitboard[13];
thread_local Bitboard Occupied;
thread_local Bitboard OccupiedR90;
thread_local Bitboard OccupiedA1H8;
thread_local Bitboard OccupiedA8H1;
thread_local std::uint8_t KingSquare[2];
thread_local int SideToMove = White;
thread_local CastleRights Castling;
thread_local std::uint8_t EpSquare;
thread_local std::uint64_t HashKey;
thread_local std::uint32_t PawnKey;
thread_local std::uint8_t TotalMaterial;
thread_local std::uint8_t PieceMaterial[2];
thread_local std::uint8_t PawnCount[2];
thread_local HistoryEntry History[HistorySize];
thread_local HistoryEntry* HistoryTop = nullptr;

thread_local PlyRecord SearchStack[SearchStackSize];
thread_local PlyRecord* CurrentPly = nullptr;
thread_local ScoredMove MoveStack[MoveStackSize];

thread_local std::uint32_t HistoryScores[2][4096];
thread_local ScoredMove* HistoryModeStart[SearchStackSize];
thread_local ScoredMove* FoundAhead[SearchStackSize];

thread_local std::atomic<std::uint64_t> NodeCount{0};
thread_local std::atomic<std::uint64_t> TablebaseHits{0};
thread_local int SelDepth;
thread_local int CheckCount[2];
thread_local int IterationDepth;
thread_local std::atomic<int> FailState{0};
thread_local ScoredMove PvCheckList[MaxNodeMoves];
thread_local Move RootSkipMoves[MaxPvLines];
thread_local int RootSkipCount = 0;

// 2^20 entries of four bytes, so 4 MiB for each thread's copy.
thread_local std::uint32_t PawnCache[PawnCacheSize];

thread_local unsigned MemoryClearsSeen = 0;
thread_local unsigned HistoryClearsSeen = 0;
thread_local unsigned PawnCacheClearsSeen = 0;

thread_local int HelperIndex = -1;

// Read only when a castling is generated, made or written: kept last, out of
// the way of the board's hot variables.
thread_local CastlingLayout Castlings;

std::atomic<unsigned> HistoryClears{0};

void ClearOwnHistoryScores() { std::memset(HistoryScores, 0, sizeof HistoryScores); }

void ClearHistoryScores() {
  ClearOwnHistoryScores();
  // The increment yields this clear's own number, so a clear by another thread just afterwards
  // still shows as a difference.
  HistoryClearsSeen = ++HistoryClears;
}
