// Making the transposition table's pages resident ahead of use. The kernel
// fills them with zeros on first touch, which is what the table holds anyway,
// so this changes no entry and may run beside a search or a clear.
#include <sys/mman.h>

#include <cstdint>

#include "search/hashtable.h"

namespace {

#if defined(__linux__) && !defined(MADV_POPULATE_WRITE)
#define MADV_POPULATE_WRITE 23  // Linux 5.14; older kernels refuse it, and nothing is done
#endif

constexpr std::uintptr_t PageSize = 4096;
constexpr std::uintptr_t SliceBytes = std::uintptr_t(2) << 20;  // about a millisecond

std::uintptr_t TableEnd = 0;
std::uintptr_t WarmedUpTo = 0;
bool WarmUpStarted = false;

}  // namespace

void RestartHashTableWarmUp() {
  const std::uintptr_t table = reinterpret_cast<std::uintptr_t>(HashTable);
  WarmedUpTo = (table + PageSize - 1) & ~(PageSize - 1);
  TableEnd = (table + HashTableBytes(HashTableBits)) & ~(PageSize - 1);
  WarmUpStarted = true;
}

bool WarmUpHashTableSlice() {
  if (!WarmUpStarted) RestartHashTableWarmUp();
  if (WarmedUpTo >= TableEnd) return false;
  std::uintptr_t end = TableEnd - WarmedUpTo > SliceBytes ? WarmedUpTo + SliceBytes : TableEnd;
#ifdef MADV_POPULATE_WRITE
  if (madvise(reinterpret_cast<void*>(WarmedUpTo), end - WarmedUpTo, MADV_POPULATE_WRITE) != 0) end = TableEnd;
#else
  end = TableEnd;
#endif
  WarmedUpTo = end;
  return WarmedUpTo < TableEnd;
}
