// The time every move keeps back for the interface and the network (the
// "Move Overhead" option): what passes between the engine printing its move
// and the interface stopping its clock — a busy interface, a loaded pipe, a
// server across the internet. The time rules plan on the clock less it, so a
// move planned to the last millisecond still arrives in time. A part of the
// core (engine.h).
#pragma once

#include <cstdint>

#include "search/searchlimits.h"

inline constexpr long long MaxMoveOverheadMs = 5000;
// The overhead never cuts a clock or a fixed move time below this (nor raises
// one that is below it already): a clock smaller than the overhead stays a
// clock that has run low, never one that was not given, and a fixed time
// stays a fixed time.
inline constexpr std::int64_t MoveOverheadFloorMs = 10;

void SetMoveOverheadMs(long long ms);
std::uint32_t MoveOverheadMs();
// The limits the time rules plan on: the side's clock and a fixed time per
// move, each less the overhead.
SearchLimits LessMoveOverhead(const SearchLimits& limits, int side, std::uint32_t overheadMs);
