#include <algorithm>
#include <utility>

#include "board/position.h"
#include "search/searchstack.h"

namespace {

constexpr std::int16_t HashMoveScore = 30000;
constexpr std::int16_t Killer1Score = -9998;
constexpr std::int16_t Killer2Score = -9999;
// Captures that do not lose material, en-passant captures and queen
// promotions are scored at or above this; everything below is ordered by
// history.
constexpr int GoodMoveThreshold = -10000;
constexpr std::uint32_t HistoryKeyOffset = 33000;  // lifts every 16-bit score above zero

// Per record of the stack (HistoryModeStart): where history ordering began,
// or null while the node still takes its moves by score.
ScoredMove*& ModeOf(const PlyRecord* record) { return HistoryModeStart[record - SearchStack]; }

// Per record (FoundAhead): the entry that the next SelectNextMove takes, when
// SelectFollowingMove has found it ahead; null otherwise.
ScoredMove*& AheadOf(const PlyRecord* record) { return FoundAhead[record - SearchStack]; }

// The first of equal scores wins, so the generators' order decides ties.
ScoredMove* HighestScore(ScoredMove* first, ScoredMove* end) {
  ScoredMove* best = first;
  for (ScoredMove* entry = first + 1; entry < end; ++entry)
    if (entry->score > best->score) best = entry;
  return best;
}

// Only the first MaxOrderKeys remaining moves get a key; an enormous list
// (possible only from an artificial setup) takes the rest in list order.
int KeyCount(const PlyRecord* record, const ScoredMove* start) {
  return static_cast<int>(std::min<long>(record->listEnd - start, MaxOrderKeys));
}

void ComputeOrderKeys(PlyRecord* record, ScoredMove* start) {
  const std::uint32_t* history = HistoryScores[SideToMove];
  int count = KeyCount(record, start);
  for (int i = 0; i < count; ++i) {
    Move move = start[i].move;
    record->orderKeys[i] = history[move & 0xFFF] + static_cast<std::uint32_t>(start[i].score) + HistoryKeyOffset;
  }
}

// The position of the highest key from `position` on (the first of equal keys).
int HighestKey(const PlyRecord* record, int position, int count) {
  int best = position;
  for (int i = position + 1; i < count; ++i)
    if (record->orderKeys[i] > record->orderKeys[best]) best = i;
  return best;
}

// The entry `found` (or, when null, the one with the highest key) and its key
// change places with those at nextMove.
void SelectByHistory(PlyRecord* record, ScoredMove* start, ScoredMove* found) {
  int position = static_cast<int>(record->nextMove - start);
  int count = KeyCount(record, start);
  if (position >= count) return;
  int best = found ? static_cast<int>(found - start) : HighestKey(record, position, count);
  std::swap(start[best], start[position]);
  std::swap(record->orderKeys[best], record->orderKeys[position]);
}

}  // namespace

void MarkForOrdering(PlyRecord* record) {
  ModeOf(record) = nullptr;
  AheadOf(record) = nullptr;
  for (ScoredMove* entry = record->nextMove; entry < record->listEnd; ++entry) {
    if (entry->move == record->hashMove)
      entry->score = HashMoveScore;
    else if (entry->move == record->killer1)
      entry->score = Killer1Score;
    else if (entry->move == record->killer2)
      entry->score = Killer2Score;
  }
}

// Most nodes are cut off after a move or two, so the best remaining move is
// selected each time instead of sorting the whole list.
void SelectNextMove(PlyRecord* record) {
  ScoredMove*& historyStart = ModeOf(record);
  ScoredMove* found = AheadOf(record);
  AheadOf(record) = nullptr;
  if (!historyStart) {
    ScoredMove* best = found ? found : HighestScore(record->nextMove, record->listEnd);
    std::swap(*best, *record->nextMove);
    if (record->nextMove->score >= GoodMoveThreshold) return;
    historyStart = record->nextMove;
    ComputeOrderKeys(record, historyStart);
  }
  SelectByHistory(record, historyStart, found);
}

// Neither the scores nor the history keys of the moves not searched yet change
// while a move is searched, so the next choice can be found before that search
// and kept for SelectNextMove, leaving the list as it is. Only the switch to
// history ordering has to wait for its turn: it reads history scores that the
// search of the current move may still raise.
Move SelectFollowingMove(PlyRecord* record) {
  ScoredMove* next = record->nextMove + 1;
  if (next >= record->listEnd) return 0;
  ScoredMove* historyStart = ModeOf(record);
  ScoredMove* found;
  if (!historyStart) {
    found = HighestScore(next, record->listEnd);
    if (found->score < GoodMoveThreshold) return 0;
  } else {
    int position = static_cast<int>(next - historyStart);
    int count = KeyCount(record, historyStart);
    if (position >= count) return next->move;  // beyond the keys the list order holds
    found = historyStart + HighestKey(record, position, count);
  }
  AheadOf(record) = found;
  return found->move;
}
