// The training data of the evaluation network: positions of Velkor's own
// games, each with the score its search gave and the game's result, as
// fixed-size records of 32 bytes, little-endian, back to back in a file:
//
//   bytes  0-7   occupancy, bit i for square i (a1 = 0, b1 = 1, ..., h8 = 63)
//   bytes  8-23  one nibble per occupied square, in the order of the bits,
//                low nibble first: the piece type (0 pawn, 1 knight, 2 bishop,
//                3 rook, 4 queen, 5 king), plus 8 for a black piece
//   bytes 24-25  the search's score in centipawns, White's view (int16)
//   byte  26     the game's result: 0 Black won, 1 draw, 2 White won
//   byte  27     the side to move: 0 White, 1 Black
//   byte  28     the halfmove clock (capped at 255)
//   byte  29     unused, 0
//   bytes 30-31  the game's ply of the position (uint16)
//
// Castling rights and the en-passant square are not kept: the network does
// not see them, and a position with either is rare among the kept ones.
#pragma once

#include <cstdint>
#include <cstdio>

inline constexpr int TrainingRecordBytes = 32;

enum TrainingResult : std::uint8_t { BlackWon = 0, GameDrawn = 1, WhiteWon = 2 };

struct TrainingRecord {
  std::uint8_t bytes[TrainingRecordBytes];
};

// The calling thread's Position as a record, with the score from the side to
// move's view and the game's ply; the result is filled in when the game ends.
TrainingRecord PackPosition(int scoreForSideToMove, int gamePly);
void SetRecordResult(TrainingRecord& record, TrainingResult result);

// What a record holds, read back.
struct TrainingPosition {
  char fen[96];  // board, side to move, "-" for castling and en passant, clocks
  int whiteScore;
  TrainingResult result;
  int sideToMove;  // 0 White, 1 Black
  int gamePly;
};
// False for a record no packing writes: too many pieces for the nibbles, an
// unknown piece code, a result or side out of range.
bool UnpackRecord(const TrainingRecord& record, TrainingPosition& position);

// The next whole record of a file; false at its end (a cut-off last record
// counts as the end).
bool ReadTrainingRecord(std::FILE* file, TrainingRecord& record);
