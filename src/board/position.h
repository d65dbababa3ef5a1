// The one position the engine keeps in memory, as plain globals that every
// part of the engine reads directly, and the snapshot of the game position
// that the command loop reads while the search works on the Position.
#pragma once

#include "board/types.h"

inline constexpr int HistorySize = 1024;

extern Piece Board[64];
extern Bitboard PieceBitboard[13];  // 1..10 by piece code, 11 black set, 12 white set
extern Bitboard Occupied;
extern Bitboard OccupiedR90;
extern Bitboard OccupiedA1H8;
extern Bitboard OccupiedA8H1;
extern std::uint8_t KingSquare[2];  // by side; NoKing until setup places the king
extern int SideToMove;
extern CastleRights Castling;
extern std::uint8_t EpSquare;
extern std::uint64_t HashKey;
extern std::uint32_t PawnKey;
extern std::uint8_t TotalMaterial;
extern std::uint8_t PieceMaterial[2];
extern std::uint8_t PawnCount[2];
extern HistoryEntry History[HistorySize];
extern HistoryEntry* HistoryTop;

// Game snapshot: the position of the game as last set up or played.
extern Piece GameBoard[64];
extern std::uint8_t GameEpSquare;
extern CastleRights GameCastling;

// Named handles onto the piece bitboards and king squares, for the code that
// is written once per colour.
inline Bitboard& WhitePawns = PieceBitboard[WhitePawn];
inline Bitboard& BlackPawns = PieceBitboard[BlackPawn];
inline Bitboard& WhiteKnights = PieceBitboard[WhiteKnight];
inline Bitboard& BlackKnights = PieceBitboard[BlackKnight];
inline Bitboard& WhiteBishops = PieceBitboard[WhiteBishop];
inline Bitboard& BlackBishops = PieceBitboard[BlackBishop];
inline Bitboard& WhiteRooks = PieceBitboard[WhiteRook];
inline Bitboard& BlackRooks = PieceBitboard[BlackRook];
inline Bitboard& WhiteQueens = PieceBitboard[WhiteQueen];
inline Bitboard& BlackQueens = PieceBitboard[BlackQueen];
inline Bitboard& BlackPieces = PieceBitboard[11];
inline Bitboard& WhitePieces = PieceBitboard[12];
inline std::uint8_t& WhiteKingSquare = KingSquare[White];
inline std::uint8_t& BlackKingSquare = KingSquare[Black];

// Constant data of the encodings.
extern const std::uint8_t MaterialValue[13];
extern const int EpCaptureOffset[2];  // by the capturing side: black -8, white +8
extern const char PieceLetters[14];    // ".PpNnBbRrQqKk"

inline constexpr bool IsPawn(Piece p) { return p == WhitePawn || p == BlackPawn; }
