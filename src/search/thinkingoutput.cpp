/*
 * Turns the search's numbers into the lines that xboard and UCI interfaces read. Both formatters
 * tell mates by IsMateScore and count them through MateInMoves, so the two protocols agree on the
 * distance. They insert the variation text as given; PvMovesOnly is the separate step that reduces
 * it to plain moves.
 */
#include "search/thinkingoutput.h"

#include <cstdio>
#include <cstring>

bool UciOutput = false;

namespace {

constexpr int MateScoreZero = 8100;  // the score of being mated at the root
constexpr int XboardMate = 100000;

// A coordinate move: two squares and an optional promotion letter.
bool IsMoveWord(const char* word, std::size_t length) {
  if (length != 4 && length != 5) return false;
  for (std::size_t i = 0; i < 4; ++i) {
    const char c = word[i];
    if (i % 2 == 0 ? (c < 'a' || c > 'h') : (c < '1' || c > '8')) return false;
  }
  return length == 4 || std::strchr("qrbn", word[4]) != nullptr;
}

}  // namespace

// Expects a mate score. 8097 is mate at ply 3, so (3 + 1) / 2 = 2 moves; -8096 is being mated at
// ply 4, so -2.
int MateInMoves(int score) {
  if (score > MateScoreFloor) return (MateScoreZero - score + 1) / 2;
  const int plies = score + MateScoreZero;  // the mated side moves at even plies
  return plies > 0 ? -(plies / 2) : 0;
}

int XboardScore(int score) {
  if (!IsMateScore(score)) return score;
  const int moves = MateInMoves(score);
  // When mated, moves is zero or negative already, so it is added: -2 gives -100002.
  return score > 0 ? XboardMate + moves : -XboardMate + moves;
}

int FormatThinkingLine(char* buffer, std::size_t size, int depth, int score, std::uint32_t centiseconds,
                       std::uint64_t nodes, const char* pv) {
  return std::snprintf(buffer, size, "    %d     %d     %u     %llu  %s\n", depth, XboardScore(score), centiseconds,
                       static_cast<unsigned long long>(nodes), pv);
}

int FormatUciInfo(char* buffer, std::size_t size, const IterationReport& report) {
  char score[32];
  if (IsMateScore(report.score))
    std::snprintf(score, sizeof score, "mate %d", MateInMoves(report.score));
  else
    std::snprintf(score, sizeof score, "cp %d", report.score);
  char hashFull[32] = "";
  if (report.hashFull >= 0) std::snprintf(hashFull, sizeof hashFull, " hashfull %d", report.hashFull);
  // An elapsed time of zero counts as one millisecond, to avoid dividing by zero.
  const unsigned long long nps =
      report.elapsedMs ? report.nodes * 1000ULL / report.elapsedMs : report.nodes * 1000ULL;
  return std::snprintf(buffer, size, "info depth %d seldepth %d score %s nodes %llu nps %llu%s time %u%s%s\n",
                       report.depth, report.selDepth, score, static_cast<unsigned long long>(report.nodes), nps,
                       hashFull, report.elapsedMs, *report.pv ? " pv " : "", report.pv);
}

void PvMovesOnly(char* out, std::size_t size, const char* pv) {
  std::size_t used = 0;
  out[0] = '\0';
  for (const char* word = pv; *word;) {
    while (*word == ' ') ++word;
    std::size_t length = std::strcspn(word, " ");
    const std::size_t blank = used > 0;
    // The terminator needs a byte too: with size 10 a second four-letter move fits (4 + 1 + 4 =
    // 9), with size 9 it is left out whole.
    if (length == 0 || !IsMoveWord(word, length) || used + blank + length >= size) break;
    if (blank) out[used++] = ' ';
    std::memcpy(out + used, word, length);
    used += length;
    out[used] = '\0';
    word += length;
  }
}
