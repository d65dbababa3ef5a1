// Invariants a fuzz target checks after the engine has read hostile input:
// the Position consistent after a setup, or unchanged by a reader that must
// give it back. A broken invariant aborts, which the fuzzer reports.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/fen.h"
#include "board/position.h"
#include "board/tables.h"
#include "board/zobrist.h"
#include "eval/inittables.h"
#include "search/searchstack.h"

namespace fuzzcheck {

inline void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

inline void EnsureTables() {
  static bool built = false;
  if (!built) InitTables();
  built = true;
}

inline Bitboard Bit(int sq) { return 0x8000000000000000ULL >> sq; }

// Every redundant view of the board agrees with Board itself, one king each.
inline void RequireBoardViewsAgree() {
  Bitboard pieces[13] = {};
  int kings[2] = {0, 0};
  int pawns[2] = {0, 0};
  for (int sq = 0; sq < 64; ++sq) {
    const Piece p = Board[sq];
    Require(p <= BlackKing, "piece code");
    if (p == Empty) continue;
    pieces[11 + (p & 1)] |= Bit(sq);
    if (p == WhiteKing || p == BlackKing) {
      Require(KingSquare[p & 1] == sq, "king square");
      ++kings[p & 1];
    } else {
      pieces[p] |= Bit(sq);
    }
    if (IsPawn(p)) ++pawns[p & 1];
  }
  Require(kings[0] == 1 && kings[1] == 1, "one king each");
  for (int i = 1; i < 13; ++i) Require(pieces[i] == PieceBitboard[i], "piece bitboards");
  const Bitboard occupied = pieces[11] | pieces[12];
  Require(occupied == Occupied, "occupancy");
  Require(RotateR90(occupied) == OccupiedR90, "rotated occupancy");
  Require(RotateA1H8(occupied) == OccupiedA1H8, "a1h8 occupancy");
  Require(RotateA8H1(occupied) == OccupiedA8H1, "a8h1 occupancy");
  Require(PawnCount[0] == pawns[0] && PawnCount[1] == pawns[1], "pawn counts");
  Require(SideToMove == White || SideToMove == Black, "side to move");
}

// A fresh setup: the views agree, and the keys hold the pieces only.
inline void RequireConsistentSetup() {
  RequireBoardViewsAgree();
  std::uint64_t key = 0;
  std::uint32_t pawnKey = 0;
  for (int sq = 0; sq < 64; ++sq) {
    const Piece p = Board[sq];
    if (p == Empty) continue;
    key ^= Zobrist[p][sq];
    if (IsPawn(p)) pawnKey ^= static_cast<std::uint32_t>(Zobrist[p][sq]);
  }
  Require(key == HashKey, "hash key");
  Require(pawnKey == PawnKey, "pawn key");
  Require(HistoryTop == History && History[0].key == HashKey, "history");
  Require(std::memcmp(GameBoard, Board, sizeof GameBoard) == 0, "game snapshot");
  Require(CurrentPly == SearchStack, "search stack");
}

// Everything a reader may touch, to check that it gave it all back.
struct PositionImage {
  Piece board[64];
  Bitboard pieces[13];
  Bitboard occupied[4];
  std::uint64_t key;
  std::uint32_t pawnKey;
  int side;
  CastleRights castling;
  std::uint8_t ep;
  long top;
  PlyRecord* ply;
};

inline PositionImage TakeImage() {
  PositionImage image;
  std::memset(&image, 0, sizeof image);
  std::memcpy(image.board, Board, sizeof Board);
  std::memcpy(image.pieces, PieceBitboard, sizeof PieceBitboard);
  image.occupied[0] = Occupied;
  image.occupied[1] = OccupiedR90;
  image.occupied[2] = OccupiedA1H8;
  image.occupied[3] = OccupiedA8H1;
  image.key = HashKey;
  image.pawnKey = PawnKey;
  image.side = SideToMove;
  image.castling = Castling;
  image.ep = EpSquare;
  image.top = HistoryTop - History;
  image.ply = CurrentPly;
  return image;
}

inline void RequireUnchanged(const PositionImage& before, const char* reader) {
  const PositionImage after = TakeImage();
  if (std::memcmp(&before, &after, sizeof before) == 0) return;
  std::fprintf(stderr, "%s changed the position\n", reader);
  std::abort();
}

}  // namespace fuzzcheck
