#include "board/makemove.h"

#include "board/position.h"
#include "board/tables.h"
#include "board/zobrist.h"

namespace {

inline void ToggleKey(std::uint64_t key) { HashKey ^= key; }
inline void TogglePawnKey(std::uint64_t key) { PawnKey ^= static_cast<std::uint32_t>(key); }

// Clears a right that is still held, toggling its key.
inline void ClearRightWithKey(CastleRights right, int keySquare) {
  if (Castling & right) {
    Castling &= static_cast<CastleRights>(~right);
    ToggleKey(Zobrist[0][keySquare]);
  }
}

// A capture on a corner clears the right of the rook that stood there.
inline void ClearCornerRight(int t) {
  if (Castling == 0) return;
  switch (t) {
    case 0: ClearRightWithKey(CastleRightBlackLong, ZobristCastleBlackLong); break;
    case 7: ClearRightWithKey(CastleRightBlackShort, ZobristCastleBlackShort); break;
    case 56: ClearRightWithKey(CastleRightWhiteLong, ZobristCastleWhiteLong); break;
    case 63: ClearRightWithKey(CastleRightWhiteShort, ZobristCastleWhiteShort); break;
    default: break;
  }
}

inline void ToggleRotated(int sq) {
  OccupiedR90 ^= BitR90[sq];
  OccupiedA1H8 ^= BitA1H8[sq];
  OccupiedA8H1 ^= BitA8H1[sq];
}

inline void SetRotated(int sq) {
  OccupiedR90 |= BitR90[sq];
  OccupiedA1H8 |= BitA1H8[sq];
  OccupiedA8H1 |= BitA8H1[sq];
}

// Leaving a corner, a rook gives up the castling right on its side.
inline void RookLeaves(Piece rook, int f) {
  if (rook == WhiteRook) {
    if (f == 56) ClearRightWithKey(CastleRightWhiteLong, ZobristCastleWhiteLong);
    if (f == 63) ClearRightWithKey(CastleRightWhiteShort, ZobristCastleWhiteShort);
  } else if (rook == BlackRook) {
    if (f == 0) ClearRightWithKey(CastleRightBlackLong, ZobristCastleBlackLong);
    if (f == 7) ClearRightWithKey(CastleRightBlackShort, ZobristCastleBlackShort);
  }
}

// A pawn move resets the fifty-move count, changes the pawn key, and a double
// step opens the square it passed over to an en-passant capture.
inline void PawnMoved(Piece pawn, int f, int t, HistoryEntry* entry) {
  entry->halfmoveClock = 0;
  const bool white = pawn == WhitePawn;
  if (white ? f == t + 16 : f == t - 16) {
    const int passed = white ? t + 8 : t - 8;
    EpSquare = static_cast<std::uint8_t>(passed);
    ToggleKey(Zobrist[0][passed]);
    TogglePawnKey(Zobrist[0][passed]);
  }
  TogglePawnKey(Zobrist[pawn][f] ^ Zobrist[pawn][t]);
}

// The king has no set of its own; it gives up both castling rights.
inline void KingMoved(Piece king, int f, int t) {
  ToggleKey(Zobrist[king][f] ^ Zobrist[king][t]);
  if (king == WhiteKing) {
    KingSquare[White] = static_cast<std::uint8_t>(t);
    ClearRightWithKey(CastleRightWhiteShort, ZobristCastleWhiteShort);
    ClearRightWithKey(CastleRightWhiteLong, ZobristCastleWhiteLong);
  } else {
    KingSquare[Black] = static_cast<std::uint8_t>(t);
    ClearRightWithKey(CastleRightBlackShort, ZobristCastleBlackShort);
    ClearRightWithKey(CastleRightBlackLong, ZobristCastleBlackLong);
  }
}

// The piece move shared by kinds 0 and 1. The board squares are written last:
// a byte store may alias any global, and the compiler would read them again.
inline void MovePiece(int f, int t, int us, PlyRecord* ply, HistoryEntry* entry) {
  ToggleRotated(f);
  const Bitboard m = SquareBit[f] | SquareBit[t];
  const Piece p = Board[f];
  if (p >= WhiteKing) {
    KingMoved(p, f, t);
  } else if (p != Empty) {  // no piece on f: the caller broke the contract; touch no set
    ply->moverSet = PieceBitboard[p];
    PieceBitboard[p] ^= m;
    ToggleKey(Zobrist[p][f] ^ Zobrist[p][t]);
    if (IsPawn(p))
      PawnMoved(p, f, t, entry);
    else if (Castling != 0)
      RookLeaves(p, f);
  }
  PieceBitboard[11 + us] ^= m;
  Occupied = BlackPieces | WhitePieces;
  Board[t] = p;
  Board[f] = Empty;
}

// The capture of kind 1: the victim leaves its sets and the counters.
inline void TakePiece(int t, int them, PlyRecord* ply) {
  const Piece c = Board[t];
  ply->captured = c;
  ply->materialChange = static_cast<std::int8_t>(-MaterialValue[c]);
  TotalMaterial = static_cast<std::uint8_t>(TotalMaterial + ply->materialChange);
  PieceBitboard[c] ^= SquareBit[t];
  if (IsPawn(c)) {
    --PawnCount[them];
    TogglePawnKey(Zobrist[c][t]);
  } else {
    PieceMaterial[them] = static_cast<std::uint8_t>(PieceMaterial[them] + ply->materialChange);
  }
  PieceBitboard[11 + them] ^= SquareBit[t];
  ToggleKey(Zobrist[c][t]);
  ClearCornerRight(t);
}

// Castling: the king's and the rook's squares, all fixed by the kind.
struct CastleLayout {
  int kingFrom, kingTo, rookFrom, rookTo;
  Piece king, rook;
  int side;
  CastleRights castledRight, otherRight;
  int otherKeySquare;
};

constexpr CastleLayout CastleLayouts[4] = {
    // 12 CastleBlackShort
    {4, 6, 7, 5, BlackKing, BlackRook, Black, CastleRightBlackShort, CastleRightBlackLong,
     ZobristCastleBlackLong},
    // 13 CastleWhiteShort
    {60, 62, 63, 61, WhiteKing, WhiteRook, White, CastleRightWhiteShort, CastleRightWhiteLong,
     ZobristCastleWhiteLong},
    // 14 CastleBlackLong
    {4, 2, 0, 3, BlackKing, BlackRook, Black, CastleRightBlackLong, CastleRightBlackShort,
     ZobristCastleBlackShort},
    // 15 CastleWhiteLong
    {60, 58, 56, 59, WhiteKing, WhiteRook, White, CastleRightWhiteLong, CastleRightWhiteShort,
     ZobristCastleWhiteShort},
};

// En passant, promotions and castling. False for a kind-3 word. Kept out of
// line, so that the common kinds do not pay for its registers.
[[gnu::noinline]] bool MakeOtherKind(int kind, int f, int t, int us, PlyRecord* ply, HistoryEntry* entry) {
  const int them = us ^ 1;
  switch (kind) {
    case EnPassant: {
      const Piece pawn = Board[f];
      ply->moverSet = PieceBitboard[pawn];
      const int x = t + EpCaptureOffset[us];
      const Piece c = Board[x];
      ply->captured = c;
      Board[t] = pawn;
      Board[f] = Empty;
      Board[x] = Empty;
      --TotalMaterial;
      --PawnCount[them];
      const std::uint64_t keys = Zobrist[pawn][t] ^ Zobrist[c][x] ^ Zobrist[pawn][f];
      ToggleKey(keys);
      TogglePawnKey(keys);
      PieceBitboard[c] ^= SquareBit[x];
      PieceBitboard[11 + them] ^= SquareBit[x];
      PieceBitboard[pawn] ^= SquareBit[f] | SquareBit[t];
      PieceBitboard[11 + us] ^= SquareBit[f] | SquareBit[t];
      Occupied = BlackPieces | WhitePieces;
      OccupiedR90 ^= BitR90[f] ^ EpMaskR90[t];
      OccupiedA1H8 ^= BitA1H8[f] ^ EpMaskA1H8[t];
      OccupiedA8H1 ^= BitA8H1[f] ^ EpMaskA8H1[t];
      entry->halfmoveClock = 0;
      break;
    }

    case Special:
      return false;  // not a move: the prologue has run, nothing else changes

    case PromoQueen:
    case PromoKnight:
    case PromoRook:
    case PromoBishop:
    case CapturePromoQueen:
    case CapturePromoKnight:
    case CapturePromoRook:
    case CapturePromoBishop: {
      static constexpr Piece BlackPromotion[4] = {BlackQueen, BlackKnight, BlackRook, BlackBishop};
      static constexpr std::int8_t Gain[4] = {8, 2, 4, 2};
      const Piece n = static_cast<Piece>(BlackPromotion[kind & 3] - us);
      const std::int8_t g = Gain[kind & 3];
      ply->materialChange = g;
      PieceMaterial[us] = static_cast<std::uint8_t>(PieceMaterial[us] + g + 1);
      if (kind < CapturePromoQueen) {
        TotalMaterial = static_cast<std::uint8_t>(TotalMaterial + g);
        SetRotated(t);
      } else {
        const Piece c = Board[t];
        ply->captured = c;
        ClearCornerRight(t);
        // A pawn standing on the last rank (possible only from a setup text)
        // is counted as a pawn, so that the counters stay true.
        if (IsPawn(c)) {
          --PawnCount[them];
          TogglePawnKey(Zobrist[c][t]);
        } else {
          PieceMaterial[them] = static_cast<std::uint8_t>(PieceMaterial[them] - MaterialValue[c]);
        }
        ply->materialChange = static_cast<std::int8_t>(ply->materialChange - MaterialValue[c]);
        TotalMaterial = static_cast<std::uint8_t>(TotalMaterial + ply->materialChange);
        PieceBitboard[c] ^= SquareBit[t];
        PieceBitboard[11 + them] ^= SquareBit[t];
        ToggleKey(Zobrist[c][t]);
      }
      const Piece pawn = static_cast<Piece>(2 - us);
      ToggleRotated(f);
      ply->moverSet = PieceBitboard[Board[f]];
      Board[f] = Empty;
      Board[t] = n;
      TogglePawnKey(Zobrist[pawn][f]);
      ToggleKey(Zobrist[n][t] ^ Zobrist[pawn][f]);
      --PawnCount[us];
      PieceBitboard[n] |= SquareBit[t];
      PieceBitboard[pawn] ^= SquareBit[f];
      PieceBitboard[11 + us] ^= SquareBit[f] | SquareBit[t];
      Occupied = BlackPieces | WhitePieces;
      entry->halfmoveClock = 0;
      break;
    }

    default: {  // 12..15, castling
      const CastleLayout& c = CastleLayouts[kind - CastleBlackShort];
      ClearRightWithKey(c.otherRight, c.otherKeySquare);
      Castling &= static_cast<CastleRights>(~c.castledRight);
      KingSquare[c.side] = static_cast<std::uint8_t>(c.kingTo);
      Board[c.kingFrom] = Empty;
      Board[c.rookFrom] = Empty;
      Board[c.kingTo] = c.king;
      Board[c.rookTo] = c.rook;
      PieceBitboard[c.rook] ^= SquareBit[c.rookFrom] | SquareBit[c.rookTo];
      const Bitboard squares =
          SquareBit[c.kingFrom] | SquareBit[c.kingTo] | SquareBit[c.rookFrom] | SquareBit[c.rookTo];
      PieceBitboard[11 + c.side] ^= squares;
      Occupied ^= squares;
      OccupiedR90 ^= BitR90[c.kingFrom] ^ BitR90[c.kingTo] ^ BitR90[c.rookFrom] ^ BitR90[c.rookTo];
      OccupiedA1H8 ^=
          BitA1H8[c.kingFrom] ^ BitA1H8[c.kingTo] ^ BitA1H8[c.rookFrom] ^ BitA1H8[c.rookTo];
      OccupiedA8H1 ^=
          BitA8H1[c.kingFrom] ^ BitA8H1[c.kingTo] ^ BitA8H1[c.rookFrom] ^ BitA8H1[c.rookTo];
      ToggleKey(Zobrist[c.king][c.kingFrom] ^ Zobrist[c.king][c.kingTo] ^
                Zobrist[c.rook][c.rookFrom] ^ Zobrist[c.rook][c.rookTo]);
      entry->halfmoveClock = 0;
      break;
    }
  }

  return true;
}

}  // namespace

std::uint64_t ExpectedKey(Move move) {
  const int f = MoveFrom(move);
  const int t = MoveTo(move);
  const Piece p = Board[f];
  const Piece c = Board[t];
  std::uint64_t key = HashKey ^ Zobrist[p][f] ^ Zobrist[p][t];
  if (c != Empty) key ^= Zobrist[c][t];
  if (EpSquare != 0) key ^= Zobrist[0][EpSquare];
  return key;
}

bool MakeMove(Move move, PlyRecord* ply) {
  const int f = MoveFrom(move);
  const int t = MoveTo(move);
  const int us = SideToMove;

  // Prologue.
  HistoryTop->move = move;
  HistoryEntry* const previous = HistoryTop;
  HistoryEntry* const entry = ++HistoryTop;
  if (EpSquare != 0) {
    ToggleKey(Zobrist[0][EpSquare]);
    TogglePawnKey(Zobrist[0][EpSquare]);
    EpSquare = 0;
  }

  // Quiet moves and captures, by far the most, take the short way.
  const int kind = MoveKindOf(move);
  if (kind == Quiet) {
    SetRotated(t);
    entry->halfmoveClock = static_cast<std::uint16_t>(previous->halfmoveClock + 1);
    MovePiece(f, t, us, ply, entry);
  } else if (kind == Capture) {
    TakePiece(t, us ^ 1, ply);
    entry->halfmoveClock = 0;
    MovePiece(f, t, us, ply, entry);
  } else if (!MakeOtherKind(kind, f, t, us, ply, entry)) {
    return false;
  }

  // Epilogue.
  SideToMove ^= 1;
  entry->key = HashKey;
  return true;
}

void SaveSnapshot(PlyRecord* record) {
  record->savedKey = HashKey;
  record->savedPawnKey = PawnKey;
  record->savedOccupied = Occupied;
  record->savedOwnPieces = PieceBitboard[11 + SideToMove];
  record->savedR90 = OccupiedR90;
  record->savedA1H8 = OccupiedA1H8;
  record->savedA8H1 = OccupiedA8H1;
  record->savedEp = EpSquare;
  record->savedCastling = Castling;
}
