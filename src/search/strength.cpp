#include "search/strength.h"

#include <algorithm>
#include <cmath>

#include "search/pvlines.h"
#include "search/searchreport.h"

StrengthLimit PlayingStrength;

namespace {

// Position of the rating within the range, 0 at the lowest, 1 at the highest.
double RatingShare(int elo) {
  const int clamped = std::clamp(elo, LimitedEloLowest, LimitedEloHighest);
  return double(clamped - LimitedEloLowest) / (LimitedEloHighest - LimitedEloLowest);
}

// Splitmix64: a good spread from any seed, with no state to share.
std::uint64_t Mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

}  // namespace

// The budget doubles every 100 points: from a thousand nodes at the lowest
// rating, a glance of a few plies, to a quarter of a million at the highest.
std::uint64_t LimitedNodes(int elo) {
  return static_cast<std::uint64_t>(1000.0 * std::pow(2.0, RatingShare(elo) * 8.0));
}

// A line is weighed by how far its score falls short of the best: its chance
// halves every "halving" centipawns, and a line further behind than "reach"
// is never played. A weak player misses more and sees less of the difference.
ScoredMove ChooseLimitedMove(int elo, std::uint64_t seed) {
  const int lines = PvLinesKept();
  if (lines < 1) return ScoredMove{0, 0};
  const int best = PvLineScore(0);
  const double share = RatingShare(elo);
  const double halving = 60.0 - 50.0 * share;  // 60 cp at the lowest rating, 10 at the highest
  const double reach = 300.0 - 240.0 * share;   // 300 cp, 60
  double weights[MaxPvLines];
  double total = 0;
  for (int i = 0; i < lines; ++i) {
    const double behind = best - PvLineScore(i);
    weights[i] = behind > reach || IsMateScore(best) ? (i == 0) : std::exp2(-behind / halving);
    total += weights[i];
  }
  double pick = double(Mix(seed) >> 11) / double(1ULL << 53) * total;
  int chosen = 0;
  while (chosen < lines - 1 && pick >= weights[chosen]) pick -= weights[chosen++];
  return ScoredMove{static_cast<std::int16_t>(std::clamp(PvLineScore(chosen), -32000, 32000)), PvLineMove(chosen)};
}
