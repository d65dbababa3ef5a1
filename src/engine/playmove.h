// Playing the engine's move: the book probe, the timed search, result lines
// and pondering.
#pragma once

#include "board/types.h"

extern Move PonderMove;
extern PlyRecord PonderRecord;

bool PlayBookMove();
void PlayEngineMove();
