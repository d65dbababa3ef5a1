// The static evaluation, its piece-square tables and its pawn-structure cache.
#pragma once

#include "board/types.h"

using PstTable = std::int16_t[64];

// Tables chosen by TotalMaterial (0..191): king, pawn, knight, bishop, rook, queen.
enum PstKind { PstKing = 0, PstPawn, PstKnight, PstBishop, PstRook, PstQueen };
extern const std::int16_t* PstByMaterial[6][192];
// Indexed by piece code: the PstByMaterial array of that piece's kind (entry 0 unused).
extern const std::int16_t* const* PstByPiece[13];

inline constexpr int PawnCacheSize = 1 << 20;
extern std::uint32_t PawnCache[PawnCacheSize];

void InitEvalTables();
void ClearPawnCache();
std::int16_t Evaluate();
