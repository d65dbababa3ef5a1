// Encodings shared by every part of the engine: squares, bitboards, pieces,
// moves, castling rights and the records that make/unmake and the search use.
#pragma once

#include <cstdint>

using Bitboard = std::uint64_t;
using Move = std::uint16_t;
using CastleRights = std::uint16_t;
using Piece = std::uint8_t;

// Squares run a8 = 0 ... h8 = 7, ..., a1 = 56 ... h1 = 63. Square sq is bit
// 63 - sq of a bitboard, so a8 is the most significant bit and h1 bit 0.
inline constexpr int FileOf(int sq) { return sq & 7; }
inline constexpr int RowOf(int sq) { return sq >> 3; }

enum Side : int { Black = 0, White = 1 };

// Piece codes: white pieces are odd, black pieces even. The piece of a type for
// side s is (black code - s).
enum PieceCode : Piece {
  Empty = 0,
  WhitePawn = 1, BlackPawn = 2,
  WhiteKnight = 3, BlackKnight = 4,
  WhiteBishop = 5, BlackBishop = 6,
  WhiteRook = 7, BlackRook = 8,
  WhiteQueen = 9, BlackQueen = 10,
  WhiteKing = 11, BlackKing = 12
};

inline constexpr int NoKing = 100;

// A Move is to-square (bits 0-5), from-square (bits 6-11) and kind (12-15).
enum MoveKind : int {
  Quiet = 0,
  Capture = 1,
  EnPassant = 2,
  Special = 3,
  PromoQueen = 4,
  PromoKnight = 5,
  PromoRook = 6,
  PromoBishop = 7,
  CapturePromoQueen = 8,
  CapturePromoKnight = 9,
  CapturePromoRook = 10,
  CapturePromoBishop = 11,
  CastleBlackShort = 12,
  CastleWhiteShort = 13,
  CastleBlackLong = 14,
  CastleWhiteLong = 15
};

inline constexpr int MoveTo(Move m) { return m & 63; }
inline constexpr int MoveFrom(Move m) { return (m >> 6) & 63; }
inline constexpr int MoveKindOf(Move m) { return m >> 12; }
inline constexpr Move MakeMoveWord(int from, int to, int kind) {
  return static_cast<Move>(to | (from << 6) | (kind << 12));
}

// The four castlings are fixed words: the king's from and to squares and the kind.
inline constexpr Move MoveCastleBlackShort = 0xC106;
inline constexpr Move MoveCastleWhiteShort = 0xDF3E;
inline constexpr Move MoveCastleBlackLong = 0xE102;
inline constexpr Move MoveCastleWhiteLong = 0xFF3A;

// Kind-3 words report results and the null move; they are never made.
inline constexpr Move MoveMated = 0x3000;
inline constexpr Move MoveStalemate = 0x3041;
inline constexpr Move MoveRepetition = 0x3082;
inline constexpr Move MoveNull = 0x3104;
inline constexpr Move MoveFiftyMoves = 0x3186;
inline constexpr Move MoveNoMaterial = 0x31C7;

inline constexpr CastleRights CastleRightWhiteShort = 0x01;
inline constexpr CastleRights CastleRightWhiteLong = 0x02;
inline constexpr CastleRights CastleRightBlackShort = 0x08;
inline constexpr CastleRights CastleRightBlackLong = 0x10;

// The castlings by kind - CastleBlackShort: the right each one needs, and the
// squares its king and rook land on, the same in standard chess and Chess960.
inline constexpr CastleRights CastleRightOfKind[4] = {CastleRightBlackShort, CastleRightWhiteShort,
                                                      CastleRightBlackLong, CastleRightWhiteLong};
inline constexpr int CastleKingTarget[4] = {6, 62, 2, 58};
inline constexpr int CastleRookTarget[4] = {5, 61, 3, 59};

// Where the pieces of each castling stand and what it needs, by kind -
// CastleBlackShort. The setup fixes it for the whole game: a right belongs to
// the rook that stood on its square then. In standard chess that is the corner
// rook, with the king on the e-file; in Chess960 any rook of the back rank,
// with the king anywhere between the two.
struct CastlingLayout {
  Move move[4];             // the king's square to its target square, and the kind
  std::uint8_t rookFrom[4];
  Bitboard emptyPath[4];    // what the king and the rook cross or land on, but their own squares
  Bitboard kingPath[4];     // the king's square and those it crosses: none may be attacked
  Bitboard nearKing[4];     // where the enemy king would touch a square the king crosses or lands on
  // Whether the all-moves generator must see that the king is not in check
  // first: the rook may land between the king and a rook or queen checking it
  // along the back rank, which no test after the move could see.
  bool checkBefore[4];
  CastleRights rightAt[64]; // the right whose rook stands on the square
};


// One position of the game or of the current search line.
struct HistoryEntry {
  std::uint64_t key;
  Move move;
  std::uint16_t halfmoveClock;
};

// One entry of a move list: the ordering score and the move.
struct ScoredMove {
  std::int16_t score;
  Move move;
};

// Who gives check to the side to move, and the king's line sets that the
// evasion generator needs to find blocking squares.
struct CheckInfo {
  Bitboard Checkers;
  Bitboard KingLines;
  Bitboard KingDiagonals;
};

inline constexpr int MaxOrderKeys = 128;

// Everything the search keeps per ply: check information, the undo data of
// make/unmake, the move-list bounds, the hash probe, killers and ordering keys.
// The CheckInfo comes first, so a record passes as the CheckInfo of its node.
struct PlyRecord : CheckInfo {
  Bitboard savedOccupied;
  Bitboard savedOwnPieces;
  Bitboard moverSet;
  Bitboard savedR90;
  Bitboard savedA1H8;
  Bitboard savedA8H1;
  std::uint64_t savedKey;
  std::uint32_t savedPawnKey;
  ScoredMove* nextMove;
  ScoredMove* listEnd;  // nullptr: moves not generated yet
  int hashBound;
  std::int16_t hashScore;
  Move hashMove;
  Move killer1;
  Move killer2;
  CastleRights savedCastling;
  std::uint8_t savedEp;
  std::uint8_t hashDepth;
  std::uint8_t captured;
  std::int8_t materialChange;
  std::uint32_t orderKeys[MaxOrderKeys];
};

