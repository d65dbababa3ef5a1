// What the xboard front end prints of a search: thinking lines, the kibitz
// line of a game, and the final lines of a ponder search held until its move
// is played.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "search/searchreport.h"

// Thinking lines on ("post") or off ("nopost"); analysis prints them anyway.
extern std::atomic<std::uint8_t> ThinkingOutput;

extern const SearchReporter XboardReporter;

// xboard's form of a score: centipawns, a mate in N as 100000 + N, being
// mated in N as -100000 - N.
int XboardScore(int score);

// "ply score time nodes pv", the time in centiseconds, as xboard reads it.
int FormatThinkingLine(char* buffer, std::size_t size, int depth, int score, std::uint32_t centiseconds,
                       std::uint64_t nodes, const char* pv);

// The final lines of a ponder search that ended by itself, once its move is
// to be played: the interface then learns what the engine thought of it.
// Only while the engine thread is idle, on the position that was searched.
void PrintHeldFinalLines();
