// The one place where the searches meet the code they share: which search
// the active style walks, and the clearing of each search's own memory.
#pragma once

#include "search/search.h"
#include "search/searchalgorithm.h"

const SearchAlgorithm& AlgorithmOf(SearchStyle style);
// The ordering memory that a search keeps of its own, on the calling thread.
void ClearSearchStyleMemories();
