// The position the engine works on, as plain globals that every part of the
// engine reads directly, and the snapshot of the game position that the
// command loop reads while the search works on the Position.
//
// Each thread has a Position of its own (the globals are thread-local): the
// command loop keeps the game on its own, and every search thread searches a
// copy of the root it was given (SaveSearchRoot, LoadSearchRoot).
#pragma once

#include "board/threadstate.h"
#include "board/types.h"


// Game snapshot: the position of the game as last set up or played.
extern Piece GameBoard[64];
extern std::uint8_t GameEpSquare;
extern CastleRights GameCastling;
// Whose move the snapshot shows: O-O names that side's castling.
extern int GameSideToMove;

// Named handles onto the piece bitboards and king squares, for the code that
// is written once per colour. A handle names a slot of the calling thread's
// Position, so it is a name for the expression, not a reference bound once.
#define WhitePawns (PieceBitboard[WhitePawn])
#define BlackPawns (PieceBitboard[BlackPawn])
#define WhiteKnights (PieceBitboard[WhiteKnight])
#define BlackKnights (PieceBitboard[BlackKnight])
#define WhiteBishops (PieceBitboard[WhiteBishop])
#define BlackBishops (PieceBitboard[BlackBishop])
#define WhiteRooks (PieceBitboard[WhiteRook])
#define BlackRooks (PieceBitboard[BlackRook])
#define WhiteQueens (PieceBitboard[WhiteQueen])
#define BlackQueens (PieceBitboard[BlackQueen])
#define BlackPieces (PieceBitboard[11])
#define WhitePieces (PieceBitboard[12])
#define WhiteKingSquare (KingSquare[White])
#define BlackKingSquare (KingSquare[Black])

// The root of a search, handed from the thread that asks for the search to
// the threads that search: the whole Position with its History. Saved by the
// asking thread while no search runs, loaded by each search thread before it
// starts.
void SaveSearchRoot();
void LoadSearchRoot();

// Constant data of the encodings.
extern const std::uint8_t MaterialValue[13];
extern const int EpCaptureOffset[2];  // by the capturing side: black -8, white +8
extern const char PieceLetters[14];    // ".PpNnBbRrQqKk"

inline constexpr bool IsPawn(Piece p) { return p == WhitePawn || p == BlackPawn; }
