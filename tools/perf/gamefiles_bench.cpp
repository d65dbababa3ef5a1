// Throughput of the game-file conversions: generates a PGN file of distinct
// games of random legal moves (written in SAN, with checks and
// disambiguation), then times pgn2game, game2pgn and game2pos on it and
// prints games per second. Usage: gamefiles_bench [games ...] (default 10000
// 100000). It works in a scratch directory of its own, where the program's
// log also goes, and removes it at the end.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "board/fen.h"
#include "board/makemove.h"
#include "board/position.h"
#include "board/tables.h"
#include "book/positionsetup.h"
#include "eval/inittables.h"
#include "gamefiles/gamerecord.h"
#include "gamefiles/pgnconvert.h"
#include "gamefiles/pgnwriter.h"
#include "gamefiles/positiondb.h"
#include "gamefiles/replay.h"
#include "movegen/attacks.h"
#include "movegen/generators.h"
#include "search/searchstack.h"

namespace {

ScoredMove List[64 * 27 + 64];

std::vector<Move> LegalMoves() {
  const ScoredMove* end = MoveGenerators[GenerateAll + SideToMove](List, *CurrentPly);
  std::vector<Move> moves;
  for (const ScoredMove* entry = List; entry < end; ++entry) {
    ReplayMove(entry->move);
    if (!ReplayedMoveExposesKing(entry->move)) moves.push_back(entry->move);
    TakeBackReplayMove(entry->move);
  }
  return moves;
}

std::string SquareName(int sq) { return {char('a' + FileOf(sq)), char('8' - RowOf(sq))}; }

std::string San(Move move, const std::vector<Move>& legal) {
  const int kind = MoveKindOf(move), from = MoveFrom(move), to = MoveTo(move);
  if (kind == CastleWhiteShort || kind == CastleBlackShort) return "O-O";
  if (kind == CastleWhiteLong || kind == CastleBlackLong) return "O-O-O";
  const Piece piece = Board[from];
  const bool capture = kind == Capture || kind == EnPassant || kind >= CapturePromoQueen;
  std::string text;
  if (IsPawn(piece)) {
    if (capture) text += char('a' + FileOf(from));
  } else {
    text += "NBRQK"[(piece - WhiteKnight) / 2];
    bool sameFile = false, sameRow = false, other = false;
    for (Move m : legal) {
      if (m == move || MoveTo(m) != to || Board[MoveFrom(m)] != piece) continue;
      other = true;
      sameFile |= FileOf(MoveFrom(m)) == FileOf(from);
      sameRow |= RowOf(MoveFrom(m)) == RowOf(from);
    }
    if (other && (!sameFile || sameRow)) text += char('a' + FileOf(from));
    if (other && sameFile) text += char('8' - RowOf(from));
  }
  if (capture) text += 'x';
  text += SquareName(to);
  if (kind >= PromoQueen && kind <= CapturePromoBishop) text += std::string("=") + "QNRB"[kind & 3];
  return text;
}

bool InCheck() {
  FindCheckers(*CurrentPly);
  return CurrentPly->Checkers != 0;
}

// One game of random legal moves as PGN movetext; false when it repeats one.
bool RandomGame(std::mt19937_64& random, std::unordered_set<std::uint64_t>& seen, std::string& out) {
  static const char* const Results[3] = {"1-0", "0-1", "1/2-1/2"};
  const char* result = Results[random() % 3];
  const int plies = 20 + static_cast<int>(random() % 140);
  std::vector<Move> played;
  std::string text;
  std::uint64_t hash = 1469598103934665603ULL;
  BeginReplay();
  for (int ply = 0; ply < plies; ++ply) {
    const std::vector<Move> legal = LegalMoves();
    if (legal.empty()) break;
    const Move move = legal[random() % legal.size()];
    if (ply % 2 == 0) text += std::to_string(ply / 2 + 1) + ". ";
    text += San(move, legal);
    ReplayMove(move);
    played.push_back(move);
    if (InCheck()) text += LegalMoves().empty() ? "#" : "+";
    text += (ply % 10 == 9) ? "\n" : " ";
    hash = (hash ^ move) * 1099511628211ULL;
  }
  std::vector<Move> moves(played.size() + 1);
  std::copy(played.begin(), played.end(), moves.begin() + 1);
  EndReplay(moves.data());
  hash ^= std::hash<std::string>()(result);
  if (!seen.insert(hash).second) return false;
  out += std::string("[Event \"bench\"]\n[Result \"") + result + "\"]\n\n" + text + result + "\n\n";
  return true;
}

void WriteGames(const std::string& path, int count) {
  std::mt19937_64 random(20261216 + count);
  std::unordered_set<std::uint64_t> seen;
  std::ofstream file(path);
  std::string text;
  for (int made = 0; made < count;) {
    text.clear();
    if (RandomGame(random, seen, text)) {
      file << text;
      ++made;
    }
  }
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The conversions print their reports; the figures follow on their own lines.
void Measure(int count) {
  const std::string pgn = "games" + std::to_string(count) + ".pgn";
  const std::string game = "games" + std::to_string(count) + ".game";
  SetPosition(StartPositionText, false);
  WriteGames(pgn, count);
  auto start = std::chrono::steady_clock::now();
  int total = 0;
  ConvertPgnFile(pgn.c_str(), game.c_str(), total);
  const double toGame = Seconds(start);
  start = std::chrono::steady_clock::now();
  ConvertGameToPgn(game.c_str(), (game + ".pgn").c_str());
  const double toPgn = Seconds(start);
  start = std::chrono::steady_clock::now();
  ConvertGameToPositions(game.c_str(), (game + ".tsv").c_str());
  const double toPositions = Seconds(start);
  std::printf("%7d games  pgn2game %9.0f games/s (%6.2f s)  game2pgn %9.0f games/s (%6.2f s)  "
              "game2pos %9.0f games/s (%6.2f s)\n",
              count, total / toGame, toGame, count / toPgn, toPgn, count / toPositions, toPositions);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  // The log is opened where the program starts: start again inside a scratch
  // directory, so that the log of a million echoed lines goes away with it.
  if (!std::getenv("VELKOR_BENCH_DIR")) {
    char dir[] = "/tmp/velkor-gamefiles-bench-XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) return 1;
    setenv("VELKOR_BENCH_DIR", dir, 1);
    execv("/proc/self/exe", argv);
    return 1;
  }
  InitTables();
  CurrentPly = SearchStack;
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  if (counts.empty()) counts = {10000, 100000};
  for (int count : counts) Measure(count);
  std::error_code ignored;
  std::filesystem::remove_all(std::getenv("VELKOR_BENCH_DIR"), ignored);
  return 0;
}
