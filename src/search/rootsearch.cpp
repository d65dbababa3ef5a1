#include <algorithm>
#include <utility>

#include "board/makemove.h"
#include "board/position.h"
#include "movegen/attacks.h"
#include "movegen/generators.h"
#include "search/classic.h"
#include "search/draw.h"
#include "search/hashtable.h"
#include "search/rootmoves.h"
#include "search/searchreport.h"
#include "search/scores.h"
#include "search/search.h"
#include "search/searchstop.h"
#include "search/staticscore.h"

namespace {

// Root scores of 8000 and more are mates; they are searched out again so that
// the mating move stands in the root list, not only in the table.
constexpr int RootHashCutLimit = 8000;

ScoredMove* KeepFilteredMoves(ScoredMove* end) {
  return std::remove_if(RootMoves, end, [](const ScoredMove& entry) { return !InRootMoveFilter(entry.move); });
}

void GenerateRootMoves(PlyRecord* root) {
  if (root->Checkers)
    root->listEnd = MoveGenerators[GenerateEvasions + SideToMove](RootMoves, *root);
  else
    root->listEnd = MoveGenerators[GenerateAll + SideToMove](RootMoves, *root);
  if (RootFiltered()) root->listEnd = KeepFilteredMoves(root->listEnd);
  SaveSnapshot(root);
}

// A filtered root must not take the table's word for the whole position.
bool RootCutFromTable(PlyRecord* root, int& alpha, int& beta) {
  if (RootLimited()) {
    root->hashMove = 0;
    return false;
  }
  // The entry's move must be the one the root list has first: an entry that
  // does not fit the root gave none (see Think).
  return ProbeHash(root, IterationDepth, alpha, beta) && root->hashScore < RootHashCutLimit &&
         root->hashMove == RootMoves[0].move && RepetitionRisk(root->hashMove) == 0;
}

int SearchRootChild(int alpha, int beta, int bound) {
  CurrentPly->listEnd = nullptr;
  int depth = IterationDepth - 1;
  if (bound != BoundExact) return -Search(depth, 1, -beta, -alpha, true);
  int v = -Search(depth, 1, -alpha - 1, -alpha, true);
  if (v > alpha && v < beta && !StopRequested()) v = -Search(depth, 1, -beta, -alpha, true);
  return v;
}

// The root's own draw test asks for a third occurrence: a second one is
// still a position the engine may choose to play on from.
// legalMoves counts the legal moves searched so far, for the status line.
int ScoreRootMove(Move move, int alpha, int beta, int bound, int& legalMoves) {
  PlyRecord* root = SearchStack;
  CountNode();
  MakeMove(move, root);
  PrefetchBucket(HashKey, SideToMove);
  ++CurrentPly;
  int v;
  if (KingLeftInCheck(move, SideToMove ^ 1)) {
    v = ScoreIllegal;
  } else {
    NoteRootMove(move, ++legalMoves);
    v = CheckDraw(2) ? 0 : SearchRootChild(alpha, beta, bound);
  }
  --CurrentPly;
  UnmakeMove(move, root);
  return v;
}

// A root limited to some moves found the best of those, which is no result
// of the position: the table keeps only what an unlimited root found.
void StoreRootResult(Move move, int score, int bound) {
  if (!RootLimited()) StoreHash(move, score, IterationDepth, bound);
}

int RootCutoff(ScoredMove* bestEntry, Move move, int v) {
  PlyRecord* root = SearchStack;
  if (IsQuietOrCastling(move)) UpdateKillers(root, move);
  HistoryScores[SideToMove][move & 0xFFF] += static_cast<std::uint32_t>(IterationDepth * IterationDepth);
  StoreRootResult(move, v, BoundLower);
  std::swap(*bestEntry, RootMoves[0]);
  return v;
}

int RootWithoutMoves() {
  if (SearchStack[0].Checkers) {
    RootMoves[0] = ScoredMove{static_cast<std::int16_t>(-MateScore), MoveMated};
    StoreHash(MoveMated, -MateScore, IterationDepth, BoundExact);
    return -MateScore;
  }
  RootMoves[0] = ScoredMove{0, MoveStalemate};
  StoreHash(MoveStalemate, 0, IterationDepth, BoundExact);
  return 0;
}

}  // namespace

int RootSearch(int alpha, int beta) {
  PlyRecord* root = SearchStack;
  if (RootCutFromTable(root, alpha, beta)) return root->hashScore;
  int best = ScoreIllegal;
  int bound = BoundUpper;
  ScoredMove* bestEntry = nullptr;
  int legalMoves = 0;
  if (!root->listEnd) GenerateRootMoves(root);
  root->nextMove = RootMoves;
  MarkForOrdering(root);
  for (; root->nextMove < root->listEnd; ++root->nextMove) {
    SelectNextMove(root);
    Move move = root->nextMove->move;
    if (RootSkipCount > 0 && !RootSearchesMove(move)) continue;
    // A mate or stalemate word written into the list by an earlier
    // iteration is a result, not a move.
    int v = MoveKindOf(move) == Special ? ScoreIllegal : ScoreRootMove(move, alpha, beta, bound, legalMoves);
    if (StopRequested()) return best;
    root->nextMove->score = static_cast<std::int16_t>(v);
    if (v > best) {
      best = v;
      bestEntry = root->nextMove;
      if (v > alpha) {
        if (v >= beta) return RootCutoff(bestEntry, move, v);
        alpha = v;
        bound = BoundExact;
      }
    }
  }
  if (best == ScoreIllegal) return RootWithoutMoves();
  StoreRootResult(bestEntry->move, best, bound);
  std::swap(*bestEntry, RootMoves[0]);
  return best;
}
