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

const std::uintptr_t TableStart = (reinterpret_cast<std::uintptr_t>(HashTable) + PageSize - 1) & ~(PageSize - 1);
const std::uintptr_t TableEnd = (reinterpret_cast<std::uintptr_t>(HashTable) + sizeof HashTable) & ~(PageSize - 1);
std::uintptr_t WarmedUpTo = TableStart;

}  // namespace

bool WarmUpHashTableSlice() {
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
