// Reading the words of a UCI command line: the line is split in place.
#pragma once

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// The next blank-delimited word of the line at cursor, ended in place; nullptr
// once the line has no more words.
inline char* NextUciWord(char*& cursor) {
  while (*cursor == ' ' || *cursor == '\t' || *cursor == '\r' || *cursor == '\n') ++cursor;
  if (*cursor == '\0') return nullptr;
  char* word = cursor;
  while (*cursor && *cursor != ' ' && *cursor != '\t' && *cursor != '\r' && *cursor != '\n') ++cursor;
  if (*cursor) *cursor++ = '\0';
  return word;
}

// Gives back the word last read from cursor (which stood at before), so that
// the next read finds it again.
inline void UnreadUciWord(char*& cursor, char* before, char* word) {
  const std::size_t length = std::strlen(word);
  if (cursor == word + length + 1) word[length] = ' ';
  cursor = before;
}

// A whole word as a decimal number, held within the 32-bit range: interfaces
// and their users may send any size.
inline bool ParseUciNumber(const char* word, long long& value) {
  if (!word || !*word) return false;
  char* end = nullptr;
  errno = 0;
  long long number = std::strtoll(word, &end, 10);
  if (*end != '\0') return false;
  if (number > INT_MAX) number = INT_MAX;
  if (number < -INT_MAX) number = -INT_MAX;
  value = number;
  return true;
}

inline bool SameUciName(const char* a, const char* b) { return strcasecmp(a, b) == 0; }
