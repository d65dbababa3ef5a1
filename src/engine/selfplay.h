// One game of Modern against itself at a fixed node budget a move, for the
// evaluation network's training data: the positions worth learning from, each
// with the search's score and, once the game is over, its result.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/selfplayopenings.h"
#include "gamefiles/trainingdata.h"

// A small fast generator: each worker's games follow from its seed alone.
struct SelfPlayRandom {
  std::uint64_t state;
  std::uint64_t Next();
  // Uniform in 0..bound-1.
  int Below(int bound) { return static_cast<int>(Next() % static_cast<std::uint64_t>(bound)); }
};

struct SelfPlaySettings {
  std::uint64_t nodes = 5000;  // per move
  int minRandomPlies = 2;      // played at random after the opening line
  int maxRandomPlies = 6;
};

// The rules a game is played and kept by:
// - It starts from a random opening line, cut after a random number of its
//   plies, then a few random legal plies; an opening the search already
//   scores beyond OpeningScoreLimit for either side is drawn again.
// - Positions are kept from ply FirstKeptPly of the game and after the
//   opening's random plies, when the side to move is not in check, the
//   search's move is neither a capture nor a promotion, and its score is no
//   mate score.
// - The game ends by the rules (mate, stalemate, repetition, the fifty-move
//   rule, no mating material) or by adjudication: won for a side once the
//   search scores the game at least WinScore for it for WinPlies plies in a
//   row (both sides' searches agree), or on a mate score for it; drawn after
//   ply DrawFromPly once the score stays within DrawScore for DrawPlies plies,
//   or at ply MaxGamePlies.
inline constexpr int OpeningScoreLimit = 400;
inline constexpr int FirstKeptPly = 16;
inline constexpr int WinScore = 1000;
inline constexpr int WinPlies = 6;
inline constexpr int DrawFromPly = 80;
inline constexpr int DrawScore = 10;
inline constexpr int DrawPlies = 12;
inline constexpr int MaxGamePlies = 400;

// What decides whether a position of a game is kept.
struct PositionFacts {
  int ply;           // of the game
  int openingPlies;  // the opening line's and the random plies after it
  bool inCheck;
  Move best;         // the search's move
  int score;         // the search's score
};
bool WorthLearning(const PositionFacts& facts);

// Plays one game on the calling thread and appends its kept positions, the
// result filled in, to kept. The search must be set up for one thread.
void PlaySelfPlayGame(SelfPlayRandom& random, const std::vector<OpeningLine>& openings,
                      const SelfPlaySettings& settings, std::vector<TrainingRecord>& kept);
