// The moves of the game since the last setup, kept with what is needed to take
// them back ("undo", "remove"). A part of the core (engine.h).
#pragma once

#include "board/types.h"

// Plays a move of the game (ApplyGameMove) and keeps it for taking back.
bool PlayGameMove(Move move);
// The pondered move became a move of the game: undo holds its snapshot and
// undo data, before the History entry of the position it was made in, and
// keyAfter and sideAfter the position after it (the Position itself belongs
// to the running search).
void RecordGameMove(Move move, const PlyRecord& undo, const HistoryEntry& before, std::uint64_t keyAfter,
                    int sideAfter);
// A new setup: nothing before it can be taken back.
void ForgetGameMoves();
int GameMovesToTakeBack();
// Takes the last move of the game back on the Position, its History and the
// game snapshot; false, with nothing changed, when there is none or the
// position is no longer the one the moves were played on.
bool TakeBackGameMove();
