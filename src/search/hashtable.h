// The transposition table: one table per side to move, buckets of three
// 12-byte entries. The opening book lives here too, as generation-0 entries.
#pragma once

#include "board/types.h"

enum BoundCode { BoundExact = 0, BoundLower = 1, BoundUpper = 2 };

struct HashEntry {
  std::uint32_t word0;  // move (0-15), key bits 16-31 of the low half
  std::uint32_t word1;  // high half of the key
  std::uint32_t word2;  // depth (0-6), bound (7-8), generation (9-17), score+8190 (18-31)
};

struct HashBucket {
  HashEntry slot[3];
};

// The table has 2 << HashTableBits buckets: the low bits of the key choose
// the bucket, and the side to move the half. By default 2^21 buckets a side
// (144 MB); the fuzz targets build with a small table, since every setup
// clears it.
#ifndef VELKOR_HASH_TABLE_BITS
#define VELKOR_HASH_TABLE_BITS 21
#endif
inline constexpr int DefaultHashTableBits = VELKOR_HASH_TABLE_BITS;
inline constexpr int MinHashTableBits = 10;
inline constexpr int MaxHashTableBits = 30;
extern HashBucket* HashTable;
extern int HashTableBits;
extern std::uint16_t HashGeneration;

inline std::size_t HashTableBytes(int bits) { return sizeof(HashBucket) << (bits + 1); }

// A new, empty table of 2 << bits buckets, or, when the system cannot give
// that much, of the largest size it can; returns the bits of the size in use.
// Only while no search runs.
int ResizeHashTable(int bits);

// The bucket of a key with the given side to move: the side picks the half of
// the table, the low bits of the key the bucket.
inline HashBucket& BucketOf(std::uint64_t key, int side) {
  const std::size_t bucketBits = std::size_t(1) << HashTableBits;
  return HashTable[(std::size_t(side) << HashTableBits) | (key & (bucketBits - 1))];
}

// A bucket lies far out in memory, and a probe waits for it longer than for
// anything else in a node. The searches ask for a bucket as soon as they can
// tell its key: for the move they will search next (with the key the move is
// expected to give), for the null move, and right after making a move. A
// bucket may cross a cache line, so both of its ends are fetched.
inline void PrefetchBucket(std::uint64_t key, int side) {
  const char* bucket = reinterpret_cast<const char*>(&BucketOf(key, side));
  __builtin_prefetch(bucket);
  __builtin_prefetch(bucket + sizeof(HashBucket) - 1);
}

// Every search thread reads and writes the table at once, without a lock. Each
// word of an entry is read and written whole, but an entry may be read while
// another thread writes it, its words then coming from two writes: whatever
// is taken from the table is checked before it is used (a move is played only
// where the position has it).
inline std::uint32_t EntryWord(const std::uint32_t& word) { return __atomic_load_n(&word, __ATOMIC_RELAXED); }
inline void SetEntryWord(std::uint32_t& word, std::uint32_t value) { __atomic_store_n(&word, value, __ATOMIC_RELAXED); }

inline Move EntryMove(const HashEntry& e) { return static_cast<Move>(EntryWord(e.word0) & 0xFFFF); }
inline int EntryDepth(const HashEntry& e) { return EntryWord(e.word2) & 0x7F; }
inline int EntryBound(const HashEntry& e) { return (EntryWord(e.word2) >> 7) & 3; }
inline int EntryGeneration(const HashEntry& e) { return (EntryWord(e.word2) >> 9) & 0x1FF; }
inline int EntryScore(const HashEntry& e) { return static_cast<int>(EntryWord(e.word2) >> 18) - 8190; }

// The first clear of a table costs nothing, and neither does one before any
// store: a new table is zero, and writing zeros over it would fault in all
// its pages. Every later clear zeroes the whole table.
void ClearHashTable();
// Makes the next slice of the table's pages resident, without changing a byte
// of it, so that neither the clears of later games nor the searches pay for
// faulting them in; false once all are (or when the system cannot do it).
bool WarmUpHashTableSlice();
// A new table starts its warm-up afresh.
void RestartHashTableWarmUp();
// Forgets every search result and keeps the book's moves (the user's "clear the table").
void ClearSearchResults();
// How full the table is, in entries per thousand, from a sample of its start.
int HashFullPermille();
HashEntry* FindHashEntry();
// True when the node may return record->hashScore at once (a cut-off candidate).
bool ProbeHash(PlyRecord* record, int depth, int& alpha, int& beta);
void StoreHash(Move move, int score, int depth, int bound);
// A book entry in slot 0 of the position's bucket: key check and move, and
// generation 0; depth, bound and score stay as the slot had them, so the
// search never takes a book entry for a result.
void StoreBookEntry(Move move);
