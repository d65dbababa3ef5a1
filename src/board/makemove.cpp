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

// The piece move shared by kinds 0 and 1.
inline void MovePiece(int f, int t, int us, PlyRecord* ply, HistoryEntry* entry) {
  ToggleRotated(f);
  const Bitboard m = SquareBit[f] | SquareBit[t];
  const Piece p = Board[f];
  switch (p) {
    case WhitePawn:
      entry->halfmoveClock = 0;
      ply->moverSet = WhitePawns;
      WhitePawns ^= m;
      if (f == t + 16) {
        EpSquare = static_cast<std::uint8_t>(t + 8);
        ToggleKey(Zobrist[0][t + 8]);
        TogglePawnKey(Zobrist[0][t + 8]);
      }
      ToggleKey(Zobrist[WhitePawn][f] ^ Zobrist[WhitePawn][t]);
      TogglePawnKey(Zobrist[WhitePawn][f] ^ Zobrist[WhitePawn][t]);
      break;
    case BlackPawn:
      entry->halfmoveClock = 0;
      ply->moverSet = BlackPawns;
      BlackPawns ^= m;
      if (f == t - 16) {
        EpSquare = static_cast<std::uint8_t>(t - 8);
        ToggleKey(Zobrist[0][t - 8]);
        TogglePawnKey(Zobrist[0][t - 8]);
      }
      ToggleKey(Zobrist[BlackPawn][f] ^ Zobrist[BlackPawn][t]);
      TogglePawnKey(Zobrist[BlackPawn][f] ^ Zobrist[BlackPawn][t]);
      break;
    case WhiteKnight:
    case BlackKnight:
    case WhiteBishop:
    case BlackBishop:
    case WhiteQueen:
    case BlackQueen:
      ply->moverSet = PieceBitboard[p];
      PieceBitboard[p] ^= m;
      ToggleKey(Zobrist[p][f] ^ Zobrist[p][t]);
      break;
    case WhiteRook:
      ply->moverSet = WhiteRooks;
      WhiteRooks ^= m;
      ToggleKey(Zobrist[WhiteRook][f] ^ Zobrist[WhiteRook][t]);
      if (f == 56) ClearRightWithKey(CastleRightWhiteLong, ZobristCastleWhiteLong);
      if (f == 63) ClearRightWithKey(CastleRightWhiteShort, ZobristCastleWhiteShort);
      break;
    case BlackRook:
      ply->moverSet = BlackRooks;
      BlackRooks ^= m;
      ToggleKey(Zobrist[BlackRook][f] ^ Zobrist[BlackRook][t]);
      if (f == 0) ClearRightWithKey(CastleRightBlackLong, ZobristCastleBlackLong);
      if (f == 7) ClearRightWithKey(CastleRightBlackShort, ZobristCastleBlackShort);
      break;
    case WhiteKing:
      KingSquare[White] = static_cast<std::uint8_t>(t);
      ToggleKey(Zobrist[WhiteKing][f] ^ Zobrist[WhiteKing][t]);
      ClearRightWithKey(CastleRightWhiteShort, ZobristCastleWhiteShort);
      ClearRightWithKey(CastleRightWhiteLong, ZobristCastleWhiteLong);
      break;
    case BlackKing:
      KingSquare[Black] = static_cast<std::uint8_t>(t);
      ToggleKey(Zobrist[BlackKing][f] ^ Zobrist[BlackKing][t]);
      ClearRightWithKey(CastleRightBlackShort, ZobristCastleBlackShort);
      ClearRightWithKey(CastleRightBlackLong, ZobristCastleBlackLong);
      break;
    default:  // no piece on f: the caller broke the contract; touch no set
      break;
  }
  Board[t] = Board[f];
  Board[f] = Empty;
  PieceBitboard[11 + us] ^= m;
  Occupied = BlackPieces | WhitePieces;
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

}  // namespace

bool MakeMove(Move move, PlyRecord* ply) {
  const int f = MoveFrom(move);
  const int t = MoveTo(move);
  const int us = SideToMove;
  const int them = us ^ 1;

  // Prologue.
  HistoryTop->move = move;
  HistoryEntry* const previous = HistoryTop;
  HistoryEntry* const entry = ++HistoryTop;
  if (EpSquare != 0) {
    ToggleKey(Zobrist[0][EpSquare]);
    TogglePawnKey(Zobrist[0][EpSquare]);
    EpSquare = 0;
  }

  const int kind = MoveKindOf(move);
  switch (kind) {
    case Quiet:
      SetRotated(t);
      entry->halfmoveClock = static_cast<std::uint16_t>(previous->halfmoveClock + 1);
      MovePiece(f, t, us, ply, entry);
      break;

    case Capture: {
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
      entry->halfmoveClock = 0;
      MovePiece(f, t, us, ply, entry);
      break;
    }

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

  // Epilogue.
  SideToMove ^= 1;
  entry->key = HashKey;
  return true;
}
