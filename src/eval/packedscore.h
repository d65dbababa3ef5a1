// A middlegame and an ending value packed into one number, so that one sum
// adds both: the middlegame's in the high half, the ending's in the low; and
// the blend of the two by the pieces left.
#pragma once

#include <cstdint>

#include "eval/phase.h"

constexpr int PackScore(int middlegame, int ending) { return middlegame * 65536 + ending; }
inline int EndingOf(int packed) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(packed & 0xFFFF)); }
inline int MiddlegameOf(int packed) { return (packed - EndingOf(packed)) / 65536; }

inline int BlendByPhase(int packed) {
  const int phase = PiecePhase();
  return (MiddlegameOf(packed) * phase + EndingOf(packed) * (FullPiecePhase - phase)) / FullPiecePhase;
}
