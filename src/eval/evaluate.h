// The static evaluation, its piece-square tables and its pawn-structure cache.
#pragma once

#include "board/threadstate.h"
#include "board/types.h"

using PstTable = std::int16_t[64];

// Tables chosen by TotalMaterial (0..191): king, pawn, knight, bishop, rook, queen.
enum PstKind { PstKing = 0, PstPawn, PstKnight, PstBishop, PstRook, PstQueen };
inline constexpr int MaterialStages = 192;
extern const std::int16_t* PstByMaterial[6][MaterialStages];
// Indexed by piece code: the PstByMaterial array of that piece's kind (entry 0 unused).
extern const std::int16_t* const* PstByPiece[13];

// The sixteen piece-square tables, a8 first, seen from White's side.
extern const PstTable KingPst1, KingPst2, KingPst3, KingPst4;
extern const PstTable PawnPst1, PawnPst2, PawnPst3, PawnPst4;
extern const PstTable KnightPst1, KnightPst2;
extern const PstTable BishopPst1, BishopPst2;
extern const PstTable RookPst1, RookPst2;
extern const PstTable QueenPst1, QueenPst2;

// King-attack terms: nearness of each attacker to the enemy king, the scale
// applied to a side's summed nearness, and the weight of a king's exposure.
enum TropismKind { TropismKnight = 0, TropismBishop, TropismRook, TropismQueen };
extern const std::uint8_t Tropism[4][8];
inline constexpr int KingAttackScaleSize = 128;
extern const std::int16_t KingAttackScale[KingAttackScaleSize];
extern const std::uint16_t ExposureWeight[16];

// King-move distance between two squares (0..7).
extern std::uint8_t SquareDistance[64][64];


// The cache entry of a pawn key, fetched ahead of its use.
inline void PrefetchPawnEntry(std::uint32_t pawnKey) { __builtin_prefetch(&PawnCache[pawnKey & (PawnCacheSize - 1)]); }

// Scores are 16-bit values: every sum wraps around in two's complement.
inline std::int16_t Wrap16(int value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

void InitEvalTables();
// Clears the calling thread's cache; a search thread catches up with the
// clears of the game's cache it has not seen (CatchUpSearchMemory).
void ClearPawnCache();
void CatchUpPawnCache();

// The evaluation comes in two steps. The first, everything but the pawn
// structure, reads the position alone and may run ahead of need (the
// quiescence search runs it while the node's table bucket is on its way from
// memory). The second adds the pawn structure and turns the sum to the side
// to move; it goes through PawnCache, whose contents, rare key collisions
// included, depend on which positions were evaluated, so it runs only where
// the score is used.
int EvaluateAllButPawns();  // White's view
std::int16_t FinishEvaluation(int allButPawns);
inline std::int16_t Evaluate() { return FinishEvaluation(EvaluateAllButPawns()); }

// The game-stage index into PstByMaterial for the current position: normally
// TotalMaterial, but never beyond the last stage, also when a set-up position
// holds so much material that the byte counter has overflowed.
int MaterialStage();

// How open a king's file and the files beside it are (0..15), with its own
// pawns and the enemy's, and one more while the enemy has a queen.
int KingExposure(int king, Bitboard ownPawns, Bitboard enemyPawns, bool enemyQueen);

// The pawn-structure score of the current position (White's view), served
// from PawnCache when the pawn key's entry is there, computed and stored
// otherwise. The stage selects the pawn table.
int PawnStructureScore(int stage);
// The same computed from scratch, without touching the cache.
int ComputePawnStructure(int stage);
