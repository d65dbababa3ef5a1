// Making and unmaking moves on the Position, and playing moves of the game.
#pragma once

#include "board/types.h"

// Copies what MakeMove changes and UnmakeMove restores from the copy (keys,
// occupancies, en-passant square, castling rights) into record: every caller
// does so before it makes a move on that record.
void SaveSnapshot(PlyRecord* record);

// Returns false (and leaves the Position as far as it went) for a kind-3 word.
bool MakeMove(Move move, PlyRecord* ply);

// The key of the position after a quiet move or a capture, as far as it shows
// before the move is made: without the castling rights it may cost and the
// en-passant square a double step opens. Good enough to fetch the position's
// table bucket ahead of time, never to look anything up.
std::uint64_t ExpectedKey(Move move);
bool UnmakeMove(Move move, PlyRecord* ply);
// Plays a move of the game. Returns false and changes nothing when
// the move is 0, when no valid position is set up (PositionValid), or when
// GameMoveIsSound refuses it.
bool ApplyGameMove(Move move);

// True when making the move cannot break the Position's invariants: a piece of
// the side to move on the from-square, the squares the kind writes to hold what
// the kind expects (empty, or an enemy piece other than the king), castling
// with king and rook at home, the right held and the king's and rook's target
// squares empty. This is not a legality test: a move that leaves the own king
// in check passes.
bool GameMoveIsSound(Move move);

// History re-basing (ApplyGameMove): when the game part of History has grown
// past HistoryRebaseLimit entries above the first, the entries back to the last
// irreversible move, at most HistoryKeep of them, move down to the start of
// History, so that a search line of the full search-stack depth always fits.
// HistoryKeep leaves every entry the repetition and fifty-move tests read
// (they look back at most 100 plies).
inline constexpr int HistoryKeep = 112;
inline constexpr int HistoryRebaseLimit = 1024 - 136 - 64;
void RebaseHistory();
