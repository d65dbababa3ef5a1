#include "eval/evaluate.h"

const std::int16_t* PstByMaterial[6][192];
const std::int16_t* const* PstByPiece[13];

void InitEvalTables() {}
