#include "search/hashtable.h"

#include <cstring>

#include "board/position.h"

HashBucket HashTable[HashBucketCount];
std::uint16_t HashGeneration = 1;

void ClearHashTable() { std::memset(HashTable, 0, sizeof HashTable); }
