#include "board/position.h"
#include "board/zobrist.h"
#include "search/searchstack.h"

// Passing the move touches no piece: only the side to move, the en-passant
// right it forfeits, and a History entry so that the repetition and fifty-move
// counts go on across it.
void MakeNullMove(PlyRecord* record) {
  HistoryTop->move = MoveNull;
  HistoryEntry* entry = HistoryTop + 1;
  entry->halfmoveClock = static_cast<std::uint16_t>(HistoryTop->halfmoveClock + 1);
  HistoryTop = entry;
  record->savedKey = HashKey;
  record->savedPawnKey = PawnKey;
  record->savedEp = EpSquare;
  if (EpSquare != 0) {
    HashKey ^= Zobrist[0][EpSquare];
    PawnKey ^= static_cast<std::uint32_t>(Zobrist[0][EpSquare]);
    EpSquare = 0;
  }
  record->savedCastling = Castling;
  entry->key = HashKey;
  SideToMove ^= 1;
}

std::uint64_t NullMoveKey() { return EpSquare != 0 ? HashKey ^ Zobrist[0][EpSquare] : HashKey; }

void UnmakeNullMove(PlyRecord* record) {
  SideToMove ^= 1;
  Castling = record->savedCastling;
  EpSquare = record->savedEp;
  PawnKey = record->savedPawnKey;
  HashKey = record->savedKey;
  --HistoryTop;
}
