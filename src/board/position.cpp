/*
 * Defines the game snapshot and the encoding constants, and carries a Position from one thread to
 * another. SaveSearchRoot copies the calling thread's globals into a single record shared by the
 * whole process, and LoadSearchRoot copies that record into the globals of whichever thread calls
 * it. The record has no lock, so a save must finish before the first load begins; loads only read
 * it and may overlap.
 */
#include "board/position.h"

#include <cstring>

Piece GameBoard[64];
std::uint8_t GameEpSquare;
CastleRights GameCastling;
int GameSideToMove = White;

// Empty squares and kings never reach a material counter; their values are
// placeholders.
const std::uint8_t MaterialValue[13] = {100, 1, 1, 3, 3, 3, 3, 5, 5, 9, 9, 150, 200};
// Added to the target square to find the captured pawn: White capturing onto e6 (20) takes the
// pawn on e5 (20 + 8 = 28).
const int EpCaptureOffset[2] = {-8, 8};
const char PieceLetters[14] = ".PpNnBbRrQqKk";

namespace {

// The root as the asking thread left it.
struct SearchRootRecord {
  Piece board[64];
  Bitboard pieceBitboard[13];
  Bitboard occupied, occupiedR90, occupiedA1H8, occupiedA8H1;
  std::uint8_t kingSquare[2];
  int sideToMove;
  CastleRights castling;
  CastlingLayout castlings;
  std::uint8_t epSquare;
  std::uint64_t hashKey;
  std::uint32_t pawnKey;
  std::uint8_t totalMaterial;
  std::uint8_t pieceMaterial[2];
  std::uint8_t pawnCount[2];
  HistoryEntry history[HistorySize];
  // An index, not a pointer, because each thread has its own History array.
  long historyTop;
};

SearchRootRecord SearchRoot;

}  // namespace

void SaveSearchRoot() {
  SearchRootRecord& root = SearchRoot;
  std::memcpy(root.board, Board, sizeof Board);
  std::memcpy(root.pieceBitboard, PieceBitboard, sizeof PieceBitboard);
  root.occupied = Occupied;
  root.occupiedR90 = OccupiedR90;
  root.occupiedA1H8 = OccupiedA1H8;
  root.occupiedA8H1 = OccupiedA8H1;
  std::memcpy(root.kingSquare, KingSquare, sizeof KingSquare);
  root.sideToMove = SideToMove;
  root.castling = Castling;
  root.castlings = Castlings;
  root.epSquare = EpSquare;
  root.hashKey = HashKey;
  root.pawnKey = PawnKey;
  root.totalMaterial = TotalMaterial;
  std::memcpy(root.pieceMaterial, PieceMaterial, sizeof PieceMaterial);
  std::memcpy(root.pawnCount, PawnCount, sizeof PawnCount);
  root.historyTop = HistoryTop - History;
  // The top entry itself is included, hence the + 1: with historyTop 5, entries 0 to 5 are copied
  // and later ones keep stale data.
  std::memcpy(root.history, History, sizeof(HistoryEntry) * static_cast<std::size_t>(root.historyTop + 1));
}

void LoadSearchRoot() {
  const SearchRootRecord& root = SearchRoot;
  std::memcpy(Board, root.board, sizeof Board);
  std::memcpy(PieceBitboard, root.pieceBitboard, sizeof PieceBitboard);
  Occupied = root.occupied;
  OccupiedR90 = root.occupiedR90;
  OccupiedA1H8 = root.occupiedA1H8;
  OccupiedA8H1 = root.occupiedA8H1;
  std::memcpy(KingSquare, root.kingSquare, sizeof KingSquare);
  SideToMove = root.sideToMove;
  Castling = root.castling;
  Castlings = root.castlings;
  EpSquare = root.epSquare;
  HashKey = root.hashKey;
  PawnKey = root.pawnKey;
  TotalMaterial = root.totalMaterial;
  std::memcpy(PieceMaterial, root.pieceMaterial, sizeof PieceMaterial);
  std::memcpy(PawnCount, root.pawnCount, sizeof PawnCount);
  std::memcpy(History, root.history, sizeof(HistoryEntry) * static_cast<std::size_t>(root.historyTop + 1));
  // Rebuilt against this thread's own History.
  HistoryTop = History + root.historyTop;
}
