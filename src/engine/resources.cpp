#include "engine/resources.h"

#include <cstdio>
#include <string>

#include "board/log.h"
#include "engine/commandinput.h"
#include "search/hashtable.h"
#include "search/searchcontrol.h"
#include "search/searchthreads.h"

namespace {

constexpr long long Megabyte = 1 << 20;

// What the engine holds besides the table: its program and tables, and for
// each search thread its pawn cache (4 MB), continuation history (1.4 MB),
// search stacks and thread stack.
constexpr long long FixedMegabytes = 3;
constexpr long long MegabytesPerThread = 7;

int WantedThreads = 1;
int WantedTableBits = DefaultHashTableBits;
long long WantedMemory = 0;  // the whole engine's memory, 0 until it is given
void (*ShortfallNotice)(const char* wanted, const char* got) = nullptr;

// The largest table that fits in the given number of bytes (at least the
// smallest table there is).
int TableBitsFor(long long bytes) {
  int bits = MinHashTableBits;
  while (bits < MaxHashTableBits && static_cast<long long>(HashTableBytes(bits + 1)) <= bytes) ++bits;
  return bits;
}

// The whole engine's memory is shared out again whenever the number of threads changes.
void ShareOutMemory() {
  if (WantedMemory == 0) return;
  const long long rest = WantedMemory - FixedMegabytes - MegabytesPerThread * WantedThreads;
  WantedTableBits = TableBitsFor(rest * Megabyte);
}

bool ApplyWhenIdle() { return !SearchRunning() && ApplyResourceRequests(); }

// A table's size as a person reads it: "72 KB", "4.5 MB", "144 MB".
std::string TableSizeText(int bits) {
  const double bytes = static_cast<double>(HashTableBytes(bits));
  char text[32];
  if (bytes < Megabyte)
    std::snprintf(text, sizeof text, "%.0f KB", bytes / 1024);
  else
    std::snprintf(text, sizeof text, "%g MB", bytes / Megabyte);
  return text;
}

void ReportTableSize(int wantedBits, int bits) {
  const std::string size = TableSizeText(bits);
  LogLine("-M: hash table %s", size.c_str());
  if (bits == wantedBits) return;
  const std::string wanted = TableSizeText(wantedBits);
  if (ShortfallNotice) ShortfallNotice(wanted.c_str(), size.c_str());
}

}  // namespace

bool WantSearchThreads(long long count) {
  WantedThreads = count < 1 ? 1 : count > MaxSearchThreads ? MaxSearchThreads : static_cast<int>(count);
  ShareOutMemory();
  return ApplyWhenIdle();
}

bool WantTableMegabytes(long long megabytes) {
  WantedMemory = 0;
  WantedTableBits = TableBitsFor(megabytes * Megabyte);
  return ApplyWhenIdle();
}

bool WantMemoryMegabytes(long long megabytes) {
  WantedMemory = megabytes < 1 ? 1 : megabytes;
  ShareOutMemory();
  return ApplyWhenIdle();
}

void SetTableShortfallNotice(void (*notice)(const char* wanted, const char* got)) { ShortfallNotice = notice; }

void ResetResources() {
  WantedThreads = 1;
  WantedTableBits = DefaultHashTableBits;
  WantedMemory = 0;
  ApplyResourceRequests();
}

int WantedTableMegabytes() { return static_cast<int>(HashTableBytes(WantedTableBits) / Megabyte); }

bool ApplyResourceRequests() {
  if (WantedThreads != SearchThreads()) {
    SetSearchThreads(WantedThreads);
    LogLine("-M: %d search threads", WantedThreads);
  }
  if (WantedTableBits == HashTableBits) return false;
  const int wanted = WantedTableBits;
  WantedTableBits = ResizeHashTable(wanted);
  SetIdleWork(WarmUpHashTableSlice);
  ReportTableSize(wanted, WantedTableBits);
  return true;
}
