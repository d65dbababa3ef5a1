// The evaluation network's accumulators, kept move by move the way the
// Modern search keeps them, must equal a computation from scratch after
// every move: through castling on both wings, en passant, every promotion,
// captures of and by every piece, null moves and take-backs, and on two
// threads at once, each with its own stack.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "board/fen.h"
#include "board/makemove.h"
#include "board/position.h"
#include "eval/accumulator.h"
#include "eval/inittables.h"
#include "movegen/attacks.h"
#include "movegen/generators.h"
#include "movegen/san.h"
#include "search/modern/modernstate.h"
#include "search/searchstack.h"

namespace {

struct Walk {
  int ply = 0;
  Move moves[SearchStackSize] = {};
  int mismatches = 0;
  std::string firstMismatch;
};

void CheckAgainstRefresh(Walk& walk, const char* what) {
  const int incremental = EvaluateFromStack(NetworkStack, walk.ply, SideToMove);
  Accumulator fresh;
  RefreshAccumulator(fresh);
  const bool same = std::memcmp(fresh.units, NetworkStack[walk.ply].units, sizeof fresh.units) == 0 &&
                    incremental == NetworkOutput(fresh, SideToMove);
  if (same) return;
  if (walk.mismatches++ == 0) {
    char fen[128];
    WriteFen(fen);
    walk.firstMismatch = std::string(what) + " at " + fen;
  }
}

void Play(Walk& walk, Move move) {
  PlyRecord* node = &SearchStack[walk.ply];
  SaveSnapshot(node);
  NetworkStack[walk.ply + 1].changes = ChangesOfMove(move);
  NetworkStack[walk.ply + 1].ready = false;
  if (move == MoveNull)
    MakeNullMove(node);
  else
    MakeMove(move, node);
  walk.moves[walk.ply++] = move;
  CurrentPly = &SearchStack[walk.ply];
}

void TakeBack(Walk& walk) {
  const Move move = walk.moves[--walk.ply];
  PlyRecord* node = &SearchStack[walk.ply];
  if (move == MoveNull)
    UnmakeNullMove(node);
  else
    UnmakeMove(move, node);
  CurrentPly = node;
}

void StartWalk(Walk& walk) {
  walk = Walk{};
  CurrentPly = SearchStack;
  RefreshAccumulator(NetworkStack[0]);
}

// Plays the moves of a line (coordinates, "null" for a null move), checking
// after each one, and after taking all of them back.
void PlayLine(const char* fen, const std::vector<const char*>& line, Walk& walk) {
  ASSERT_TRUE(ReadFen(fen)) << fen;
  StartGameAtPosition();
  StartWalk(walk);
  for (const char* text : line) {
    const Move move = std::strcmp(text, "null") == 0 ? MoveNull : ParseLongMove(text);
    ASSERT_NE(move, 0) << text << " in " << fen;
    Play(walk, move);
    CheckAgainstRefresh(walk, text);
  }
  while (walk.ply > 0) {
    TakeBack(walk);
    CheckAgainstRefresh(walk, "take-back");
  }
}

struct Line {
  const char* fen;
  std::vector<const char*> moves;
};

const Line Lines[] = {
    // Castling on both wings by both sides.
    {"r3k2r/pppq1ppp/2nbbn2/3pp3/3PP3/2NBBN2/PPPQ1PPP/R3K2R w KQkq - 0 1", {"e1g1", "e8c8", "d4e5", "d6e5", "f3e5", "c6e5"}},
    {"r3k2r/pppq1ppp/2nbbn2/3pp3/3PP3/2NBBN2/PPPQ1PPP/R3K2R w KQkq - 0 1", {"e1c1", "e8g8", "null", "a7a6"}},
    // En passant by each side.
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", {"e5d6", "e8d7", "e1d2", "d7d6"}},
    {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", {"e4d3", "e1d2", "e8e7", "d2d3"}},
    // Every promotion, with and without a capture, by both sides.
    {"1n2k3/P6P/8/8/8/8/p6p/1N2K3 w - - 0 1", {"a7b8q", "a2b1n", "h7h8r", "h2h1b"}},
    {"1r2k3/P6P/8/8/8/8/p6p/1R2K3 w - - 0 1", {"a7b8n", "a2b1q", "h7h8b", "h2h1r"}},
    // Captures by king, queen, rook, bishop, knight and pawn of every piece.
    {"4k3/8/2n5/1q1r4/2P1b3/3N4/1B1R4/3QK3 w - - 0 1", {"c4b5", "c6d4", "d3b4", "e4b1", "d2d4", "b1a2", "b2d4", "a2b1", "d1b1"}},
    {"r3k3/1P6/8/8/8/8/8/4K3 b - - 0 1", {"a8a7", "b7b8q", "a7a1", "e1e2", "e8d7", "b8b5", "d7c7", "e2d3", "a1a3", "d3c2", "a3a2", "c2b1", "a2b2", "b1b2"}},
};

}  // namespace

TEST(NetworkStack, IncrementalMatchesRefreshAlongLines) {
  InitTables();
  for (const Line& line : Lines) {
    Walk walk;
    PlayLine(line.fen, line.moves, walk);
    EXPECT_EQ(walk.mismatches, 0) << walk.firstMismatch;
  }
}

namespace {

// A random walk from the root: legal moves, now and then a null move, and
// take-backs, evaluating at random plies so that the catch-up spans several
// moves at once.
int RandomWalk(std::uint64_t seed, int steps, std::string& first) {
  std::uint64_t state = seed;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  Walk walk;
  StartWalk(walk);
  ScoredMove list[MaxNodeMoves];
  for (int step = 0; step < steps; ++step) {
    PlyRecord* node = &SearchStack[walk.ply];
    FindCheckers(*node);
    const int generator = (node->Checkers ? GenerateEvasions : GenerateAll) + SideToMove;
    ScoredMove* end = MoveGenerators[generator](list, *node);
    const bool back = walk.ply > 0 && (next() % 4 == 0 || walk.ply >= 100 || end == list);
    if (back) {
      TakeBack(walk);
    } else if (!node->Checkers && next() % 10 == 0) {
      Play(walk, MoveNull);
    } else {
      const Move move = list[next() % static_cast<std::uint64_t>(end - list)].move;
      Play(walk, move);
      if (KingLeftInCheck(move, SideToMove ^ 1)) {
        TakeBack(walk);
        continue;
      }
    }
    if (next() % 3 == 0) CheckAgainstRefresh(walk, "random walk");
  }
  first = walk.firstMismatch;
  return walk.mismatches;
}

const char* const WalkRoots[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
};

}  // namespace

TEST(NetworkStack, IncrementalMatchesRefreshOnRandomWalks) {
  InitTables();
  std::uint64_t seed = 0x9E3779B97F4A7C15ULL;
  for (const char* root : WalkRoots) {
    ASSERT_TRUE(ReadFen(root));
    StartGameAtPosition();
    std::string first;
    EXPECT_EQ(RandomWalk(seed++, 4000, first), 0) << root << ": " << first;
  }
}

// Each search thread keeps its own stack: two threads walking at once, each
// on its own copy of the root, must not disturb each other.
TEST(NetworkStack, TwoThreadsKeepTheirOwnStacks) {
  InitTables();
  ASSERT_TRUE(ReadFen(WalkRoots[1]));
  StartGameAtPosition();
  SaveSearchRoot();
  int mismatches[2] = {0, 0};
  std::string first[2];
  std::thread threads[2];
  for (int t = 0; t < 2; ++t)
    threads[t] = std::thread([t, &mismatches, &first] {
      LoadSearchRoot();
      mismatches[t] = RandomWalk(1234 + t, 3000, first[t]);
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches[0], 0) << first[0];
  EXPECT_EQ(mismatches[1], 0) << first[1];
}
