// Coordinate move notation: e2e4, e7e8q, castling as the king's move.
#pragma once

#include "board/types.h"

char* MoveToText(char* buffer, Move move);
Move TextToMove(const char* text);
