// The strength limit a search is given (strength.h tells how it plays): on or
// off, and the rating, within the range the limit knows.
#pragma once

inline constexpr int LimitedEloLowest = 1400;
inline constexpr int LimitedEloHighest = 2300;
inline constexpr int LimitedEloDefault = 1800;
// From this rating up the limited engine plays its best line, only less deep.
inline constexpr int NoiselessElo = 1800;

struct StrengthLimit {
  bool on = false;
  int elo = LimitedEloDefault;
};
