/*
 * Picks the algorithm behind a style, and passes memory clears to Modern alone.
 */
#include "search/searchstyles.h"

#include "search/classic.h"
#include "search/modern/modern.h"
#include "search/modern/modernstate.h"

const SearchAlgorithm& AlgorithmOf(SearchStyle style) {
  // Any value but Modern falls to Classic.
  return style == SearchStyle::Modern ? ModernAlgorithm : ClassicAlgorithm;
}

void ClearSearchStyleMemories() { ClearModernMemory(); }
