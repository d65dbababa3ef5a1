#include "search/strength.h"

#include <algorithm>
#include <cmath>

#include "search/pvlines.h"
#include "search/searchreport.h"


namespace {

// Splitmix64: a good spread from any seed, with no state to share.
std::uint64_t Mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

}  // namespace

// The budget is set by games against Stockfish limited to the same rating, at
// 10 s + 0.1 s: 400 nodes at 1400 (a glance of two or three plies), 9,000 at
// 1800 and 1.6 million at 2300, growing geometrically in between. More than
// one thread searches for a move of a fast game at 2300, so the top of the
// range plays at full strength there, and the ratings still differ at slower
// controls.
std::uint64_t LimitedNodes(int elo) {
  constexpr double lowest = 400, noiseless = 9000, highest = 1600000;
  const int rating = std::clamp(elo, LimitedEloLowest, LimitedEloHighest);
  const auto between = [rating](double from, double to, int fromElo, int toElo) {
    return static_cast<std::uint64_t>(from * std::pow(to / from, double(rating - fromElo) / (toElo - fromElo)));
  };
  if (rating <= NoiselessElo) return between(lowest, noiseless, LimitedEloLowest, NoiselessElo);
  return between(noiseless, highest, NoiselessElo, LimitedEloHighest);
}

int LimitedLines(int elo) {
  constexpr int most = 4;
  const int fewer = std::max(0, elo - NoiselessElo) / 100;
  return std::max(1, most - fewer);
}

// A line is weighed by how far its score falls short of the best: its chance
// halves every "halving" centipawns, and a line further behind than "reach"
// is never played. A weak player misses more and sees less of the difference.
ScoredMove ChooseLimitedMove(int elo, std::uint64_t seed) {
  const int lines = PvLinesKept();
  if (lines < 1) return ScoredMove{0, 0};
  const int best = PvLineScore(0);
  if (elo >= NoiselessElo || IsMateScore(best))
    return ScoredMove{static_cast<std::int16_t>(std::clamp(best, -32000, 32000)), PvLineMove(0)};
  const double forgiveness = double(NoiselessElo - std::max(elo, LimitedEloLowest)) / (NoiselessElo - LimitedEloLowest);
  const double halving = 30.0 * forgiveness;  // 30 cp at 1400, nothing from 1800 up
  const double reach = 120.0 * forgiveness;   // 120 cp
  double weights[MaxPvLines];
  double total = 0;
  for (int i = 0; i < lines; ++i) {
    const double behind = best - PvLineScore(i);
    weights[i] = behind > reach ? (i == 0) : std::exp2(-behind / halving);
    total += weights[i];
  }
  double pick = double(Mix(seed) >> 11) / double(1ULL << 53) * total;
  int chosen = 0;
  while (chosen < lines - 1 && pick >= weights[chosen]) pick -= weights[chosen++];
  return ScoredMove{static_cast<std::int16_t>(std::clamp(PvLineScore(chosen), -32000, 32000)), PvLineMove(chosen)};
}
