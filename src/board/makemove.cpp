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

// The key square of each right, by kind - CastleBlackShort.
constexpr int CastleKeySquare[4] = {ZobristCastleBlackShort, ZobristCastleWhiteShort, ZobristCastleBlackLong,
                                    ZobristCastleWhiteLong};

// A move from or to the square of a castling rook clears its right: the rook
// leaves, or is taken there. A right still held means its rook is there, so
// only a rook's move or capture needs to look.
[[gnu::noinline]] void ClearHeldRight(CastleRights right) {
  for (int index = 0; index < 4; ++index)
    if (right == CastleRightOfKind[index]) ClearRightWithKey(right, CastleKeySquare[index]);
}

inline void ClearRookSquareRight(int sq) {
  const CastleRights right = Castlings.rightAt[sq];
  if (Castling & right) ClearHeldRight(right);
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
    else if (Castling != 0 && (p == WhiteRook || p == BlackRook))  // only rooks hold rights
      ClearRookSquareRight(f);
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
  if (Castling != 0 && (c == WhiteRook || c == BlackRook)) ClearRookSquareRight(t);
}

// Castling: the king goes from f to t and the castling's rook to its target
// square. In Chess960 the four squares may overlap (a king or rook that does
// not move, a rook on the king's target), so both pieces leave the board
// before either is put down; the sets and keys change by exclusive or, which
// comes out right whichever squares coincide.
void MakeCastling(int index, int f, int t, int side) {
  const CastleRights castled = CastleRightOfKind[index];
  const CastleRights other = CastleRightOfKind[index ^ 2];
  ClearRightWithKey(other, CastleKeySquare[index ^ 2]);
  Castling &= static_cast<CastleRights>(~castled);
  const int rookFrom = Castlings.rookFrom[index];
  const int rookTo = CastleRookTarget[index];
  const Piece king = static_cast<Piece>(BlackKing - side);
  const Piece rook = static_cast<Piece>(BlackRook - side);
  KingSquare[side] = static_cast<std::uint8_t>(t);
  Board[f] = Empty;
  Board[rookFrom] = Empty;
  Board[t] = king;
  Board[rookTo] = rook;
  PieceBitboard[rook] ^= SquareBit[rookFrom] ^ SquareBit[rookTo];
  const Bitboard squares = SquareBit[f] ^ SquareBit[t] ^ SquareBit[rookFrom] ^ SquareBit[rookTo];
  PieceBitboard[11 + side] ^= squares;
  Occupied ^= squares;
  OccupiedR90 ^= BitR90[f] ^ BitR90[t] ^ BitR90[rookFrom] ^ BitR90[rookTo];
  OccupiedA1H8 ^= BitA1H8[f] ^ BitA1H8[t] ^ BitA1H8[rookFrom] ^ BitA1H8[rookTo];
  OccupiedA8H1 ^= BitA8H1[f] ^ BitA8H1[t] ^ BitA8H1[rookFrom] ^ BitA8H1[rookTo];
  ToggleKey(Zobrist[king][f] ^ Zobrist[king][t] ^ Zobrist[rook][rookFrom] ^ Zobrist[rook][rookTo]);
}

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
        if (Castling != 0 && (c == WhiteRook || c == BlackRook)) ClearRookSquareRight(t);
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

    default:  // 12..15, castling
      MakeCastling(kind - CastleBlackShort, f, t, us);
      entry->halfmoveClock = 0;
      break;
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
