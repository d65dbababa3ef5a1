// Whole-line matching of program output against a POSIX extended regular
// expression.
#pragma once

#include <regex.h>

#include <string>

// True when the whole line matches; group 1, if the pattern has one, goes to
// *group.
inline bool MatchesWholeLine(const std::string& line, const char* pattern, std::string* group = nullptr) {
  regex_t compiled;
  if (regcomp(&compiled, pattern, REG_EXTENDED) != 0) return false;
  regmatch_t found[2];
  bool matched = regexec(&compiled, line.c_str(), 2, found, 0) == 0 && found[0].rm_so == 0 &&
                 found[0].rm_eo == static_cast<regoff_t>(line.size());
  if (matched && group && found[1].rm_so >= 0)
    *group = line.substr(found[1].rm_so, found[1].rm_eo - found[1].rm_so);
  regfree(&compiled);
  return matched;
}
