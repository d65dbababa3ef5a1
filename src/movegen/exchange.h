// Static exchange evaluation, returned as a move-ordering score.
#pragma once

#include "board/types.h"

extern const std::int16_t ExchangeValue[13];

std::int16_t StaticExchangeScore(int piece, int from, int to, Bitboard rooksQueens,
                                 Bitboard bishopsQueens);
