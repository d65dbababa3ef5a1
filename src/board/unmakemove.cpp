#include "board/makemove.h"
#include "board/position.h"
#include "board/tables.h"

namespace {

// The king or the mover set of kinds 0 and 1: the king is told by its square.
inline void RestoreMover(int f, int t, int us, const PlyRecord* ply) {
  if (t == KingSquare[us]) {
    KingSquare[us] = static_cast<std::uint8_t>(f);
  } else {
    PieceBitboard[Board[t]] = ply->moverSet;
  }
  Board[f] = Board[t];
}

// The victim of kind 1 back in its sets and counters.
inline void PutBackVictim(int t, int them, const PlyRecord* ply) {
  const Piece c = ply->captured;
  TotalMaterial = static_cast<std::uint8_t>(TotalMaterial - ply->materialChange);
  if (IsPawn(c)) {
    ++PawnCount[them];
  } else {
    PieceMaterial[them] = static_cast<std::uint8_t>(PieceMaterial[them] - ply->materialChange);
  }
  PieceBitboard[c] |= SquareBit[t];
  PieceBitboard[11 + them] |= SquareBit[t];
}

// En passant, promotions and castling. False for a kind-3 word. Kept out of
// line, so that the common kinds do not pay for its registers.
[[gnu::noinline]] bool UnmakeOtherKind(int kind, int f, int t, int us, const PlyRecord* ply) {
  const int them = us ^ 1;
  switch (kind) {
    case EnPassant: {
      Board[f] = Board[t];
      Board[t] = Empty;
      ++TotalMaterial;
      const int x = t + EpCaptureOffset[us];
      ++PawnCount[them];
      Board[x] = ply->captured;
      PieceBitboard[11 + them] |= SquareBit[x];
      PieceBitboard[ply->captured] |= SquareBit[x];
      PieceBitboard[Board[f]] = ply->moverSet;
      break;
    }

    case Special:
      return false;

    case PromoQueen:
    case PromoKnight:
    case PromoRook:
    case PromoBishop: {
      PieceMaterial[us] = static_cast<std::uint8_t>(PieceMaterial[us] - (ply->materialChange + 1));
      TotalMaterial = static_cast<std::uint8_t>(TotalMaterial - ply->materialChange);
      const Piece pawn = static_cast<Piece>(2 - us);
      Board[f] = pawn;
      PieceBitboard[pawn] = ply->moverSet;
      const Piece n = Board[t];
      Board[t] = Empty;
      PieceBitboard[n] ^= SquareBit[t];
      ++PawnCount[us];
      break;
    }

    case CapturePromoQueen:
    case CapturePromoKnight:
    case CapturePromoRook:
    case CapturePromoBishop: {
      const Piece c = ply->captured;
      Castling = ply->savedCastling;
      TotalMaterial = static_cast<std::uint8_t>(TotalMaterial - ply->materialChange);
      ++PawnCount[us];
      const Piece pawn = static_cast<Piece>(2 - us);
      Board[f] = pawn;
      PieceBitboard[pawn] = ply->moverSet;
      PieceBitboard[c] |= SquareBit[t];
      PieceBitboard[11 + them] |= SquareBit[t];
      const Piece n = Board[t];
      PieceBitboard[n] ^= SquareBit[t];
      PieceMaterial[us] = static_cast<std::uint8_t>(PieceMaterial[us] - MaterialValue[n]);
      // A pawn taken on the last rank (setup texts only) was counted as a pawn.
      if (IsPawn(c)) {
        ++PawnCount[them];
      } else {
        PieceMaterial[them] = static_cast<std::uint8_t>(PieceMaterial[them] + MaterialValue[c]);
      }
      Board[t] = c;
      break;
    }

    default: {  // 12..15, castling: both pieces leave before either returns
      const int index = kind - CastleBlackShort;
      const int rookFrom = Castlings.rookFrom[index];
      const int rookTo = CastleRookTarget[index];
      const Piece rook = static_cast<Piece>(BlackRook - us);
      Castling = ply->savedCastling;
      KingSquare[us] = static_cast<std::uint8_t>(f);
      Board[t] = Empty;
      Board[rookTo] = Empty;
      Board[f] = static_cast<Piece>(BlackKing - us);
      Board[rookFrom] = rook;
      PieceBitboard[rook] ^= SquareBit[rookFrom] ^ SquareBit[rookTo];
      break;
    }
  }

  return true;
}

}  // namespace

bool UnmakeMove(Move move, PlyRecord* ply) {
  const int f = MoveFrom(move);
  const int t = MoveTo(move);

  // 1. It is the mover's turn again.
  SideToMove ^= 1;
  const int us = SideToMove;

  // 2. Plain copies.
  OccupiedR90 = ply->savedR90;
  OccupiedA1H8 = ply->savedA1H8;
  OccupiedA8H1 = ply->savedA8H1;
  Occupied = ply->savedOccupied;
  PieceBitboard[11 + us] = ply->savedOwnPieces;
  EpSquare = ply->savedEp;
  HashKey = ply->savedKey;
  PawnKey = ply->savedPawnKey;

  // 3. Repairs by kind; quiet moves and captures take the short way.
  const int kind = MoveKindOf(move);
  if (kind == Quiet) {
    Castling = ply->savedCastling;
    RestoreMover(f, t, us, ply);
    Board[t] = Empty;
  } else if (kind == Capture) {
    Castling = ply->savedCastling;
    PutBackVictim(t, us ^ 1, ply);
    RestoreMover(f, t, us, ply);
    Board[t] = ply->captured;
  } else if (!UnmakeOtherKind(kind, f, t, us, ply)) {
    return false;  // not a move: steps 1 and 2 have run
  }

  // 4.
  --HistoryTop;
  return true;
}
