#include <cstring>

#include "board/fen.h"
#include "board/log.h"
#include "board/makemove.h"
#include "board/position.h"
#include "board/threadstate.h"

// After RebaseHistory the top index is at most HistoryRebaseLimit, so this bounds the highest
// entry a search line can reach.
static_assert(HistoryRebaseLimit + SearchStackSize + 8 < HistorySize,
              "a full search line must fit above the game part of History");
// A look back of 100 plies reads 101 entries, the current one included; staying below the limit
// makes each re-basing really lower the top.
static_assert(HistoryKeep > 101 && HistoryKeep < HistoryRebaseLimit, "HistoryKeep out of range");

namespace {

inline bool OwnPiece(Piece p, int side) { return p != Empty && p <= BlackKing && (p & 1) == side; }
// Kings have the two highest codes and no piece set: in PieceBitboard, index 11 onwards holds the
// colour sets, so taking a king would corrupt one of those.
inline bool EnemyNonKing(Piece p, int side) {
  return p != Empty && p < WhiteKing && (p & 1) != side;
}
inline bool OnLastRank(int sq, int side) { return side == White ? RowOf(sq) == 0 : RowOf(sq) == 7; }

// The castling of the position's layout, for the side to move, with the right
// held, king and rook at home and everything they cross or land on empty.
bool CastlingIsSound(Move move, int index, int us) {
  return (index & 1) == us && (Castling & CastleRightOfKind[index]) && move == Castlings.move[index] &&
         Board[MoveFrom(move)] == static_cast<Piece>(BlackKing - us) &&
         Board[Castlings.rookFrom[index]] == static_cast<Piece>(BlackRook - us) &&
         !(Occupied & Castlings.emptyPath[index]);
}

}  // namespace

bool GameMoveIsSound(Move move) {
  const int f = MoveFrom(move), t = MoveTo(move), kind = MoveKindOf(move);
  const int us = SideToMove;
  switch (kind) {
    case Special:
      return false;
    case CastleBlackShort:
    case CastleWhiteShort:
    case CastleBlackLong:
    case CastleWhiteLong:
      return CastlingIsSound(move, kind - CastleBlackShort, us);
    default:
      break;
  }
  if (f == t || !OwnPiece(Board[f], us)) return false;
  const Piece p = Board[f];
  const Piece ownPawn = static_cast<Piece>(2 - us);
  switch (kind) {
    case Quiet:
      if (Board[t] != Empty) return false;
      // A double step sets the en-passant square: only from the pawn's own
      // second rank, so that the square is one the en-passant code knows, and
      // only over an empty square, which a capture en passant then lands on.
      if (p == WhitePawn && f == t + 16) return RowOf(f) == 6 && Board[t + 8] == Empty;
      if (p == BlackPawn && f == t - 16) return RowOf(f) == 1 && Board[t - 8] == Empty;
      return true;
    case Capture:
      return EnemyNonKing(Board[t], us);
    case EnPassant: {
      if (p != ownPawn || t != EpSquare || Board[t] != Empty) return false;
      if (us == White ? !(t >= 16 && t <= 23) : !(t >= 40 && t <= 47)) return false;
      return Board[t + EpCaptureOffset[us]] == static_cast<Piece>(2 - (us ^ 1));
    }
    case PromoQueen:
    case PromoKnight:
    case PromoRook:
    case PromoBishop:
      return p == ownPawn && OnLastRank(t, us) && Board[t] == Empty;
    default:  // 8..11
      return p == ownPawn && OnLastRank(t, us) && EnemyNonKing(Board[t], us);
  }
}

void RebaseHistory() {
  const long top = HistoryTop - History;
  if (top <= HistoryRebaseLimit) return;
  long keep = static_cast<long>(HistoryTop->halfmoveClock) + 1;  // back to the last irreversible move
  if (keep > HistoryKeep) keep = HistoryKeep;
  if (keep > top + 1) keep = top + 1;
  // With top 830 and a clock of 12, keep is 13: entries 818 to 830 land on 0 to 12 and the top
  // becomes 12.
  std::memmove(History, HistoryTop - (keep - 1), static_cast<std::size_t>(keep) * sizeof(HistoryEntry));
  HistoryTop = History + (keep - 1);
  // The entries above the top are free space; clear them so that nothing stale
  // from before the re-basing lies there.
  std::memset(HistoryTop + 1, 0,
              static_cast<std::size_t>(History + HistorySize - (HistoryTop + 1)) * sizeof(HistoryEntry));
}

bool ApplyGameMove(Move move) {
  if (move == 0) return false;
  if (!PositionValid || !GameMoveIsSound(move)) return false;
  MakeMove(move, CurrentPly);
  GameEpSquare = EpSquare;
  GameSideToMove = SideToMove;
  GameCastling = Castling;
  std::memcpy(GameBoard, Board, sizeof GameBoard);
  ClearHistoryScores();
  LogLine("%x %x", static_cast<unsigned>(HashKey >> 32), static_cast<unsigned>(HashKey & 0xFFFFFFFFu));
  RebaseHistory();
  return true;
}
