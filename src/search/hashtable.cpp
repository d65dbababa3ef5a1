#include "search/hashtable.h"

#include <atomic>
#include <sys/mman.h>

#include <cstring>

#include "board/position.h"
#include "engine/enginethread.h"
#include "search/search.h"

alignas(HashTableAlignment) HashBucket HashTable[HashBucketCount];
std::uint16_t HashGeneration = 1;

namespace {

// Entries are written only after a setup, and every setup clears first: until
// the first clear or the first store the table is still all zero.
bool TableUntouched = true;

// Large pages are a request, not a promise: where the system refuses them the
// table simply stays on ordinary pages.
bool AdviseLargePages() {
#ifdef MADV_HUGEPAGE
  madvise(HashTable, sizeof HashTable, MADV_HUGEPAGE);
#endif
  return true;
}

// The advice has to precede the first touch of the pages, so it is given when
// the program starts.
const bool LargePagesAdvised = AdviseLargePages();

// The low 21 bits of the key choose the bucket, so only bits 21-31 of the low
// half need comparing; bits 16-20 are stored only because the move takes the
// rest of the word.
constexpr std::uint32_t KeyCheckMask = 0xFFE00000u;
constexpr std::uint32_t StoredKeyMask = 0xFFFF0000u;

HashBucket& CurrentBucket() { return BucketOf(HashKey, SideToMove); }

bool Matches(const HashEntry& entry) {
  std::uint32_t low = static_cast<std::uint32_t>(HashKey);
  std::uint32_t high = static_cast<std::uint32_t>(HashKey >> 32);
  return (entry.word0 & KeyCheckMask) == (low & KeyCheckMask) && entry.word1 == high;
}

// Book entries keep whatever depth, bound and score their slot held before;
// they carry a move to try first, never a search result.
bool IsBookEntry(const HashEntry& entry) { return EntryGeneration(entry) == 0; }

void WriteEntry(HashEntry& entry, Move move, int score, int depth, int bound) {
  entry.word0 = (static_cast<std::uint32_t>(HashKey) & StoredKeyMask) | move;
  entry.word1 = static_cast<std::uint32_t>(HashKey >> 32);
  entry.word2 = (static_cast<std::uint32_t>(score + 8190) << 18) |
                (static_cast<std::uint32_t>(HashGeneration) << 9) |
                (static_cast<std::uint32_t>(bound) << 7) | static_cast<std::uint32_t>(depth);
}

// A slot gives way to a result that is newer, deeper, or as deep with a
// stronger bound (exact beats lower beats upper).
bool MayReplace(const HashEntry& entry, int depth, int bound) {
  auto value = static_cast<std::int16_t>(HashGeneration - EntryGeneration(entry) - EntryDepth(entry) + depth);
  return value > 0 || (value == 0 && bound < EntryBound(entry));
}

// While an aspiration failure is resolved the root window must stay as wide as
// iterative deepening set it.
bool MayNarrow(int depth) {
  return FailState.load(std::memory_order_relaxed) == 0 || depth != IterationDepth;
}

}  // namespace

void ClearHashTable() {
  if (TableUntouched) {
    TableUntouched = false;
    return;
  }
  std::memset(HashTable, 0, sizeof HashTable);
}

void ClearSearchResults() {
  for (HashBucket& bucket : HashTable)
    for (HashEntry& entry : bucket.slot)
      if (!IsBookEntry(entry)) entry = HashEntry{};
}

int HashFullPermille() {
  constexpr int SampledBuckets = 1000;  // a third of them in each side's half, three slots each
  int used = 0;
  for (int side = 0; side < 2; ++side) {
    const HashBucket* half = HashTable + (std::size_t(side) << HashTableBits);
    for (int i = 0; i < SampledBuckets / 2; ++i)
      for (const HashEntry& entry : half[i].slot) used += EntryGeneration(entry) == HashGeneration;
  }
  return used / 3;
}

HashEntry* FindHashEntry() {
  HashBucket& bucket = CurrentBucket();
  for (HashEntry& entry : bucket.slot)
    if (Matches(entry)) return &entry;
  return nullptr;
}

bool ProbeHash(PlyRecord* record, int depth, int& alpha, int& beta) {
  const HashEntry* entry = FindHashEntry();
  if (!entry) {
    record->hashMove = 0;
    record->hashDepth = 0;
    return false;
  }
  record->hashMove = EntryMove(*entry);
  if (IsBookEntry(*entry)) {
    record->hashDepth = 0;
    return false;
  }
  record->hashDepth = static_cast<std::uint8_t>(EntryDepth(*entry));
  if (EntryDepth(*entry) < depth) return false;
  int score = EntryScore(*entry);
  record->hashScore = static_cast<std::int16_t>(score);
  record->hashBound = EntryBound(*entry);
  bool narrow = MayNarrow(depth);
  switch (record->hashBound) {
    case BoundExact:
      return true;
    case BoundLower:
      if (score >= beta) return true;
      if (narrow && score > alpha) alpha = score;
      return false;
    default:
      if (score <= alpha) return true;
      if (narrow && score < beta) beta = score;
      return false;
  }
}

void StoreBookEntry(Move move) {
  TableUntouched = false;
  HashEntry& entry = CurrentBucket().slot[0];
  entry.word0 = (static_cast<std::uint32_t>(HashKey) & StoredKeyMask) | move;
  entry.word1 = static_cast<std::uint32_t>(HashKey >> 32);
  entry.word2 &= ~(0x1FFu << 9);
}

void StoreHash(Move move, int score, int depth, int bound) {
  TableUntouched = false;
  HashBucket& bucket = CurrentBucket();
  HashEntry* slot = bucket.slot;
  if (Matches(slot[0])) {
    int oldDepth = EntryDepth(slot[0]);
    if (depth > oldDepth || (depth == oldDepth && bound < EntryBound(slot[0])))
      WriteEntry(slot[0], move, score, depth, bound);
    return;
  }
  if (MayReplace(slot[0], depth, bound)) {
    slot[1] = slot[0];
    WriteEntry(slot[0], move, score, depth, bound);
  } else if (MayReplace(slot[1], depth, bound)) {
    WriteEntry(slot[1], move, score, depth, bound);
  } else {
    WriteEntry(slot[2], move, score, depth, bound);
  }
}
