// Static exchange evaluation: both sides keep capturing on one square with
// their cheapest piece, each free to stop when going on would lose. The
// result is a move-ordering score: captures that hold their own land near
// -9500 among the good captures, losing ones near -30000 with the quiet moves.
#include "movegen/exchange.h"

#include "board/position.h"
#include "board/tables.h"
#include "eval/evaluate.h"

const std::int16_t ExchangeValue[13] = {0, 100, 100, 310, 310, 315, 315, 500, 500, 950, 950, 2000, 2000};

namespace {

constexpr int SwapListSize = 32;
constexpr int PromotionGain = 800;
constexpr int GoodCaptureBase = -9500;
constexpr int EvenExchangeScore = -29985;
constexpr int LosingCaptureBase = -30000;
constexpr std::int16_t KingIntoDefendedSquare = -32767;

int Pst(int piece, int stage, int sq) { return PstByPiece[piece][stage][sq]; }

// Sliders standing behind `from` on the line through `to`: the empty-board
// lines of both squares meet only on that line (or, for rook lines, on the
// corners of their rectangle), and of those candidates the ones the piece on
// `from` sees are next in the queue.
Bitboard DiagonalXray(int from, int to, Bitboard bishopsQueens) {
  const Bitboard candidates = BishopEmpty[from] & BishopEmpty[to] & bishopsQueens & ~SquareBit[from];
  return candidates != 0 ? candidates & BishopAttacksFrom(from) : 0;
}

Bitboard RookLineXray(int from, int to, Bitboard rooksQueens) {
  const Bitboard candidates = RookEmpty[from] & RookEmpty[to] & rooksQueens & ~SquareBit[from];
  return candidates != 0 ? candidates & RookAttacksFrom(from) : 0;
}

Bitboard AttackersOf(int to, Bitboard rooksQueens, Bitboard bishopsQueens) {
  Bitboard attackers = (WhitePawnAttacks[to] & BlackPawns) | (BlackPawnAttacks[to] & WhitePawns) |
                       (KnightAttacks[to] & (WhiteKnights | BlackKnights)) |
                       (KingAttacks[to] & (SquareBit[WhiteKingSquare] | SquareBit[BlackKingSquare]));
  if (RookEmpty[to] & rooksQueens) attackers |= RookAttacksFrom(to) & rooksQueens;
  if (BishopEmpty[to] & bishopsQueens) attackers |= BishopAttacksFrom(to) & bishopsQueens;
  return attackers;
}

// The slider uncovered by the first capture, which leaves `from`. The lines
// are searched in the full slider sets here, so a queen's rook-line look may
// meet a piece that already attacks `to` (a rook on a corner of the rectangle
// spanned by a diagonal capture); only a new attacker spares the look along
// the diagonal behind the queen.
Bitboard FirstMoveXray(int piece, int from, int to, Bitboard attackers, Bitboard rooksQueens,
                       Bitboard bishopsQueens) {
  switch (piece) {
    case WhitePawn:
    case BlackPawn:
    case WhiteBishop:
    case BlackBishop:
      return DiagonalXray(from, to, bishopsQueens);
    case WhiteRook:
    case BlackRook:
      return RookLineXray(from, to, rooksQueens);
    case WhiteQueen:
    case BlackQueen: {
      const Bitboard added = RookLineXray(from, to, rooksQueens) & ~attackers;
      return added != 0 ? added : DiagonalXray(from, to, bishopsQueens);
    }
    default:
      return 0;
  }
}

int Lower(int a, int b) { return a < b ? a : b; }

// The slider uncovered by a recapture from `from`, taken out of the set it
// came from. A queen can uncover a rook or a bishop, which the scan of piece
// codes may already have passed: it starts again from there.
Bitboard RecaptureXray(int piece, int from, int to, Bitboard& rooksQueens, Bitboard& bishopsQueens,
                       int scanStart[2]) {
  Bitboard found = 0;
  switch (piece) {
    case WhitePawn:
    case BlackPawn:
    case WhiteBishop:
    case BlackBishop:
      found = DiagonalXray(from, to, bishopsQueens);
      bishopsQueens &= ~found;
      return found;
    case WhiteRook:
    case BlackRook:
      found = RookLineXray(from, to, rooksQueens);
      rooksQueens &= ~found;
      return found;
    case WhiteQueen:
    case BlackQueen:
      found = RookLineXray(from, to, rooksQueens);
      if (found != 0) {
        rooksQueens &= ~found;
        scanStart[Black] = Lower(scanStart[Black], BlackRook);
        scanStart[White] = Lower(scanStart[White], WhiteRook);
        return found;
      }
      found = DiagonalXray(from, to, bishopsQueens);
      if (found != 0) {
        bishopsQueens &= ~found;
        scanStart[Black] = Lower(scanStart[Black], BlackBishop);
        scanStart[White] = Lower(scanStart[White], WhiteBishop);
      }
      return found;
    default:
      return 0;
  }
}

// The cheapest attacker of `side` still in `attackers`, taken out of them,
// or Empty when the side cannot recapture. The king recaptures last, and
// only onto a square nobody defends any more.
int TakeCheapestAttacker(int side, int firstCode, int to, Bitboard& attackers, int& from) {
  for (int code = firstCode; code <= BlackQueen - side; code += 2) {
    const Bitboard found = PieceBitboard[code] & attackers;
    if (found != 0) {
      from = FirstSquare(found);
      attackers &= ~SquareBit[from];
      return code;
    }
  }
  const int king = KingSquare[side];
  if ((KingAttacks[to] & SquareBit[king]) == 0) return Empty;
  attackers &= ~SquareBit[king];
  if (attackers != 0) return Empty;
  from = king;
  return BlackKing - side;
}

// A capture that holds its own is sorted by what it wins and where the pieces
// end up.
std::int16_t GoodCaptureScore(int gain, int pos, int victim, int to, int stage) {
  if (victim != Empty) pos += Pst(victim, stage, to);
  return Wrap16(gain + pos + GoodCaptureBase);
}

// An exchange that does not lose: one that comes out exactly even (the first
// gain is nothing) sorts just above the quiet moves, without the victim's
// square value; any other sorts by what the side to move keeps.
std::int16_t HoldingScore(int finalGain, int firstGain, int pos, int victim, int to, int stage) {
  if (firstGain == 0) return Wrap16(pos + EvenExchangeScore);
  return GoodCaptureScore(finalGain, pos, victim, to, stage);
}

// A king may not step onto a square the other side defends.
bool KingCaptureRefused(int piece, Bitboard attackers) {
  if (piece == WhiteKing) return (attackers & BlackPieces) != 0;
  if (piece == BlackKing) return (attackers & WhitePieces) != 0;
  return false;
}

// A pawn reaching the last rank arrives as a queen.
int PromotedPiece(int piece, int to) {
  if (piece == WhitePawn && to < 8) return WhiteQueen;
  if (piece == BlackPawn && to > 55) return BlackQueen;
  return piece;
}

// Either side may stop capturing when going on would cost it: folding the
// gains back from the last capture gives what the first one is worth.
std::int16_t FoldedScore(std::int16_t* gain, int count, int pos, int victim, int to, int stage) {
  for (int k = count - 1; k >= 1; --k) {
    const std::int16_t declined = Wrap16(-gain[k]);
    if (declined < gain[k - 1]) gain[k - 1] = declined;
  }
  if (gain[0] > -50) return HoldingScore(gain[0], gain[0], pos, victim, to, stage);
  return Wrap16(gain[0] + pos + LosingCaptureBase);
}

}  // namespace

std::int16_t StaticExchangeScore(int piece, int from, int to, Bitboard rooksQueens,
                                 Bitboard bishopsQueens) {
  const int stage = MaterialStage();
  const int victim = Board[to];
  std::int16_t gain[SwapListSize];
  gain[0] = ExchangeValue[victim];
  std::int16_t pos = Wrap16(-Pst(piece, stage, from));

  Bitboard attackers = AttackersOf(to, rooksQueens, bishopsQueens);
  int scanStart[2] = {BlackKnight, WhiteKnight};
  if (attackers & (WhitePawns | BlackPawns)) {
    scanStart[Black] = BlackPawn;
    scanStart[White] = WhitePawn;
  }
  attackers &= ~SquareBit[from];

  if (KingCaptureRefused(piece, attackers)) return KingIntoDefendedSquare;
  attackers |= FirstMoveXray(piece, from, to, attackers, rooksQueens, bishopsQueens);
  const int arriving = PromotedPiece(piece, to);
  if (arriving != piece) gain[0] = Wrap16(gain[0] + PromotionGain);
  pos = Wrap16(pos + Pst(arriving, stage, to));

  int side = SideToMove ^ 1;
  if ((attackers & PieceBitboard[11 + side]) == 0)
    return HoldingScore(gain[0], gain[0], pos, victim, to, stage);

  rooksQueens &= ~attackers;
  bishopsQueens &= ~attackers;
  int count = 1;
  int onTarget = arriving;
  // The list holds one gain per capture; with a board crowded beyond the
  // normal piece set the exchange is cut off where the list ends.
  while (attackers != 0 && count < SwapListSize) {
    int square = 0;
    const int capturer = TakeCheapestAttacker(side, scanStart[side], to, attackers, square);
    if (capturer == Empty) break;
    scanStart[side] = capturer;
    gain[count] = Wrap16(ExchangeValue[onTarget] - gain[count - 1]);
    onTarget = capturer;
    // The capturing side is ahead even if its piece is taken back: it stops here.
    if (gain[count] - ExchangeValue[capturer] > 50) {
      if (side != SideToMove)
        return Wrap16(ExchangeValue[capturer] / 2 - gain[count] + LosingCaptureBase + pos);
      return HoldingScore(gain[count - 2], gain[0], pos, victim, to, stage);
    }
    attackers |= RecaptureXray(capturer, square, to, rooksQueens, bishopsQueens, scanStart);
    side ^= 1;
    ++count;
    if ((attackers & PieceBitboard[11 + side]) == 0) break;
  }

  return FoldedScore(gain, count, pos, victim, to, stage);
}
