#include <algorithm>
#include <cmath>
#include <utility>

#include "board/makemove.h"
#include "board/position.h"
#include "eval/accumulator.h"
#include "eval/matingendings.h"
#include "movegen/attacks.h"
#include "movegen/generators.h"
#include "search/draw.h"
#include "search/hashtable.h"
#include "search/modern/modern.h"
#include "search/modern/modernstate.h"
#include "search/rootmoves.h"
#include "search/scores.h"
#include "search/search.h"
#include "search/searchstop.h"
#include "search/searchreport.h"
#include "search/tablebases.h"

namespace {

constexpr int HistoryLimit = 16384;

// Ordering keys: the table's move, the captures that do not lose material
// (by their exchange score), the killers and the counter move, the quiet
// moves by history, and last the captures that lose material.
constexpr int KeyHashMove = 1 << 30;
constexpr int KeyGoodCapture = 1 << 28;
constexpr int KeyKiller1 = 1 << 27;
constexpr int KeyKiller2 = KeyKiller1 - 1;
constexpr int KeyCounterMove = KeyKiller1 - 2;
constexpr int KeyBadCapture = -(1 << 28);

// The late-move reductions, from a logarithmic table of depth and move number.
struct ReductionTable {
  std::int8_t plies[64][64];
  ReductionTable() {
    for (int depth = 0; depth < 64; ++depth)
      for (int moves = 0; moves < 64; ++moves)
        plies[depth][moves] =
            depth && moves ? static_cast<std::int8_t>(0.75 + std::log(depth) * std::log(moves) / 2.25) : 0;
  }
};
const ReductionTable Reductions;

int Reduction(int depth, int moveNumber) { return Reductions.plies[std::min(depth, 63)][std::min(moveNumber, 63)]; }

// Mate and tablebase scores are stored relative to the node: the distance
// from the node to the mate or the won ending, not from the root, so that a
// transposition reached at another ply reports it at its true distance.
int ScoreToTable(int score, int ply) {
  if (score >= TablebaseWinFloor) return score + ply;
  if (score <= -TablebaseWinFloor) return score - ply;
  return score;
}

int ScoreFromTable(int score, int ply) {
  if (score >= TablebaseWinFloor) return score - ply;
  if (score <= -TablebaseWinFloor) return score + ply;
  return score;
}

struct TableHit {
  Move move = 0;
  int score = 0;
  int depth = -1;  // -1: no result, only perhaps a move (a book entry)
  int bound = BoundUpper;
};

TableHit ProbeTable(int ply) {
  TableHit hit;
  const HashEntry* entry = FindHashEntry();
  if (!entry) return hit;
  hit.move = EntryMove(*entry);
  if (MoveKindOf(hit.move) == Special) hit.move = 0;
  if (EntryGeneration(*entry) == 0) return hit;  // the book's move, no result
  hit.depth = EntryDepth(*entry);
  hit.score = ScoreFromTable(EntryScore(*entry), ply);
  hit.bound = EntryBound(*entry);
  return hit;
}

bool TableCutoff(const TableHit& hit, int depth, int alpha, int beta) {
  if (hit.depth < depth) return false;
  if (hit.bound == BoundExact) return true;
  if (hit.bound == BoundLower) return hit.score >= beta;
  return hit.score <= alpha;
}

void StoreResult(Move move, int score, int depth, int bound, int ply) {
  StoreHash(move, ScoreToTable(score, ply), std::max(depth, 0), bound);
}

// The evaluation network's score, held below the tablebase wins and mates;
// a bare king against mating material is scored by the knowledge of how
// such mates are forced instead.
int ModernStaticScore(int ply) {
  int score;
  if (!MatingEndingScore(score)) score = EvaluateFromStack(NetworkStack, ply, SideToMove);
  return std::clamp(score, 1 - TablebaseWinFloor, TablebaseWinFloor - 1);
}

// The child's accumulator notes what the move changes while the board still
// shows it; it is worked out only if the child is evaluated.
void MakeModernMove(Move move, PlyRecord* node, int ply) {
  Accumulator& child = NetworkStack[ply + 1];
  child.changes = ChangesOfMove(move);
  child.ready = false;
  MakeMove(move, node);
}

bool IsQuietMove(Move move) { return IsQuietOrCastling(move); }

bool IsPromotion(Move move) {
  const int kind = MoveKindOf(move);
  return kind >= PromoQueen && kind <= CapturePromoBishop;
}

// A generator score at or above the floor is a capture or promotion that does
// not lose material.
bool IsGoodCapture(const ScoredMove& entry) { return entry.score >= ScoreGoodCaptureFloor; }

// The continuation history that follows the move just made at a node.
ContinuationTable* ContinuationAfter(Move move) {
  const int to = MoveTo(move);
  return &ContinuationHistory[Board[to]][to];
}

ContinuationTable* ContinuationAfterNull() { return &ContinuationHistory[Empty][0]; }

// The continuation history of the move "back" plies before the node's.
ContinuationTable* EarlierContinuation(int ply, int back) {
  return ply >= back ? ModernStack[ply - back].continuation : ContinuationAfterNull();
}

// History scores move toward the bonus's bound as they grow, so that recent
// results keep counting.
void AddHistory(std::int16_t& score, int bonus) {
  const int value = score + bonus - score * std::abs(bonus) / HistoryLimit;
  score = static_cast<std::int16_t>(std::clamp(value, -HistoryLimit, HistoryLimit));
}

// What a node's histories know of a quiet move of the side to move there: its
// own score by from-to, and how it did after the opponent's last move and
// after the side's own move before that.
struct QuietHistory {
  std::int16_t* byFromTo;
  ContinuationTable* afterOne;
  ContinuationTable* afterTwo;
  int Score(Move move, int piece) const {
    const int to = MoveTo(move);
    return byFromTo[move & 0xFFF] + (*afterOne)[piece][to] + (*afterTwo)[piece][to];
  }
  void Add(Move move, int piece, int bonus) const {
    const int to = MoveTo(move);
    AddHistory(byFromTo[move & 0xFFF], bonus);
    AddHistory((*afterOne)[piece][to], bonus);
    AddHistory((*afterTwo)[piece][to], bonus);
  }
};

QuietHistory HistoryAt(int ply, int side) {
  return QuietHistory{ModernHistory[side], EarlierContinuation(ply, 1), EarlierContinuation(ply, 2)};
}

Move CounterMoveOf(int ply) {
  const Move previous = ModernStack[ply - 1].move;
  return previous && MoveKindOf(previous) != Special ? CounterMoves[SideToMove][previous & 0xFFF] : 0;
}

void KeyMoves(const PlyRecord* node, ScoredMove* start, Move hashMove, Move counter, int ply) {
  const QuietHistory history = HistoryAt(ply, SideToMove);
  for (ScoredMove* entry = start; entry < node->listEnd; ++entry) {
    const Move move = entry->move;
    int& key = ModernKeys[entry - MoveStack];
    if (move == hashMove)
      key = KeyHashMove;
    else if (IsGoodCapture(*entry))
      key = KeyGoodCapture + entry->score;
    else if (move == node->killer1)
      key = KeyKiller1;
    else if (move == node->killer2)
      key = KeyKiller2;
    else if (move == counter)
      key = KeyCounterMove;
    else if (IsQuietMove(move) || IsPromotion(move))
      key = history.Score(move, Board[MoveFrom(move)]);
    else
      key = KeyBadCapture + entry->score;
  }
}

// Most nodes are cut off after a move or two: the best remaining move is
// chosen each time instead of sorting the whole list.
void SelectBest(ScoredMove* next, ScoredMove* end) {
  ScoredMove* best = next;
  for (ScoredMove* entry = next + 1; entry < end; ++entry)
    if (ModernKeys[entry - MoveStack] > ModernKeys[best - MoveStack]) best = entry;
  if (best == next) return;
  std::swap(*best, *next);
  std::swap(ModernKeys[best - MoveStack], ModernKeys[next - MoveStack]);
}

int HistoryBonus(int depth) { return std::min(2000, 300 * depth - 250); }

// A quiet move that cut off is remembered as killer, counter move and in the
// histories; the quiet moves tried before it lose history.
void RewardQuietCutoff(PlyRecord* node, Move move, int depth, int ply, const Move* triedQuiets, int triedCount) {
  UpdateKillers(node, move);
  const Move previous = ModernStack[ply - 1].move;
  if (previous && MoveKindOf(previous) != Special) CounterMoves[SideToMove][previous & 0xFFF] = move;
  const int bonus = HistoryBonus(depth);
  const QuietHistory history = HistoryAt(ply, SideToMove);
  history.Add(move, Board[MoveFrom(move)], bonus);
  for (int i = 0; i < triedCount; ++i)
    if (triedQuiets[i] != move) history.Add(triedQuiets[i], Board[MoveFrom(triedQuiets[i])], -bonus);
}

int ModernQuiesce(int ply, int alpha, int beta);
int ModernSearch(int depth, int ply, int alpha, int beta, bool cutNode);

// What the endgame tablebases say of a node: its score and on which side it
// bounds the node (a win is at least that good, a loss at most), or nothing.
struct TablebaseResult {
  bool known = false;
  int score = 0;
  int bound = BoundExact;
};

TablebaseResult ProbeTablebases(int depth, int ply) {
  TablebaseResult result;
  if (!SearchMayProbe(depth)) return result;
  const int wdl = ProbeWdl();
  if (wdl == TablebaseUnknown) return result;
  TablebaseHits.store(TablebaseHits.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  result.known = true;
  result.score = TablebaseSearchScore(wdl, ply);
  result.bound = result.score >= TablebaseWinFloor ? BoundLower : result.score <= -TablebaseWinFloor ? BoundUpper
                                                                                                    : BoundExact;
  return result;
}

bool TablebaseCutoff(const TablebaseResult& result, int alpha, int beta) {
  if (result.bound == BoundExact) return true;
  return result.bound == BoundLower ? result.score >= beta : result.score <= alpha;
}

// A table result that bounds the position on the side the static evaluation
// errs is the better guess of the two for the pruning decisions.
int RefinedEval(const TableHit& hit, int staticEval) {
  if (hit.depth < 0 || IsProvenScore(hit.score)) return staticEval;
  if (hit.bound == BoundExact) return hit.score;
  if (hit.bound == BoundLower) return std::max(hit.score, staticEval);
  return std::min(hit.score, staticEval);
}

// A quiet move that puts a piece where an enemy pawn takes it for nothing
// but the pawn.
bool OfferedToPawn(Move move) {
  const int piece = Board[MoveFrom(move)];
  if (IsPawn(piece) || piece == WhiteKing || piece == BlackKing) return false;
  const int to = MoveTo(move);
  return SideToMove == White ? (WhitePawnAttacks[to] & BlackPawns) != 0 : (BlackPawnAttacks[to] & WhitePawns) != 0;
}

bool NullMoveAllowed() { return PieceMaterial[SideToMove] != 0; }

// The side to move passes; if the opponent, given a free move, still cannot
// bring the score below beta, the node is good enough to cut off.
int TryNullMove(PlyRecord* node, int depth, int ply, int beta, int staticEval) {
  const int reduction = 3 + depth / 4 + std::min((staticEval - beta) / 200, 3);
  node->listEnd = ListStart(node);
  NetworkStack[ply + 1].changes = ChangesOfMove(MoveNull);
  NetworkStack[ply + 1].ready = false;
  MakeNullMove(node);
  ModernStack[ply].move = MoveNull;
  ModernStack[ply].continuation = ContinuationAfterNull();
  ++CurrentPly;
  const int v = -ModernSearch(depth - reduction - 1, ply + 1, -beta, -beta + 1, false);
  --CurrentPly;
  UnmakeNullMove(node);
  node->listEnd = nullptr;
  return v;
}

bool GenerateMoves(PlyRecord* node, bool inCheck, int kind) {
  ScoredMove* start = ListStart(node);
  if (!RoomForMoves(start)) return false;
  const int generator = inCheck ? GenerateEvasions : kind;
  node->listEnd = MoveGenerators[generator + SideToMove](start, *node);
  SaveSnapshot(node);
  return true;
}

int ModernQuiesce(int ply, int alpha, int beta) {
  PlyRecord* node = CurrentPly;
  NoteDepth(ply);
  if (ply >= LastPly) return ModernStaticScore(ply);
  FindCheckers(*node);
  const bool inCheck = node->Checkers != 0;
  const TableHit hit = ProbeTable(ply);
  if (TableCutoff(hit, 0, alpha, beta)) return hit.score;
  int best = -ScoreInfinite;
  if (!inCheck) {
    best = ModernStaticScore(ply);
    if (best >= beta) return best;
    alpha = std::max(alpha, best);
  }
  ScoredMove* start = ListStart(node);
  if (!GenerateMoves(node, inCheck, GenerateCaptures)) return inCheck ? ModernStaticScore(ply) : best;
  KeyMoves(node, start, hit.move, 0, ply);
  const Bitboard exposing = ExposingSquares(*node);
  Move bestMove = 0;
  int bound = BoundUpper;
  bool anyLegal = false;
  for (node->nextMove = start; node->nextMove < node->listEnd; ++node->nextMove) {
    SelectBest(node->nextMove, node->listEnd);
    const Move move = node->nextMove->move;
    const bool mayExposeKing = MoveMayExposeKing(move, exposing);
    CountNode();
    MakeModernMove(move, node, ply);
    PrefetchBucket(HashKey, SideToMove);
    ++CurrentPly;
    int v = ScoreIllegal;
    if (!(mayExposeKing && KingLeftInCheck(move, SideToMove ^ 1))) {
      anyLegal = true;
      ModernStack[ply].move = move;
      ModernStack[ply].continuation = ContinuationAfter(move);
      v = -ModernQuiesce(ply + 1, -beta, -alpha);
    }
    --CurrentPly;
    UnmakeMove(move, node);
    if (v == ScoreIllegal) continue;
    if (v > best) {
      best = v;
      if (v > alpha) {
        bestMove = move;
        if (v >= beta) {
          StoreResult(move, v, 0, BoundLower, ply);
          return v;
        }
        alpha = v;
        bound = BoundExact;
      }
    }
  }
  if (inCheck && !anyLegal) return ply - MateScore;
  StoreResult(bestMove, best, 0, bound, ply);
  return best;
}

// The quiet move just made, as the histories of the node before it know it.
int MadeQuietHistory(int ply, Move move) { return HistoryAt(ply, SideToMove ^ 1).Score(move, Board[MoveTo(move)]); }

// A table move that held at nearly this depth, with a result that is no
// upper bound, may be the only good move of the node (singular): if every
// other move falls clearly short of its score, it is searched a ply deeper.
bool SingularCandidate(const TableHit& hit, int depth, int ply, Move excluded) {
  return depth >= 8 && ply > 0 && !excluded && hit.move && hit.depth >= depth - 3 && hit.bound != BoundUpper &&
         !IsProvenScore(hit.score);
}

int SingularBeta(const TableHit& hit, int depth) { return hit.score - 2 * depth; }

// The node searched at half the depth without its table move, against a
// null window just below the table score.
int SingularSearch(Move tableMove, int singularBeta, int depth, int ply, bool cutNode) {
  ModernStack[ply].excluded = tableMove;
  const int v = ModernSearch((depth - 1) / 2, ply, singularBeta - 1, singularBeta, cutNode);
  ModernStack[ply].excluded = 0;
  return v;
}

struct MoveLoopState {
  int best = -ScoreInfinite;
  Move bestMove = 0;
  int bound = BoundUpper;
  int legalMoves = 0;
  int quietsTried = 0;
  Move triedQuiets[64];
};

// The child of a made move: a late quiet move is searched shallower first
// (late-move reduction), every move after the first with a null window, and
// searched again in full only when it beats alpha.
int SearchChild(int depth, int ply, int alpha, int beta, bool pvNode, bool cutNode, int reduction,
                int moveNumber, int extension) {
  const int newDepth = depth - 1 + extension;
  CurrentPly->listEnd = nullptr;
  if (moveNumber == 1) return -ModernSearch(newDepth, ply + 1, -beta, -alpha, !pvNode && !cutNode);
  int v;
  if (reduction > 0) {
    v = -ModernSearch(newDepth - reduction, ply + 1, -alpha - 1, -alpha, true);
    if (v <= alpha) return v;
  }
  v = -ModernSearch(newDepth, ply + 1, -alpha - 1, -alpha, !cutNode);
  if (pvNode && v > alpha && v < beta) v = -ModernSearch(newDepth, ply + 1, -beta, -alpha, false);
  return v;
}

int ModernSearch(int depth, int ply, int alpha, int beta, bool cutNode) {
  if (depth <= 0) return ModernQuiesce(ply, alpha, beta);
  PlyRecord* node = CurrentPly;
  const bool pvNode = beta - alpha > 1;
  if (ply >= LastPly || !RoomForMoves(ListStart(node))) return ModernQuiesce(ply, alpha, beta);
  NoteDepth(ply);
  if (StopRequested()) return 0;
  // No mate can be shorter than the one already found nearer the root.
  alpha = std::max(alpha, ply - MateScore);
  beta = std::min(beta, MateScore - ply - 1);
  if (alpha >= beta) return alpha;

  // A singular test searches the node again without its table move: the
  // table's result is that of the move it leaves out.
  const Move excluded = ModernStack[ply].excluded;
  const TableHit hit = excluded ? TableHit{} : ProbeTable(ply);
  if (!pvNode && TableCutoff(hit, depth, alpha, beta) && RepetitionRisk(hit.move) == 0) return hit.score;
  if (hit.move) PrefetchBucket(ExpectedKey(hit.move), SideToMove ^ 1);

  // The tables know the node's result: a cutoff, or in a principal
  // variation a bound the search keeps to.
  int tablebaseFloor = -ScoreInfinite;
  int tablebaseCeiling = ScoreInfinite;
  if (!excluded) {
    const TablebaseResult tables = ProbeTablebases(depth, ply);
    if (tables.known && TablebaseCutoff(tables, alpha, beta)) {
      StoreResult(0, tables.score, std::min(depth + 6, 100), tables.bound, ply);
      return tables.score;
    }
    if (tables.known && pvNode) {
      if (tables.bound == BoundLower) {
        tablebaseFloor = tables.score;
        alpha = std::max(alpha, tables.score);
      } else {
        tablebaseCeiling = tables.score;
      }
    }
  }

  FindCheckers(*node);
  const bool inCheck = node->Checkers != 0;
  const int staticEval = inCheck ? -ScoreInfinite : ModernStaticScore(ply);
  ModernStack[ply].staticEval = staticEval;
  const bool improving = !inCheck && ply >= 2 && staticEval > ModernStack[ply - 2].staticEval;
  const int eval = inCheck ? staticEval : RefinedEval(hit, staticEval);

  if (!pvNode && !inCheck && !excluded) {
    // Reverse futility: a position far above beta stays so after a quiet move.
    if (depth <= 8 && eval - 80 * (depth - improving) >= beta && std::abs(beta) < MateScoreFloor) return eval;
    // Razoring: far below alpha near the leaves, only a capture can help.
    if (depth <= 3 && eval + 250 * depth <= alpha) {
      const int v = ModernQuiesce(ply, alpha, alpha + 1);
      if (v <= alpha) return v;
    }
    if (depth >= 3 && eval >= beta && ModernStack[ply - 1].move != MoveNull && NullMoveAllowed()) {
      const int v = TryNullMove(node, depth, ply, beta, eval);
      if (StopRequested()) return 0;
      if (v >= beta) return IsProvenScore(v) ? beta : v;
    }
  }
  // A node the table knows nothing of is searched a ply shallower: its move
  // ordering is a guess.
  if (depth >= 4 && !hit.move && !excluded) --depth;
  if (inCheck) ++depth;

  bool singular = false;
  if (SingularCandidate(hit, depth, ply, excluded)) {
    const int singularBeta = SingularBeta(hit, depth);
    const int v = SingularSearch(hit.move, singularBeta, depth, ply, cutNode);
    if (StopRequested()) return 0;
    if (v < singularBeta) singular = true;
    // Another move beats beta as well: the node cuts off with either.
    else if (singularBeta >= beta) return singularBeta;
  }

  ScoredMove* start = ListStart(node);
  if (!GenerateMoves(node, inCheck, GenerateAll)) return ModernQuiesce(ply, alpha, beta);
  KeyMoves(node, start, hit.move, CounterMoveOf(ply), ply);
  const Bitboard exposing = ExposingSquares(*node);
  MoveLoopState state;
  state.best = tablebaseFloor;
  for (node->nextMove = start; node->nextMove < node->listEnd; ++node->nextMove) {
    SelectBest(node->nextMove, node->listEnd);
    const Move move = node->nextMove->move;
    if (move == excluded) continue;
    const bool quiet = IsQuietMove(move);
    const bool lateQuiet = quiet && move != node->killer1 && move != node->killer2;
    // Once every move so far loses by force (a mate, or the tables' loss),
    // nothing is pruned: the only defence may be among the rest.
    const bool mayPrune = !pvNode && !inCheck && state.legalMoves > 0 && state.best > -TablebaseWinFloor;
    // Late-move pruning: after enough quiet moves the rest of them are skipped.
    if (mayPrune && lateQuiet && depth <= 6 && state.quietsTried >= (3 + depth * depth) / (2 - improving))
      continue;
    // History pruning: near the leaves, a quiet move that has kept failing.
    if (mayPrune && lateQuiet && depth <= 3 && ModernKeys[node->nextMove - MoveStack] < -4000 * depth) continue;
    // Futility: a quiet move cannot lift a hopeless evaluation to alpha; nor
    // does a piece given to a pawn, near the leaves. Checks are kept.
    const bool futile = mayPrune && lateQuiet && depth <= 6 &&
                        (eval + 100 + 120 * depth <= alpha || OfferedToPawn(move));
    // Captures that lose material are not tried near the leaves.
    if (mayPrune && !quiet && !IsGoodCapture(*node->nextMove) && depth <= 3) continue;

    const bool mayExposeKing = MoveMayExposeKing(move, exposing);
    CountNode();
    MakeModernMove(move, node, ply);
    PrefetchBucket(HashKey, SideToMove);
    ++CurrentPly;
    if (mayExposeKing && KingLeftInCheck(move, SideToMove ^ 1)) {
      --CurrentPly;
      UnmakeMove(move, node);
      continue;
    }
    const bool givesCheck = KingLeftInCheck(0, SideToMove);
    if (futile && !givesCheck) {
      --CurrentPly;
      UnmakeMove(move, node);
      continue;
    }
    ++state.legalMoves;
    ModernStack[ply].move = move;
    ModernStack[ply].continuation = ContinuationAfter(move);
    int reduction = 0;
    if (depth >= 3 && state.legalMoves > 1 + pvNode && lateQuiet && !givesCheck && !inCheck) {
      reduction = Reduction(depth, state.legalMoves) - pvNode + !improving + cutNode -
                  MadeQuietHistory(ply, move) / 16384;
      reduction = std::clamp(reduction, 0, depth - 2);
    }
    const int extension = singular && move == hit.move;
    const int v = CheckDraw(1) ? 0
                               : SearchChild(depth, ply, alpha, beta, pvNode, cutNode, reduction, state.legalMoves,
                                             extension);
    --CurrentPly;
    UnmakeMove(move, node);
    if (StopRequested()) return 0;
    if (v > state.best) {
      state.best = v;
      if (v > alpha) {
        state.bestMove = move;
        if (v >= beta) {
          if (quiet) RewardQuietCutoff(node, move, depth, ply, state.triedQuiets, state.quietsTried);
          if (!excluded) StoreResult(move, v, depth, BoundLower, ply);
          return v;
        }
        alpha = v;
        state.bound = BoundExact;
      }
    }
    if (quiet && state.quietsTried < 64) state.triedQuiets[state.quietsTried++] = move;
  }
  if (state.legalMoves == 0) {
    // Pruning skips only moves after a legal one: none at all is mate or
    // stalemate, unless the singular test left the only move out.
    if (excluded) return alpha;
    return inCheck ? ply - MateScore : 0;
  }
  state.best = std::min(state.best, tablebaseCeiling);
  if (!excluded) StoreResult(state.bestMove, state.best, depth, state.bound, ply);
  return state.best;
}

// Keeps the best move first and the others in their order.
void MoveToFront(ScoredMove* entry) {
  const ScoredMove best = *entry;
  std::move_backward(RootMoves, entry, entry + 1);
  RootMoves[0] = best;
}

}  // namespace

int GenerateModernRootMoves() {
  PlyRecord* root = SearchStack;
  ScoredMove* const end = RootMoves + LegalRootMoves(RootMoves);
  ScoredMove* kept = std::remove_if(RootMoves, end, [](const ScoredMove& entry) { return !RootSearchesMove(entry.move); });
  root->listEnd = kept;
  SaveSnapshot(root);
  RefreshAccumulator(NetworkStack[0]);
  ModernStack[0] = ModernPly{0, ModernStaticScore(0), ContinuationAfterNull(), 0};
  return static_cast<int>(kept - RootMoves);
}

int ModernRootSearch(int depth, int alpha, int beta) {
  PlyRecord* root = SearchStack;
  int best = -ScoreInfinite;
  int bound = BoundUpper;
  int number = 0;
  for (ScoredMove* entry = RootMoves; entry < root->listEnd; ++entry) {
    const Move move = entry->move;
    if (RootSkipCount > 0 && !RootSearchesMove(move)) continue;
    ++number;
    CountNode();
    MakeModernMove(move, root, 0);
    PrefetchBucket(HashKey, SideToMove);
    ++CurrentPly;
    ModernStack[0].move = move;
    ModernStack[0].continuation = ContinuationAfter(move);
    CurrentPly->listEnd = nullptr;
    NoteRootMove(move, number);
    int v;
    // The root's own draw test asks for a third occurrence: a second one is
    // still a position the engine may choose to play on from.
    if (CheckDraw(2)) {
      v = 0;
    } else if (number == 1) {
      v = -ModernSearch(depth - 1, 1, -beta, -alpha, false);
    } else {
      v = -ModernSearch(depth - 1, 1, -alpha - 1, -alpha, true);
      if (v > alpha && v < beta) v = -ModernSearch(depth - 1, 1, -beta, -alpha, false);
    }
    --CurrentPly;
    UnmakeMove(move, root);
    if (StopRequested()) return best;
    if (v > best) {
      best = v;
      entry->score = static_cast<std::int16_t>(std::clamp(v, -32000, 32000));
      MoveToFront(entry);
      if (v > alpha) {
        alpha = v;
        bound = BoundExact;
        if (v >= beta) {
          bound = BoundLower;
          break;
        }
      }
    }
  }
  // A root limited to some moves found no result of the position itself.
  if (!RootLimited()) StoreResult(RootMoves[0].move, best, depth, bound, 0);
  return best;
}
