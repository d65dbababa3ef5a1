#include <cstring>

#include "eval/evaluate.h"

std::uint32_t PawnCache[PawnCacheSize];

void ClearPawnCache() { std::memset(PawnCache, 0, sizeof PawnCache); }
