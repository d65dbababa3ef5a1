#include "engine/gamesearch.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/enginethread.h"
#include "engine/moveoverhead.h"
#include "eval/network.h"
#include "search/hashtable.h"
#include "search/pvlines.h"
#include "search/search.h"
#include "search/searchclock.h"
#include "search/searchcontrol.h"
#include "search/searchstack.h"
#include "search/searchthreads.h"
#include "search/tablebases.h"

namespace {

bool ClearPending = false;  // the table's results are to go before the next search
bool BookMovePlayed = false;  // the engine's last move came from the book
SearchStyle RequestedStyle = SearchStyle::Classic;
int RequestedPvLines = 1;
StrengthLimit RequestedStrength;
// A file the interface named and the engine has not loaded yet: the network
// file, the tablebase folders.
struct FileRequest {
  char text[4096] = "";
  bool pending = false;
  void Note(const char* name) {
    std::snprintf(text, sizeof text, "%s", name ? name : "");
    pending = true;
  }
  bool Take() {
    const bool was = pending;
    pending = false;
    return was;
  }
};
FileRequest NetworkRequest;
FileRequest TablebaseRequest;
void (*FileNotice)(const char* text, bool problem) = nullptr;

// A limited strength plays the search its scale was measured on.
SearchStyle StyleToPlay() { return RequestedStrength.on ? SearchStyle::Modern : RequestedStyle; }

void ApplyRequestedStyle() {
  if (StyleToPlay() == ActiveSearchStyle) return;
  ActiveSearchStyle = StyleToPlay();
  // Only marks the clear, so ApplyPendingClear has to follow; in the other order the new style
  // would meet the old results.
  ClearPending = true;
}

void ApplyPendingNetwork() {
  if (!NetworkRequest.Take()) return;
  const char* fileName = NetworkRequest.text;
  char message[1400];
  bool loaded = true;
  if (fileName[0] == '\0' || std::strcmp(fileName, BuiltInNetworkName) == 0) {
    const char* problem = UseBuiltInNetwork();
    loaded = problem == nullptr;
    std::snprintf(message, sizeof message, "the built-in network is in use");
  } else {
    loaded = LoadNetworkFile(fileName, message, sizeof message);
  }
  // The table's scores came from the network before.
  if (loaded) ClearPending = true;
  if (FileNotice) FileNotice(message, !loaded);
}

// The tables change what the searches' results are worth: the table forgets
// them.
void ApplyPendingTablebases() {
  if (!TablebaseRequest.Take()) return;
  char message[1400];
  const bool sound = LoadTablebases(TablebaseRequest.text, message, sizeof message);
  ClearPending = true;
  if (FileNotice) FileNotice(message, !sound);
}

void ApplyPendingClear() {
  if (!ClearPending) return;
  ClearPending = false;
  ClearSearchResults();
}

// While idle a change is made at once, so that the table is cleared now and
// not on the clock of the next move; otherwise before the next search.
void ApplyWhenIdle(void (*apply)()) {
  if (SearchRunning()) return;
  apply();
  ApplyPendingClear();
}

}  // namespace

void RequestSearchStyle(SearchStyle style) {
  RequestedStyle = style;
  ApplyWhenIdle(ApplyRequestedStyle);
}

void RequestPvLines(int lines) { RequestedPvLines = std::clamp(lines, 1, MaxPvLines); }

void RequestStrengthLimit(bool on) {
  RequestedStrength.on = on;
  ApplyWhenIdle(ApplyRequestedStyle);
}

void RequestLimitedElo(int elo) { RequestedStrength.elo = std::clamp(elo, LimitedEloLowest, LimitedEloHighest); }

void RequestNetworkFile(const char* fileName) {
  NetworkRequest.Note(fileName);
  ApplyWhenIdle(ApplyPendingNetwork);
}

void RequestTablebasePath(const char* path) {
  TablebaseRequest.Note(path);
  ApplyWhenIdle(ApplyPendingTablebases);
}

void SetFileNotice(void (*notice)(const char* text, bool problem)) { FileNotice = notice; }

void ClearSearchResultsWhenIdle() {
  ClearPending = true;
  if (!SearchRunning()) ApplyPendingClear();
}

void NoteBookMovePlayed() { BookMovePlayed = true; }

void ForgetBookMoves() { BookMovePlayed = false; }

MoveTime PlanSearchTime(const SearchLimits& limits, int side) {
  const bool firstOutOfBook = BookMovePlayed;
  BookMovePlayed = false;
  const SearchLimits planned = LessMoveOverhead(limits, side, MoveOverheadMs());
  const bool searching = SearchRunning();
  const SearchStyle style = searching ? ActiveSearchStyle : StyleToPlay();
  if (style == SearchStyle::Modern) return PlanModernMoveTime(planned, side);
  return PlanMoveTime(planned, side, firstOutOfBook);
}

void StartSearch(const SearchLimits& limits) {
  SetSoftLimitMs(NoSoftLimit);
  ApplyRequestedStyle();
  ApplyPendingNetwork();
  ApplyPendingTablebases();
  ApplyPendingClear();
  SearchLimits search = limits;
  search.pvLines = RequestedPvLines;
  search.strength = RequestedStrength;
  StartEngine(search);
}

SearchStatus StatusOfSearch() {
  SearchStatus status{};
  const std::uint32_t start = SearchStartMs();
  status.elapsedMs = start ? ClockTicks() - start : 0;
  const std::atomic<std::uint64_t>* main = Progress.mainNodes.load(std::memory_order_relaxed);
  // The calling thread searches nothing: its own count is none of the search's.
  status.nodes = (main ? main->load(std::memory_order_relaxed) : 0) + TotalNodes() -
                 NodeCount.load(std::memory_order_relaxed);
  status.depth = Progress.depth.load(std::memory_order_relaxed);
  status.movesTotal = Progress.moveCount.load(std::memory_order_relaxed);
  const int number = Progress.moveNumber.load(std::memory_order_relaxed);
  status.movesLeft = status.movesTotal > number ? status.movesTotal - number : 0;
  status.move = Progress.move.load(std::memory_order_relaxed);
  return status;
}

ScoredMove LastSearchResult() { return SearchResult; }
