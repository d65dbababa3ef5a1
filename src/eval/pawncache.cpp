// Pawn structure and the cache that keeps it. Pawns move rarely compared with
// the pieces, so most positions of a search share their pawn structure with
// one already scored; the cache is keyed by the pawn key alone.
#include <atomic>
#include <cstring>

#include "board/position.h"
#include "board/tables.h"
#include "eval/evaluate.h"


namespace {

// Clears of the game's cache, and those the calling thread has made on its own.
std::atomic<unsigned> PawnCacheClears{0};

}  // namespace

void ClearPawnCache() {
  std::memset(PawnCache, 0, sizeof PawnCache);
  PawnCacheClearsSeen = ++PawnCacheClears;
}

void CatchUpPawnCache() {
  const unsigned clears = PawnCacheClears.load();
  if (clears != PawnCacheClearsSeen) std::memset(PawnCache, 0, sizeof PawnCache);
  PawnCacheClearsSeen = clears;
}

namespace {

constexpr std::uint32_t CacheIndexMask = 0xFFFFF;
constexpr std::uint32_t CacheCheckMask = 0xFFF00000;
constexpr int CacheScoreOffset = 8190;  // keeps a stored score away from 0, the empty mark

int CountUpToTwo(Bitboard set) { return set == 0 ? 0 : (set & (set - 1)) == 0 ? 1 : 2; }

// Penalty weight of a pawn hit by enemy pawns: worse when two attack it,
// relieved by each pawn of its own that guards it.
int AttackedPawnWeight(Bitboard attackers, Bitboard defenders) {
  const int attackerCount = CountUpToTwo(attackers);
  if (attackerCount == 0) return 0;
  return (attackerCount == 1 ? 2 : 3) - CountUpToTwo(defenders);
}

int WhitePawnTerms(const std::int16_t* table) {
  int score = 0;
  for (Bitboard set = WhitePawns; set != 0; set &= set - 1) {
    const int sq = FirstSquare(set);
    score += table[sq] + 100;
    bool passed = (WhitePassedMask[sq] & BlackPawns) == 0;
    if (FileMask[sq] & WhitePawns) {
      score -= 8;
      // Of a doubled pair only the front pawn can run.
      if (WhiteFrontSpan[sq] & WhitePawns) passed = false;
    }
    if (passed) score += 16 * (7 - RowOf(sq));
    if ((AdjacentFiles[sq] & WhitePawns) == 0) {
      score -= 18;
      if ((WhiteFrontSpan[sq] & BlackPawns) == 0) score -= 6;  // open to rooks in front
    } else if (!passed && sq > 15) {
      score -= 8 * AttackedPawnWeight(WhitePawnAttacks[sq] & BlackPawns,
                                      BlackPawnAttacks[sq] & WhitePawns);
    }
  }
  return score;
}

int BlackPawnTerms(const std::int16_t* table) {
  int score = 0;
  for (Bitboard set = BlackPawns; set != 0; set &= set - 1) {
    const int sq = FirstSquare(set);
    score -= table[63 - sq] + 100;
    bool passed = (BlackPassedMask[sq] & WhitePawns) == 0;
    if (FileMask[sq] & BlackPawns) {
      score += 8;
      if (BlackFrontSpan[sq] & BlackPawns) passed = false;
    }
    if (passed) score -= 16 * RowOf(sq);
    if ((AdjacentFiles[sq] & BlackPawns) == 0) {
      score += 18;
      if ((BlackFrontSpan[sq] & WhitePawns) == 0) score += 6;
    } else if (!passed && sq < 48) {
      score += 8 * AttackedPawnWeight(BlackPawnAttacks[sq] & WhitePawns,
                                      WhitePawnAttacks[sq] & BlackPawns);
    }
  }
  return score;
}

}  // namespace

int ComputePawnStructure(int stage) {
  const std::int16_t* table = PstByMaterial[PstPawn][stage];
  return Wrap16(WhitePawnTerms(table) + BlackPawnTerms(table));
}

int PawnStructureScore(int stage) {
  std::uint32_t& entry = PawnCache[PawnKey & CacheIndexMask];
  const std::uint32_t stored = entry & 0xFFFF;
  if ((entry & CacheCheckMask) == (PawnKey & CacheCheckMask) && stored != 0)
    return Wrap16(static_cast<int>(stored) - CacheScoreOffset);
  const int score = ComputePawnStructure(stage);
  entry = (static_cast<std::uint32_t>(score + CacheScoreOffset) & 0xFFFF) | (PawnKey & CacheCheckMask);
  return score;
}
