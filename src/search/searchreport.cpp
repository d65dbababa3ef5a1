#include "search/searchreport.h"

#include <cstring>

namespace {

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

int MateInMoves(int score) {
  if (score > MateScoreFloor) return (MateScore - score + 1) / 2;
  const int plies = score + MateScore;  // the mated side moves at even plies
  return plies > 0 ? -(plies / 2) : 0;
}

void PvMovesOnly(char* out, std::size_t size, const char* pv) {
  std::size_t used = 0;
  out[0] = '\0';
  for (const char* word = pv; *word;) {
    while (*word == ' ') ++word;
    std::size_t length = std::strcspn(word, " ");
    const std::size_t blank = used > 0;
    if (length == 0 || !IsMoveWord(word, length) || used + blank + length >= size) break;
    if (blank) out[used++] = ' ';
    std::memcpy(out + used, word, length);
    used += length;
    out[used] = '\0';
    word += length;
  }
}
