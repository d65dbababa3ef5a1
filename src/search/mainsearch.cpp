#include "board/makemove.h"
#include "board/position.h"
#include "movegen/attacks.h"
#include "movegen/generators.h"
#include "search/classic.h"
#include "search/draw.h"
#include "search/hashtable.h"
#include "search/scores.h"
#include "search/search.h"
#include "search/searchstop.h"
#include "search/staticscore.h"

namespace {

// The null move needs pieces: with only king and pawns zugzwang is the rule,
// and deep down a lone minor piece is too little to trust it.
bool NullMoveAllowed(int depth) {
  int material = PieceMaterial[SideToMove];
  return material != 0 && !(depth > 6 && material < 6);
}

int NullMoveReduction(int depth) { return depth > 6 && PieceMaterial[SideToMove] >= 9 ? 3 : 2; }

// Passes the move and searches the opponent with a null window at beta: if even
// a free move for the opponent cannot bring the score below beta, the node is
// good enough to cut off.
int TryNullMove(PlyRecord* node, int depth, int ply, int beta) {
  int reduction = NullMoveReduction(depth);
  if (!node->listEnd) node->listEnd = ListStart(node);
  MakeNullMove(node);
  ++CurrentPly;
  CurrentPly->listEnd = nullptr;
  int v;
  if (depth > reduction + 1)
    v = -Search(depth - reduction - 1, ply + 1, -beta, -beta + 1, false);
  else
    v = -Quiesce(0, ply + 1, -beta, -beta + 1);
  --CurrentPly;
  UnmakeNullMove(node);
  node->listEnd = nullptr;
  return v;
}

// A shallower search of the same node leaves a hash move (and its move list,
// with the scores it found) to order the real search.
void InternalDeepening(PlyRecord* node, int depth, int ply, int alpha, int beta, bool allowNull) {
  Search(depth - 2, ply, alpha, beta, allowNull);
  if (const HashEntry* entry = FindHashEntry()) node->hashMove = EntryMove(*entry);
}

void GenerateNodeMoves(PlyRecord* node, bool inCheck) {
  ScoredMove* start = ListStart(node);
  if (inCheck)
    node->listEnd = MoveGenerators[GenerateEvasions + SideToMove](start, *node);
  else
    node->listEnd = MoveGenerators[GenerateAll + SideToMove](start, *node);
  SaveSnapshot(node);
}

// Principal-variation search: once a move has raised alpha the others only
// have to be shown worse, with a null window, and are searched again in full
// only when they are not.
int SearchChild(int depth, int ply, int alpha, int beta, int ext, int bound) {
  CurrentPly->listEnd = nullptr;
  int newDepth = depth - 1 + ext;
  if (depth + ext <= 1 || ply >= LastSearchPly) return -Quiesce(0, ply + 1, -beta, -alpha);
  if (bound != BoundExact) return -Search(newDepth, ply + 1, -beta, -alpha, true);
  int v = -Search(newDepth, ply + 1, -alpha - 1, -alpha, true);
  if (v > alpha && v < beta && !StopRequested()) v = -Search(newDepth, ply + 1, -beta, -alpha, true);
  return v;
}

int BetaCutoff(PlyRecord* node, Move move, int v, int depth, bool inCheck) {
  if (inCheck) --CheckCount[SideToMove];
  if (IsQuietOrCastling(move)) UpdateKillers(node, move);
  HistoryScores[SideToMove][move & 0xFFF] += static_cast<std::uint32_t>(depth * depth);
  StoreHash(move, v, depth, BoundLower);
  return v;
}

int NoLegalMove(int depth, int ply, bool inCheck) {
  if (inCheck) {
    --CheckCount[SideToMove];
    StoreHash(MoveMated, ply - MateScore, depth, BoundExact);
    return ply - MateScore;
  }
  StoreHash(MoveStalemate, 0, depth, BoundExact);
  return 0;
}

}  // namespace

int Search(int depth, int ply, int alpha, int beta, bool allowNull) {
  PlyRecord* node = CurrentPly;
  // A line that has filled the move buffer or the search stack goes on as a
  // quiescence search, which evaluates where even its captures would not fit.
  if (ply >= LastPly || !RoomForMoves(ListStart(node))) return Quiesce(0, ply, alpha, beta);
  // A stopped search unwinds at once: each node below would otherwise still
  // run its internal deepening and its first move, whose child does the
  // same, and deep iterations of a bare ending would never come back. What a
  // stopped node returns is never used.
  if (StopRequested()) return ScoreIllegal;
  NoteDepth(ply);
  // The null move's bucket comes from memory while this node's own is probed.
  if (allowNull) PrefetchBucket(NullMoveKey(), SideToMove ^ 1);
  if (ProbeHash(node, depth, alpha, beta) && RepetitionRisk(node->hashMove) == 0) return node->hashScore;
  // The hash move is searched first, as a rule.
  if (node->hashMove) PrefetchBucket(ExpectedKey(node->hashMove), SideToMove ^ 1);
  int best = ScoreIllegal;
  int bound = BoundUpper;
  int ext = 0;
  Move bestMove = 0;
  FindCheckers(*node);
  bool inCheck = node->Checkers != 0;
  if (allowNull && !inCheck && NullMoveAllowed(depth)) {
    int v = TryNullMove(node, depth, ply, beta);
    if (StopRequested()) return ScoreIllegal;
    if (v >= beta) return v;
  }
  if (node->hashDepth < depth - 2) {
    InternalDeepening(node, depth, ply, alpha, beta, allowNull);
    if (StopRequested()) return ScoreIllegal;
  }
  // A side checked a second time on the same line is looked at one ply deeper.
  if (inCheck && CheckCount[SideToMove]++ > 0) ext = 1;
  if (!node->listEnd) GenerateNodeMoves(node, inCheck);
  node->nextMove = ListStart(node);
  MarkForOrdering(node);
  const Bitboard exposing = ExposingSquares(*node);
  for (; node->nextMove < node->listEnd; ++node->nextMove) {
    SelectNextMove(node);
    Move move = node->nextMove->move;
    if (Move following = SelectFollowingMove(node)) PrefetchBucket(ExpectedKey(following), SideToMove ^ 1);
    CountNode();
    bool mayExposeKing = MoveMayExposeKing(move, exposing);
    MakeMove(move, node);
    PrefetchBucket(HashKey, SideToMove);
    ++CurrentPly;
    int v;
    if (mayExposeKing && KingLeftInCheck(move, SideToMove ^ 1))
      v = ScoreIllegal;
    else if (CheckDraw(1))
      v = 0;
    else
      v = SearchChild(depth, ply, alpha, beta, ext, bound);
    --CurrentPly;
    UnmakeMove(move, node);
    if (StopRequested()) {
      if (inCheck) --CheckCount[SideToMove];
      return best;
    }
    node->nextMove->score = static_cast<std::int16_t>(v);
    if (v > best) {
      if (v > alpha) {
        if (v >= beta) return BetaCutoff(node, move, v, depth, inCheck);
        alpha = v;
        bound = BoundExact;
      }
      best = v;
      bestMove = move;
    }
  }
  if (best == ScoreIllegal) return NoLegalMove(depth, ply, inCheck);
  if (inCheck) --CheckCount[SideToMove];
  StoreHash(bestMove, best, depth, bound);
  return best;
}
