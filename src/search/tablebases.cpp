#include "search/tablebases.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <tbprobe.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "board/position.h"
#include "board/tables.h"
#include "board/threadstate.h"
#include "search/rootmoves.h"
#include "search/scores.h"

namespace {

// What a load of the tables found, for the interface's message.
struct TablebaseFolderScan {
  int wdlTables = 0;       // distinct tables of each kind that look sound
  int dtzTables = 0;
  int largestPieces = 0;   // the most pieces of any sound table
  int damagedFiles = 0;    // wrong size or not a table inside
  int missingFolders = 0;  // named but not there
  char firstDamaged[64] = "";
  char firstMissing[256] = "";
};

std::atomic<int> ProbeDepth{1};
std::atomic<bool> FiftyMoveRule{true};
std::atomic<int> ProbeLimit{7};
int LoadedPieces = 0;  // changed only while no search runs

// The running search's root, as the ranking left it: written by the thread
// that searches the game before its helpers start.
bool SearchProbes = false;
bool RootRanked = false;
int RootScore = 0;
std::uint64_t RootHits = 0;

// The library numbers squares a1 = 0 ... h8 = 63, this program a8 = 0 ... h1
// = 63 with square s at bit 63 - s: the same ranks, the files mirrored.
Bitboard LibraryBitboard(Bitboard b) {
  b = ((b >> 1) & 0x5555555555555555ULL) | ((b & 0x5555555555555555ULL) << 1);
  b = ((b >> 2) & 0x3333333333333333ULL) | ((b & 0x3333333333333333ULL) << 2);
  return ((b >> 4) & 0x0F0F0F0F0F0F0F0FULL) | ((b & 0x0F0F0F0F0F0F0F0FULL) << 4);
}

unsigned LibrarySquare(int sq) { return static_cast<unsigned>((7 - RowOf(sq)) * 8 + FileOf(sq)); }
int OwnSquare(unsigned sq) { return static_cast<int>((7 - sq / 8) * 8 + sq % 8); }

// The calling thread's position in the library's terms.
struct LibraryPosition {
  std::uint64_t white, black, kings, queens, rooks, bishops, knights, pawns;
  unsigned ep;
  bool whiteToMove;
};

LibraryPosition ThisPosition() {
  const Bitboard kings = SquareBit[KingSquare[White]] | SquareBit[KingSquare[Black]];
  return LibraryPosition{LibraryBitboard(WhitePieces),
                         LibraryBitboard(BlackPieces),
                         LibraryBitboard(kings),
                         LibraryBitboard(WhiteQueens | BlackQueens),
                         LibraryBitboard(WhiteRooks | BlackRooks),
                         LibraryBitboard(WhiteBishops | BlackBishops),
                         LibraryBitboard(WhiteKnights | BlackKnights),
                         LibraryBitboard(WhitePawns | BlackPawns),
                         EpSquare ? LibrarySquare(EpSquare) : 0u,
                         SideToMove == White};
}

int PieceCount() { return __builtin_popcountll(Occupied); }

// Whether the loaded tables hold the position: no castling right, which they
// know nothing of, and few enough pieces.
bool InTables() { return Castling == 0 && PieceCount() <= LoadedPieces; }

// The pieces the tables and the settings let a probe have.
int ProbePieces() { return std::min(LoadedPieces, ProbeLimit.load(std::memory_order_relaxed)); }

// ---------------------------------------------------------------------------
// The folders.

// "KQvKR": a king, up to six more pieces, "v", and the same for the other side.
bool IsTableName(const std::string& name) {
  const std::size_t v = name.find('v');
  if (v == std::string::npos || name.size() < 3 || name[0] != 'K' || v + 1 >= name.size() || name[v + 1] != 'K')
    return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (i != v && i != 0 && i != v + 1 && !std::strchr("QRBNP", name[i])) return false;
  return name.size() - 1 <= 7;
}

// A table file is a multiple of 64 bytes and 16 more, and opens with the
// magic number of its kind.
bool SoundTableFile(const std::string& file, bool wdl) {
  static const unsigned char WdlMagic[4] = {0x71, 0xE8, 0x23, 0x5D};
  static const unsigned char DtzMagic[4] = {0xD7, 0x66, 0x0C, 0xA5};
  const int fd = open(file.c_str(), O_RDONLY);
  if (fd < 0) return false;
  struct stat info {};
  unsigned char head[4] = {};
  const bool read4 = fstat(fd, &info) == 0 && read(fd, head, 4) == 4;
  close(fd);
  return read4 && info.st_size % 64 == 16 && std::memcmp(head, wdl ? WdlMagic : DtzMagic, 4) == 0;
}

void NoteFolderEntries(DIR* dir, const std::string& folder, TablebaseFolderScan& scan, std::set<std::string>& wdl,
                       std::set<std::string>& dtz) {
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() < 6) continue;
    const std::string suffix = name.substr(name.size() - 5);
    const std::string table = name.substr(0, name.size() - 5);
    if ((suffix != ".rtbw" && suffix != ".rtbz") || !IsTableName(table)) continue;
    const bool isWdl = suffix == ".rtbw";
    if (!SoundTableFile(folder + "/" + name, isWdl)) {
      if (scan.damagedFiles++ == 0) std::snprintf(scan.firstDamaged, sizeof scan.firstDamaged, "%s", name.c_str());
      continue;
    }
    (isWdl ? wdl : dtz).insert(table);
    scan.largestPieces = std::max(scan.largestPieces, static_cast<int>(table.size()) - 1);
  }
}

bool EmptyPath(const char* path) { return !path || *path == '\0' || std::strcmp(path, "<empty>") == 0; }

// While it loads, the library writes its own complaints about files to
// standard output, which is the interface's channel, and notes of its own
// housekeeping to standard error: both go nowhere then, and the message of
// the load says what was found.
bool InitLibraryQuietly(const char* path) {
  std::fflush(stdout);
  std::fflush(stderr);
  const int savedOut = dup(STDOUT_FILENO);
  const int savedErr = dup(STDERR_FILENO);
  const int null = open("/dev/null", O_WRONLY);
  const bool quiet = savedOut >= 0 && savedErr >= 0 && null >= 0;
  if (quiet) {
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
  }
  const bool ok = tb_init(path);
  std::fflush(stdout);
  std::fflush(stderr);
  if (quiet) {
    dup2(savedOut, STDOUT_FILENO);
    dup2(savedErr, STDERR_FILENO);
  }
  for (int fd : {null, savedOut, savedErr})
    if (fd >= 0) close(fd);
  return ok;
}

void DescribeScan(const TablebaseFolderScan& scan, int usable, char* message, std::size_t size) {
  int length = std::snprintf(message, size, "Syzygy: found %d WDL and %d DTZ tables, up to %d pieces", scan.wdlTables,
                             scan.dtzTables, usable);
  auto add = [&](const char* format, auto... values) {
    if (length >= 0 && static_cast<std::size_t>(length) < size)
      length += std::snprintf(message + length, size - static_cast<std::size_t>(length), format, values...);
  };
  if (scan.missingFolders > 0) add("; %d folder(s) not found (%s)", scan.missingFolders, scan.firstMissing);
  if (scan.damagedFiles > 0) add("; %d damaged file(s) left out (%s)", scan.damagedFiles, scan.firstDamaged);
  if (usable == 0) add("; playing without tables");
}

// ---------------------------------------------------------------------------
// The root.

// Whether a position since the last capture or pawn move came back: the
// ranking then wants the fastest win, since the slower ones may be going
// round in a circle.
bool RepeatedSinceZeroing() {
  const int back = std::min<int>(HistoryTop->halfmoveClock, static_cast<int>(HistoryTop - History));
  for (const HistoryEntry* entry = HistoryTop - back; entry < HistoryTop; ++entry)
    for (const HistoryEntry* later = entry + 1; later <= HistoryTop; ++later)
      if (later->key == entry->key) return true;
  return false;
}

int PromotionOf(Move move) {
  switch (MoveKindOf(move)) {
    case PromoQueen: case CapturePromoQueen: return TB_PROMOTES_QUEEN;
    case PromoRook: case CapturePromoRook: return TB_PROMOTES_ROOK;
    case PromoBishop: case CapturePromoBishop: return TB_PROMOTES_BISHOP;
    case PromoKnight: case CapturePromoKnight: return TB_PROMOTES_KNIGHT;
    default: return TB_PROMOTES_NONE;
  }
}

bool SameMove(Move move, TbMove libraryMove) {
  return MoveFrom(move) == OwnSquare(TB_MOVE_FROM(libraryMove)) && MoveTo(move) == OwnSquare(TB_MOVE_TO(libraryMove)) &&
         PromotionOf(move) == static_cast<int>(TB_MOVE_PROMOTES(libraryMove));
}

// The score of a rank as the library gives it: wins that the fifty-move rule
// allows at 1000, the slower ones (or all, once a position came back) lower by
// their distance; losses alike below zero.
int ScoreOfRank(int rank, bool fiftyMoveRule) {
  const int bound = fiftyMoveRule ? 900 : 1;
  if (rank >= bound) return TablebaseWinScore;
  if (rank > 0) return std::max(3, rank - 800) / 2;
  if (rank == 0) return 0;
  if (rank > -bound) return std::min(-3, rank + 800) / 2;
  return -TablebaseWinScore;
}

TbRootMoves RankedRoot;  // large: kept out of the stack

bool RankWithLibrary(bool& fromDtz) {
  const LibraryPosition p = ThisPosition();
  const unsigned clock = HistoryTop->halfmoveClock;
  const bool rule = FiftyMoveRule.load(std::memory_order_relaxed);
  fromDtz = tb_probe_root_dtz(p.white, p.black, p.kings, p.queens, p.rooks, p.bishops, p.knights, p.pawns, clock, 0,
                              p.ep, p.whiteToMove, RepeatedSinceZeroing(), rule, &RankedRoot) != 0;
  if (fromDtz) return true;
  return tb_probe_root_wdl(p.white, p.black, p.kings, p.queens, p.rooks, p.bishops, p.knights, p.pawns, clock, 0, p.ep,
                           p.whiteToMove, rule, &RankedRoot) != 0;
}

const TbRootMove* RankOfMove(Move move) {
  for (unsigned i = 0; i < RankedRoot.size; ++i)
    if (SameMove(move, RankedRoot.moves[i].move)) return &RankedRoot.moves[i];
  return nullptr;
}

// Looks at the folders of path without loading anything.
TablebaseFolderScan ScanTablebaseFolders(const char* path) {
  TablebaseFolderScan scan;
  if (EmptyPath(path)) return scan;
  std::set<std::string> wdl, dtz;
  const std::string all = path;
  for (std::size_t start = 0; start <= all.size();) {
    std::size_t end = all.find(':', start);
    if (end == std::string::npos) end = all.size();
    const std::string folder = all.substr(start, end - start);
    start = end + 1;
    if (folder.empty()) continue;
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
      if (scan.missingFolders++ == 0) std::snprintf(scan.firstMissing, sizeof scan.firstMissing, "%s", folder.c_str());
      continue;
    }
    NoteFolderEntries(dir, folder, scan, wdl, dtz);
    closedir(dir);
  }
  scan.wdlTables = static_cast<int>(wdl.size());
  scan.dtzTables = static_cast<int>(dtz.size());
  return scan;
}

}  // namespace

bool LoadTablebases(const char* path, char* message, std::size_t size) {
  // The library lets go of the tables it has when it is given no folder
  // (its own tb_free leaves it unable to load again).
  if (LoadedPieces > 0) InitLibraryQuietly("");
  LoadedPieces = 0;
  if (EmptyPath(path)) {
    std::snprintf(message, size, "Syzygy: no tables");
    return true;
  }
  const TablebaseFolderScan scan = ScanTablebaseFolders(path);
  if (scan.wdlTables > 0 && InitLibraryQuietly(path)) LoadedPieces = static_cast<int>(TB_LARGEST);
  DescribeScan(scan, LoadedPieces, message, size);
  return LoadedPieces > 0 && scan.missingFolders == 0 && scan.damagedFiles == 0;
}

int TablebasePieces() { return LoadedPieces; }
bool TablebasesLoaded() { return LoadedPieces > 0; }

void SetTablebaseProbeDepth(int depth) { ProbeDepth = depth; }
void SetTablebaseFiftyMoveRule(bool on) { FiftyMoveRule = on; }
void SetTablebaseProbeLimit(int pieces) { ProbeLimit = pieces; }

int ProbeWdl() {
  if (!InTables()) return TablebaseUnknown;
  const LibraryPosition p = ThisPosition();
  const unsigned wdl = tb_probe_wdl(p.white, p.black, p.kings, p.queens, p.rooks, p.bishops, p.knights, p.pawns, 0, 0,
                                    p.ep, p.whiteToMove);
  if (wdl == TB_RESULT_FAILED) return TablebaseUnknown;
  return static_cast<int>(wdl) - 2;
}

int ProbeDtz() {
  if (!InTables()) return TablebaseUnknown;
  const LibraryPosition p = ThisPosition();
  const unsigned result = tb_probe_root(p.white, p.black, p.kings, p.queens, p.rooks, p.bishops, p.knights, p.pawns,
                                        0, 0, p.ep, p.whiteToMove, nullptr);
  if (result == TB_RESULT_FAILED) return TablebaseUnknown;
  const int wdl = static_cast<int>(TB_GET_WDL(result)) - 2;
  const int dtz = static_cast<int>(TB_GET_DTZ(result));
  return wdl > 0 ? dtz : wdl < 0 ? -dtz : 0;
}

bool SearchMayProbe(int depth) {
  if (!SearchProbes) return false;
  const int limit = ProbePieces();
  const int pieces = PieceCount();
  if (pieces > limit || Castling != 0 || HistoryTop->halfmoveClock != 0) return false;
  return pieces < limit || depth >= ProbeDepth.load(std::memory_order_relaxed);
}

int TablebaseSearchScore(int wdl, int ply) {
  const bool rule = FiftyMoveRule.load(std::memory_order_relaxed);
  if (wdl == 2 || (wdl == 1 && !rule)) return TablebaseWinScore - ply;
  if (wdl == -2 || (wdl == -1 && !rule)) return ply - TablebaseWinScore;
  return wdl;  // a draw, or one point either side of it
}

void RankRootByTablebases(SearchLimits& limits) {
  RootRanked = false;
  RootHits = 0;
  SearchProbes = LoadedPieces > 0 && ProbePieces() > 0;
  if (!SearchProbes || Castling != 0 || PieceCount() > ProbePieces()) return;
  bool fromDtz = false;
  if (!RankWithLibrary(fromDtz) || RankedRoot.size == 0) return;
  ScoredMove legal[MaxNodeMoves];
  int ranks[MaxNodeMoves];
  const int count = LegalRootMoves(legal);
  constexpr int NoRank = -1000000;
  int best = NoRank;
  for (int i = 0; i < count; ++i) {
    const TbRootMove* ranked = RankOfMove(legal[i].move);
    if (!ranked) return;  // the library and the board disagree: no ranking
    ranks[i] = LimitsAllowRootMove(limits, legal[i].move) ? ranked->tbRank : NoRank;
    best = std::max(best, ranks[i]);
  }
  if (best == NoRank) return;
  Move kept[MaxRootMoveFilter];
  int keptCount = 0;
  for (int i = 0; i < count && keptCount < MaxRootMoveFilter; ++i)
    if (ranks[i] == best) kept[keptCount++] = legal[i].move;
  std::copy(kept, kept + keptCount, limits.searchMoves);
  limits.searchMoveCount = keptCount;
  RootRanked = true;
  RootScore = ScoreOfRank(best, FiftyMoveRule.load(std::memory_order_relaxed));
  RootHits = static_cast<std::uint64_t>(count);
  // The distances guide the conversion; the searches' own probes would only
  // call every winning line alike.
  if (fromDtz) SearchProbes = false;
}

int ShownRootScore(int v) {
  if (!RootRanked || IsMateScore(v)) return v;
  return RootScore;
}

std::uint64_t RootTablebaseHits() { return RootHits; }
