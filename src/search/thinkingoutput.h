// The thinking output: what the search tells the interface after each
// iteration, in the form of the protocol the interface speaks.
#pragma once

#include <cstddef>
#include <cstdint>

// The session speaks UCI: "info" lines instead of xboard's thinking lines.
// Set once, before the engine thread starts.
extern bool UciOutput;

// Scores beyond this are mates: the static evaluation never reaches it, and a
// mate at ply p scores 8100 - p.
inline constexpr int MateScoreFloor = 7900;

inline bool IsMateScore(int score) { return score > MateScoreFloor || score < -MateScoreFloor; }
// Moves to the mate: positive when the side to move mates, zero or negative
// when it is mated (zero: it is mated now).
int MateInMoves(int score);
// xboard's form of a score: centipawns, a mate in N as 100000 + N, being
// mated in N as -100000 - N.
int XboardScore(int score);

// "ply score time nodes pv", the time in centiseconds, as xboard reads it.
int FormatThinkingLine(char* buffer, std::size_t size, int depth, int score, std::uint32_t centiseconds,
                       std::uint64_t nodes, const char* pv);

struct IterationReport {
  int depth;
  int selDepth;
  int score;  // from the side to move
  std::uint64_t nodes;
  std::uint32_t elapsedMs;
  int hashFull;  // per mille; negative: not reported
  const char* pv;
};
// "info depth ... seldepth ... score cp|mate ... nodes ... nps ... [hashfull ...] time ... pv ...".
int FormatUciInfo(char* buffer, std::size_t size, const IterationReport& report);

// The moves of a principal-variation text (blank-separated coordinate moves),
// up to the first word that is no move: interfaces read every word as a move.
void PvMovesOnly(char* out, std::size_t size, const char* pv);
