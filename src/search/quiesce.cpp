#include <algorithm>
#include <utility>

#include "board/makemove.h"
#include "board/position.h"
#include "movegen/attacks.h"
#include "movegen/generators.h"
#include "search/classic.h"
#include "search/hashtable.h"
#include "search/scores.h"
#include "search/search.h"
#include "search/searchstop.h"
#include "search/staticscore.h"

namespace {

constexpr std::int16_t HashMoveScore = 30000;
constexpr int Killer1Bonus = 1500;
constexpr int Killer2Bonus = 1000;

std::int16_t Raised(std::int16_t score, int bonus) {
  return static_cast<std::int16_t>(std::min(score + bonus, 32767));
}

void MarkCaptures(PlyRecord* node) {
  for (ScoredMove* entry = node->nextMove; entry < node->listEnd; ++entry) {
    if (entry->move == node->hashMove)
      entry->score = HashMoveScore;
    else if (entry->move == node->killer1)
      entry->score = Raised(entry->score, Killer1Bonus);
    else if (entry->move == node->killer2)
      entry->score = Raised(entry->score, Killer2Bonus);
  }
}

// Swaps the highest score of the entries from first on (the first of equal
// scores) to first.
void SelectHighest(ScoredMove* first, const ScoredMove* end) {
  ScoredMove* best = first;
  for (ScoredMove* entry = best + 1; entry < end; ++entry)
    if (entry->score > best->score) best = entry;
  std::swap(*best, *first);
}

// Chooses the next move to search among the entries from `first` on, and
// fetches the bucket of the position after it. The scores of the moves not yet
// searched stay as they are while a move is searched, so the move after it is
// chosen before that search starts, and its bucket comes from memory
// meanwhile.
void ChooseAndFetch(ScoredMove* first, ScoredMove* end) {
  if (first >= end) return;
  SelectHighest(first, end);
  PrefetchBucket(ExpectedKey(first->move), SideToMove ^ 1);
}

bool BareMinorsOnly() { return TotalMaterial < 4 && !WhitePawns && !BlackPawns; }

// The child of a made move, scored from this node's side.
int ScoreChild(Move move, bool mayExposeKing, int depth, int ply, int alpha, int beta) {
  if (mayExposeKing && KingLeftInCheck(move, SideToMove ^ 1)) return ScoreIllegal;
  if (depth == DeepestQuiesce || ply == LastPly) return -StaticScore();
  if (BareMinorsOnly()) return 0;
  return -Quiesce(depth - 1, ply + 1, -beta, -alpha);
}

}  // namespace

int Quiesce(int depth, int ply, int alpha, int beta) {
  PlyRecord* node = CurrentPly;
  NoteDepth(ply);
  // The node's bucket is still on its way from memory: the work that does not
  // depend on it, the check test and most of the standing-pat score, is done
  // while it comes.
  PrefetchPawnEntry(PawnKey);
  FindCheckers(*node);
  bool inCheck = node->Checkers != 0;
  int allButPawns = inCheck ? 0 : EvaluateAllButPawns();
  if (ProbeHash(node, depth, alpha, beta)) return node->hashScore;
  Move bestMove = 0;
  int bound = BoundUpper;
  ScoredMove* start = ListStart(node);
  int best;
  if (inCheck) {
    // No standing pat in check: every evasion is searched.
    if (!RoomForMoves(start)) return StaticScore();
    node->listEnd = MoveGenerators[GenerateEvasions + SideToMove](start, *node);
    best = ScoreIllegal;
  } else {
    best = StaticScore(allButPawns);
    if (best > alpha) {
      if (best >= beta) return best;
      alpha = best;
    }
    if (!RoomForMoves(start)) return best;
    node->listEnd = MoveGenerators[GenerateCaptures + SideToMove](start, *node);
  }
  SaveSnapshot(node);
  node->nextMove = start;
  MarkCaptures(node);
  const Bitboard exposing = ExposingSquares(*node);
  ChooseAndFetch(start, node->listEnd);
  for (; node->nextMove < node->listEnd; ++node->nextMove) {
    ChooseAndFetch(node->nextMove + 1, node->listEnd);
    Move move = node->nextMove->move;
    bool mayExposeKing = MoveMayExposeKing(move, exposing);
    MakeMove(move, node);
    PrefetchBucket(HashKey, SideToMove);
    ++CurrentPly;
    int v = ScoreChild(move, mayExposeKing, depth, ply, alpha, beta);
    --CurrentPly;
    UnmakeMove(move, node);
    node->nextMove->score = static_cast<std::int16_t>(v);
    if (v > best) {
      if (v > alpha) {
        if (v >= beta) {
          UpdateKillers(node, move);
          StoreHash(move, v, 0, BoundLower);
          return v;
        }
        alpha = v;
        bound = BoundExact;
      }
      best = v;
      bestMove = move;
    }
  }
  if (best == ScoreIllegal) {
    StoreHash(MoveMated, ply - MateScore, 0, BoundExact);
    return ply - MateScore;
  }
  // An evasion result carries depth 1: all moves were searched, not only captures.
  if (inCheck)
    StoreHash(bestMove, best, 1, bound);
  else if (bestMove != 0)
    StoreHash(bestMove, best, 0, bound);
  return best;
}
