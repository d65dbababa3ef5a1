#include "board/position.h"

Piece Board[64];
Bitboard PieceBitboard[13];
Bitboard Occupied;
Bitboard OccupiedR90;
Bitboard OccupiedA1H8;
Bitboard OccupiedA8H1;
std::uint8_t KingSquare[2];
int SideToMove = White;
CastleRights Castling;
std::uint8_t EpSquare;
std::uint64_t HashKey;
std::uint32_t PawnKey;
std::uint8_t TotalMaterial;
std::uint8_t PieceMaterial[2];
std::uint8_t PawnCount[2];
HistoryEntry History[HistorySize];
HistoryEntry* HistoryTop = History;

Piece GameBoard[64];
std::uint8_t GameEpSquare;
CastleRights GameCastling;

// Empty squares and kings never reach a material counter; their values are
// placeholders.
const std::uint8_t MaterialValue[13] = {100, 1, 1, 3, 3, 3, 3, 5, 5, 9, 9, 150, 200};
const int EpCaptureOffset[2] = {-8, 8};
const char PieceLetters[14] = ".PpNnBbRrQqKk";
