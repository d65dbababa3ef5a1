// The one place where the searches meet the code they share: which search
// the active style walks, and the clearing of each search's own memory.
#pragma once

#include "search/searchalgorithm.h"

// Which search the next searches walk: Classic, the default, or Modern
// (search/modern/). Set only while no search runs.
enum class SearchStyle { Classic, Modern };
extern SearchStyle ActiveSearchStyle;

const SearchAlgorithm& AlgorithmOf(SearchStyle style);
// The ordering memory that a search keeps of its own, on the calling thread.
void ClearSearchStyleMemories();
