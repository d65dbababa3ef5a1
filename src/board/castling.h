// Castling in standard chess and in Chess960: the layout of a position's
// castlings (which rook each right belongs to, which squares each castling
// needs), and how the game writes and reads castling moves.
#pragma once

#include <atomic>

#include "board/types.h"

// How castling is written, which also says whether the game is Chess960.
enum class CastlingNotation : int {
  Standard,       // the king's two-square step, e1g1 (standard chess)
  KingTakesRook,  // Chess960 under UCI: the king "takes" its own rook, e1h1
  CastleLetters,  // Chess960 under xboard: O-O and O-O-O
};

// Set by the protocols, read wherever moves or FEN castling fields are
// written or read; changed only while no search runs.
extern std::atomic<CastlingNotation> GameNotation;
inline bool Chess960Game() { return GameNotation.load(std::memory_order_relaxed) != CastlingNotation::Standard; }

// The layout of the standard setup: kings on e1 and e8, rooks in the corners.
void SetStandardCastlingLayout();
// Gives the rook on rookSquare the castling right of its side and wing (the
// wing is the side of the king it stands on); the kings must stand where the
// position has them. Returns the right, or 0 when the king and rook cannot
// castle: not both on their back rank, or the rook on the king's square.
CastleRights SetCastlingRook(int side, int rookSquare);

// The castling of one of rights that a coordinate move names, or 0: the
// king's square, then its target square in standard chess or its rook's
// square in Chess960.
Move CastlingBySquares(CastleRights rights, int from, int to);

// The a-file square of each side's back rank: a8, a1.
inline constexpr int BackRankStart[2] = {0, 56};

// The index (kind - CastleBlackShort) of side's castling on one wing.
inline constexpr int CastleIndex(int side, bool shortWing) { return (shortWing ? 0 : 2) + side; }
