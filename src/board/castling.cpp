/*
 * Fills the shared Castlings table, which move making, the soundness check of game moves and the
 * FEN code read by castling index. The index holds the side in its low bit (0 black, 1 white) and
 * is below 2 for the short wing. A setup first lays the standard layout, then places the kings,
 * and only then replaces single entries rook by rook, since each entry is computed from the king's
 * square.
 */
#include "board/castling.h"

#include "board/position.h"

std::atomic<CastlingNotation> GameNotation{CastlingNotation::Standard};

namespace {

// Plain arithmetic rather than the board's tables: a setup may come before
// they are built.
constexpr Bitboard Bit(int sq) { return 0x8000000000000000ULL >> sq; }

// Every square from a to b, both included, on one rank.
Bitboard SquaresBetweenInclusive(int a, int b) {
  Bitboard squares = 0;
  for (int sq = a < b ? a : b; sq <= (a < b ? b : a); ++sq) squares |= Bit(sq);
  return squares;
}

// The squares a king on sq touches.
Bitboard Neighbours(int sq) {
  Bitboard squares = 0;
  for (int row = RowOf(sq) - 1; row <= RowOf(sq) + 1; ++row)
    for (int file = FileOf(sq) - 1; file <= FileOf(sq) + 1; ++file)
      if (row >= 0 && row < 8 && file >= 0 && file < 8 && 8 * row + file != sq) squares |= Bit(8 * row + file);
  return squares;
}

void LayCastling(int index, int king, int rook) {
  const int kingTo = CastleKingTarget[index];
  const int rookTo = CastleRookTarget[index];
  Castlings.move[index] = MakeMoveWord(king, kingTo, CastleBlackShort + index);
  Castlings.rookFrom[index] = static_cast<std::uint8_t>(rook);
  const Bitboard crossed = SquaresBetweenInclusive(king, kingTo) | SquaresBetweenInclusive(rook, rookTo);
  // King and rook may stand in each other's way, so neither counts as a blocker: e1 with h1 leaves
  // f1 and g1.
  Castlings.emptyPath[index] = crossed & ~(Bit(king) | Bit(rook));
  Castlings.kingPath[index] = SquaresBetweenInclusive(king, kingTo) & ~Bit(kingTo);
  Bitboard near = 0;
  // Runs over the squares the king enters, without its start; a king already on its target gives
  // an empty set.
  for (int sq = king < kingTo ? king + 1 : kingTo; sq <= (king < kingTo ? kingTo : king - 1); ++sq)
    near |= Neighbours(sq);
  Castlings.nearKing[index] = near;
  const bool standard = king == BackRankStart[index & 1] + 4 &&
                        rook == BackRankStart[index & 1] + (index < 2 ? 7 : 0);
  Castlings.checkBefore[index] = !standard;
}

}  // namespace

void SetStandardCastlingLayout() {
  Castlings = CastlingLayout{};
  for (int index = 0; index < 4; ++index) {
    const int rank = BackRankStart[index & 1];
    const int rook = rank + (index < 2 ? 7 : 0);
    LayCastling(index, rank + 4, rook);
    Castlings.rightAt[rook] = CastleRightOfKind[index];
  }
}

CastleRights SetCastlingRook(int side, int rookSquare) {
  const int king = KingSquare[side];
  const int rank = BackRankStart[side];
  if (king < rank || king > rank + 7 || rookSquare < rank || rookSquare > rank + 7 || rookSquare == king)
    return 0;
  const int index = CastleIndex(side, rookSquare > king);
  const int oldRook = Castlings.rookFrom[index];
  // Without this, king b1 with rook d1 would leave the short right on h1 too, and a rook leaving
  // h1 would clear it.
  if (Castlings.rightAt[oldRook] == CastleRightOfKind[index]) Castlings.rightAt[oldRook] = 0;
  LayCastling(index, king, rookSquare);
  Castlings.rightAt[rookSquare] = CastleRightOfKind[index];
  return CastleRightOfKind[index];
}

Move CastlingBySquares(CastleRights rights, int from, int to) {
  const bool chess960 = Chess960Game();
  for (int index = 0; rights != 0 && index < 4; ++index) {
    const Move castling = Castlings.move[index];
    // In Chess960 f1g1 may be a plain king step, so only the rook's square names the castling.
    const int target = chess960 ? Castlings.rookFrom[index] : MoveTo(castling);
    if ((rights & CastleRightOfKind[index]) && from == MoveFrom(castling) && to == target) return castling;
  }
  return 0;
}
