#include "search/searchlimits.h"

namespace {

SearchLimits Running;

}  // namespace

const SearchLimits& RunningSearchLimits() { return Running; }

void SetRunningSearchLimits(const SearchLimits& limits) { Running = limits; }
