#include "search/hashtable.h"

#include <atomic>
#include <sys/mman.h>

#include <cstring>

#include "board/position.h"
#include "search/search.h"
#include "search/searchcontrol.h"

int HashTableBits = DefaultHashTableBits;
std::uint16_t HashGeneration = 1;

namespace {

// Entries are written only after a setup, and every setup clears first: until
// the first clear or the first store a new table is still all zero. Stores on
// every thread look at it; only the first writes it.
std::atomic<bool> TableUntouched{true};

// The table starts on a 2 MB boundary, so that the system can back it with
// large pages: a probe then rarely misses the address-translation cache.
// Large pages are a request, not a promise: where the system refuses them the
// table simply stays on ordinary pages. The advice precedes the first touch.
constexpr std::size_t LargePage = std::size_t(1) << 21;
void* Mapping = nullptr;  // the memory the table lies in, and its length
std::size_t MappingBytes = 0;

HashBucket* MapTable(int bits) {
  const std::size_t bytes = HashTableBytes(bits);
  const std::size_t length = bytes + LargePage;
  void* memory = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return nullptr;
  Mapping = memory;
  MappingBytes = length;
  const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(memory) + LargePage - 1) & ~(LargePage - 1);
#ifdef MADV_HUGEPAGE
  madvise(reinterpret_cast<void*>(start), bytes, MADV_HUGEPAGE);
#endif
  return reinterpret_cast<HashBucket*>(start);
}

// The largest table from bits down that the system gives.
HashBucket* MapLargestTable(int& bits) {
  for (;; --bits) {
    if (HashBucket* table = MapTable(bits)) return table;
    if (bits == MinHashTableBits) return nullptr;
  }
}

HashBucket* InitialTable() {
  int bits = DefaultHashTableBits;
  HashBucket* table = MapLargestTable(bits);
  HashTableBits = bits;
  return table;
}

// The low bits of the key choose the bucket, so only the stored key bits
// above them need comparing; bits 16-31 of the low half are stored, since
// the move takes the rest of the word. With the default size that is bits
// 21-31.
constexpr std::uint32_t StoredKeyMask = 0xFFFF0000u;
std::uint32_t KeyCheckMaskFor(int bits) {
  return bits >= 32 ? 0 : StoredKeyMask & ~((std::uint32_t(1) << bits) - 1);
}
std::uint32_t KeyCheckMask = KeyCheckMaskFor(DefaultHashTableBits);

HashBucket& CurrentBucket() { return BucketOf(HashKey, SideToMove); }

bool Matches(const HashEntry& entry) {
  std::uint32_t low = static_cast<std::uint32_t>(HashKey);
  std::uint32_t high = static_cast<std::uint32_t>(HashKey >> 32);
  return (EntryWord(entry.word0) & KeyCheckMask) == (low & KeyCheckMask) && EntryWord(entry.word1) == high;
}

// Book entries keep whatever depth, bound and score their slot held before;
// they carry a move to try first, never a search result.
bool IsBookEntry(const HashEntry& entry) { return EntryGeneration(entry) == 0; }

void WriteEntry(HashEntry& entry, Move move, int score, int depth, int bound) {
  SetEntryWord(entry.word0, (static_cast<std::uint32_t>(HashKey) & StoredKeyMask) | move);
  SetEntryWord(entry.word1, static_cast<std::uint32_t>(HashKey >> 32));
  SetEntryWord(entry.word2, (static_cast<std::uint32_t>(score + 8190) << 18) |
                                (static_cast<std::uint32_t>(HashGeneration) << 9) |
                                (static_cast<std::uint32_t>(bound) << 7) | static_cast<std::uint32_t>(depth));
}

void CopyEntry(HashEntry& to, const HashEntry& from) {
  SetEntryWord(to.word0, EntryWord(from.word0));
  SetEntryWord(to.word1, EntryWord(from.word1));
  SetEntryWord(to.word2, EntryWord(from.word2));
}

void MarkTableTouched() {
  if (TableUntouched.load(std::memory_order_relaxed)) TableUntouched.store(false, std::memory_order_relaxed);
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

HashBucket* HashTable = InitialTable();

int ResizeHashTable(int bits) {
  bits = bits < MinHashTableBits ? MinHashTableBits : bits > MaxHashTableBits ? MaxHashTableBits : bits;
  if (HashTable && bits == HashTableBits) return bits;
  // The old table goes first: its memory may be what the new one needs.
  if (Mapping) munmap(Mapping, MappingBytes);
  Mapping = nullptr;
  HashTable = MapLargestTable(bits);
  HashTableBits = bits;
  KeyCheckMask = KeyCheckMaskFor(bits);
  TableUntouched = true;
  RestartHashTableWarmUp();
  return bits;
}

void ClearHashTable() {
  if (TableUntouched) {
    TableUntouched = false;
    return;
  }
  std::memset(HashTable, 0, HashTableBytes(HashTableBits));
}

void ClearSearchResults() {
  const std::size_t buckets = std::size_t(2) << HashTableBits;
  for (std::size_t bucket = 0; bucket < buckets; ++bucket)
    for (HashEntry& entry : HashTable[bucket].slot)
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
  MarkTableTouched();
  HashEntry& entry = CurrentBucket().slot[0];
  SetEntryWord(entry.word0, (static_cast<std::uint32_t>(HashKey) & StoredKeyMask) | move);
  SetEntryWord(entry.word1, static_cast<std::uint32_t>(HashKey >> 32));
  SetEntryWord(entry.word2, EntryWord(entry.word2) & ~(0x1FFu << 9));
}

void StoreHash(Move move, int score, int depth, int bound) {
  MarkTableTouched();
  HashBucket& bucket = CurrentBucket();
  HashEntry* slot = bucket.slot;
  if (Matches(slot[0])) {
    int oldDepth = EntryDepth(slot[0]);
    if (depth > oldDepth || (depth == oldDepth && bound < EntryBound(slot[0])))
      WriteEntry(slot[0], move, score, depth, bound);
    return;
  }
  if (MayReplace(slot[0], depth, bound)) {
    CopyEntry(slot[1], slot[0]);
    WriteEntry(slot[0], move, score, depth, bound);
  } else if (MayReplace(slot[1], depth, bound)) {
    WriteEntry(slot[1], move, score, depth, bound);
  } else {
    WriteEntry(slot[2], move, score, depth, bound);
  }
}
