// Test helpers for move generation: position setup, the caller's side of the
// make/unmake protocol, generated lists as plain vectors, and a slow mailbox
// reference generator that knows nothing of the engine's bitboards.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/makemove.h"
#include "board/position.h"
#include "board/tables.h"
#include "board/types.h"
#include "book/positionsetup.h"
#include "eval/inittables.h"
#include "movegen/attacks.h"
#include "movegen/exchange.h"
#include "movegen/generators.h"

namespace movegentest {

// The tables are built on the first call in the process and kept for later ones. ASSERT_TRUE
// returns from this helper alone, so after a refused FEN the caller runs on unless it asks
// HasFatalFailure, as Playout does.
inline void SetUpPosition(const std::string& fen) {
  static bool tablesBuilt = false;
  if (!tablesBuilt) {
    InitTables();
    tablesBuilt = true;
  }
  ASSERT_TRUE(SetPosition(fen.c_str(), false)) << fen;
}

// Squares count from a8 = 0 along each rank down to h1 = 63, so "e4" gives 4 + 8 * (8 - 4) = 36.
// The name must be a lower-case file followed by a rank digit.
inline int Sq(const char* name) { return (name[0] - 'a') + 8 * ('8' - name[1]); }
// Square 0 is the top bit and square 63 the lowest. The argument must be 0 to 63, since a shift by
// 64 or more is undefined.
inline Bitboard Bit(int sq) { return 0x8000000000000000ULL >> sq; }
inline Bitboard Bits(std::initializer_list<const char*> names) {
  Bitboard set = 0;
  for (const char* name : names) set |= Bit(Sq(name));
  return set;
}
inline Move Mv(const char* from, const char* to, int kind) { return MakeMoveWord(Sq(from), Sq(to), kind); }

// The kind is appended because the four promotions of one pawn share both squares and would
// otherwise print the same.
inline std::string MoveName(Move m) {
  std::string text;
  for (int sq : {MoveFrom(m), MoveTo(m)}) {
    text += static_cast<char>('a' + FileOf(sq));
    text += static_cast<char>('8' - RowOf(sq));
  }
  return text + "/" + std::to_string(MoveKindOf(m));
}

// Order is kept, so two lists compare equal as text only when both are sorted alike. Comparing
// text rather than move words makes a failed expectation print readable moves.
inline std::string Names(const std::vector<Move>& moves) {
  std::string text;
  for (Move m : moves) text += MoveName(m) + " ";
  return text;
}

// Runs one generator into a fresh buffer and returns the entries.
inline std::vector<ScoredMove> Generate(MoveGenerator generator, const CheckInfo& info = CheckInfo{}) {
  // The buffer is reused by each call, so the entries are copied into a vector before returning.
  // The generator returns one past its last entry, and an unchanged pointer gives an empty list.
  static ScoredMove buffer[512];
  ScoredMove* end = generator(buffer, info);
  return std::vector<ScoredMove>(buffer, end);
}

// Each generator family has one table entry per side, and adding SideToMove picks the one for the
// player about to move. The position must therefore be set up before the call.
inline std::vector<ScoredMove> GenerateAllMoves() { return Generate(MoveGenerators[GenerateAll + SideToMove]); }
inline std::vector<ScoredMove> GenerateCaptureMoves() {
  return Generate(MoveGenerators[GenerateCaptures + SideToMove]);
}
inline std::vector<ScoredMove> GenerateEvasionMoves(const CheckInfo& info) {
  return Generate(MoveGenerators[GenerateEvasions + SideToMove], info);
}

inline std::vector<Move> MovesOf(const std::vector<ScoredMove>& list) {
  std::vector<Move> moves;
  for (const ScoredMove& entry : list) moves.push_back(entry.move);
  return moves;
}

// The pointer leads into the caller's vector and is good only while that vector lives unchanged. A
// move that is not in the list gives null.
inline const ScoredMove* Find(const std::vector<ScoredMove>& list, Move move) {
  for (const ScoredMove& entry : list)
    if (entry.move == move) return &entry;
  return nullptr;
}

// The undo fields the caller of MakeMove saves.
inline void SaveUndoFields(PlyRecord& ply) {
  // These are read from the live position, so this must run before MakeMove: afterwards the
  // globals describe the new position and SideToMove indexes the other player's pieces.
  ply.savedOccupied = Occupied;
  ply.savedOwnPieces = PieceBitboard[11 + SideToMove];
  ply.savedR90 = OccupiedR90;
  ply.savedA1H8 = OccupiedA1H8;
  ply.savedA8H1 = OccupiedA8H1;
  ply.savedKey = HashKey;
  ply.savedPawnKey = PawnKey;
  ply.savedCastling = Castling;
  ply.savedEp = EpSquare;
}

// Makes the move, asks the check test as every consumer does, and takes the
// move back. True when the move is legal.
inline bool SurvivesCheckTest(Move move) {
  PlyRecord ply{};
  SaveUndoFields(ply);
  // Taken before MakeMove passes the turn, because KingLeftInCheck has to be asked about the
  // player who moved.
  const int mover = SideToMove;
  MakeMove(move, &ply);
  const bool illegal = KingLeftInCheck(move, mover);
  // The move is taken back whatever the answer was, so LegalSorted can try each entry from the
  // same position.
  UnmakeMove(move, &ply);
  return !illegal;
}

// Sorted by move word, the same order reference::LegalMoves uses, so the two results can be
// compared element by element.
inline std::vector<Move> LegalSorted(const std::vector<ScoredMove>& list) {
  std::vector<Move> legal;
  for (const ScoredMove& entry : list)
    if (SurvivesCheckTest(entry.move)) legal.push_back(entry.move);
  std::sort(legal.begin(), legal.end());
  return legal;
}

// ---------------------------------------------------------------------------
// Reference generator: a mailbox walk over Board with file/rank steps, moves
// tried on a copy of the board, the king's safety tested square by square.
// Slow and simple on purpose; it shares nothing with the bitboard code.

namespace reference {

inline bool OnBoard(int row, int file) { return row >= 0 && row < 8 && file >= 0 && file < 8; }
// White codes are odd and black codes even, which makes the low bit equal to the side number,
// White being 1. Each type owns two neighbouring codes: pawns are 1 and 2, kings 11 and 12.
inline int SideOf(Piece p) { return p & 1; }  // valid for non-empty squares
inline int TypeOf(Piece p) { return (p + 1) / 2; }  // 1 pawn ... 6 king

constexpr int KnightSteps[8][2] = {{-2, -1}, {-2, 1}, {-1, -2}, {-1, 2}, {1, -2}, {1, 2}, {2, -1}, {2, 1}};
constexpr int KingSteps[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
constexpr int RookRays[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
constexpr int BishopRays[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};

// Coordinates off the board are accepted and give false, so callers can add a step to a square
// near the edge without testing it first.
inline bool HasPiece(const Piece* board, int row, int file, int side, int type) {
  if (!OnBoard(row, file)) return false;
  const Piece p = board[row * 8 + file];
  return p != Empty && SideOf(p) == side && TypeOf(p) == type;
}

// Follows each ray to its first piece. The type passed in is rook or bishop, and a queen (5)
// counts on both sets of rays. Any other piece blocks that ray only, and the search goes on with
// the next direction.
inline bool RayHits(const Piece* board, int row, int file, const int (*rays)[2], int side, int type) {
  for (int d = 0; d < 4; ++d) {
    for (int r = row + rays[d][0], f = file + rays[d][1]; OnBoard(r, f); r += rays[d][0], f += rays[d][1]) {
      const Piece p = board[r * 8 + f];
      if (p == Empty) continue;
      if (SideOf(p) == side && (TypeOf(p) == type || TypeOf(p) == 5)) return true;
      break;
    }
  }
  return false;
}

// Whether side attacks sq, the king included, as the rules of chess have it.
inline bool Attacked(const Piece* board, int sq, int side) {
  const int row = sq / 8, file = sq % 8;
  // Rows grow towards rank 1, so a white pawn attacks from the next higher row: e5 is in row 3,
  // and white pawns hit it from d4 and f4 in row 4.
  const int pawnRow = side == White ? row + 1 : row - 1;  // where an attacking pawn stands
  if (HasPiece(board, pawnRow, file - 1, side, 1) || HasPiece(board, pawnRow, file + 1, side, 1)) return true;
  for (const auto& s : KnightSteps)
    if (HasPiece(board, row + s[0], file + s[1], side, 2)) return true;
  for (const auto& s : KingSteps)
    if (HasPiece(board, row + s[0], file + s[1], side, 6)) return true;
  return RayHits(board, row, file, RookRays, side, 4) || RayHits(board, row, file, BishopRays, side, 3);
}

// Changes the piece array alone. Castling rights, the en passant square and the side to move stay
// as they were, which is enough for the king test that follows.
inline void Apply(Piece* board, Move m, int side) {
  const int from = MoveFrom(m), to = MoveTo(m), kind = MoveKindOf(m);
  const int backRow = side == White ? 56 : 0;
  switch (kind) {
    case CastleWhiteShort: case CastleBlackShort:
      // Castling moves two pieces, so it uses fixed squares and returns before the ordinary
      // from-to step. For White the king goes from 60 to 62 and the rook from 63 to 61.
      board[backRow + 6] = board[backRow + 4];
      board[backRow + 5] = board[backRow + 7];
      board[backRow + 4] = board[backRow + 7] = Empty;
      return;
    case CastleWhiteLong: case CastleBlackLong:
      board[backRow + 2] = board[backRow + 4];
      board[backRow + 3] = board[backRow];
      board[backRow + 4] = board[backRow] = Empty;
      return;
    case EnPassant:
      // The captured pawn stands on the mover's row and the target's file. For e5 (28) taking on
      // f6 (21) that is 3 * 8 + 5 = 29, which is f5.
      board[(from / 8) * 8 + to % 8] = Empty;
      break;
    default:
      break;
  }
  board[to] = board[from];
  board[from] = Empty;
  if (kind >= PromoQueen && kind <= CapturePromoBishop) {
    static const Piece blackCodes[4] = {BlackQueen, BlackKnight, BlackRook, BlackBishop};
    // Replaces the pawn just put on the target. The low two bits of the kind choose the piece, so
    // blackCodes must keep the order of the promotion kinds. A white code is one below the black
    // one: queen 10 - 1 = 9.
    board[to] = static_cast<Piece>(blackCodes[kind & 3] - side);
  }
}

inline bool LeavesKingSafe(Move m, int side) {
  Piece board[64];
  std::copy(Board, Board + 64, board);
  Apply(board, m, side);
  const Piece king = side == White ? WhiteKing : BlackKing;
  // Searched after the move is applied, since the king itself may have moved. The side must have a
  // king on the board, or the index would be 64.
  const int kingSquare = static_cast<int>(std::find(board, board + 64, king) - board);
  return !Attacked(board, kingSquare, side ^ 1);
}

inline void AddPawnMoves(std::vector<Move>& out, int sq, int side) {
  const int step = side == White ? -8 : 8;
  const int startRow = side == White ? 6 : 1, lastRow = side == White ? 0 : 7;
  // A pawn is expected to stand short of its last row, so the square ahead is on the board and can
  // be read without a range test.
  const int row = sq / 8, file = sq % 8, one = sq + step;
  const bool promotes = one / 8 == lastRow;
  if (Board[one] == Empty) {
    if (promotes)
      for (int k = PromoQueen; k <= PromoBishop; ++k) out.push_back(MakeMoveWord(sq, one, k));
    else
      out.push_back(MakeMoveWord(sq, one, Quiet));
    // Nested in the test of the first square, so a pawn blocked directly in front cannot jump over
    // the blocker.
    if (row == startRow && Board[one + step] == Empty) out.push_back(MakeMoveWord(sq, one + step, Quiet));
  }
  for (int df : {-1, 1}) {
    // Without the file test a capture would wrap round the edge: from a4 (32) the square ahead is
    // 24, and 24 - 1 = 23 is h6.
    if (!OnBoard(one / 8, file + df)) continue;
    const int to = one + df;
    if (Board[to] != Empty && SideOf(Board[to]) != side) {
      if (promotes)
        for (int k = CapturePromoQueen; k <= CapturePromoBishop; ++k) out.push_back(MakeMoveWord(sq, to, k));
      else
        out.push_back(MakeMoveWord(sq, to, Capture));
    } else if (Board[to] == Empty && EpSquare != 0 && to == EpSquare) {
      // Zero can mean "no en passant" because square 0 is a8, which no double push passes over.
      // Whether removing both pawns exposes the king is settled later by LeavesKingSafe.
      out.push_back(MakeMoveWord(sq, to, EnPassant));
    }
  }
}

inline void AddTarget(std::vector<Move>& out, int from, int to, int side) {
  if (Board[to] == Empty)
    out.push_back(MakeMoveWord(from, to, Quiet));
  else if (SideOf(Board[to]) != side)
    out.push_back(MakeMoveWord(from, to, Capture));
}

inline void AddSteps(std::vector<Move>& out, int sq, int side, const int (*steps)[2], int count) {
  for (int i = 0; i < count; ++i) {
    const int r = sq / 8 + steps[i][0], f = sq % 8 + steps[i][1];
    if (OnBoard(r, f)) AddTarget(out, sq, r * 8 + f, side);
  }
}

inline void AddRays(std::vector<Move>& out, int sq, int side, const int (*rays)[2]) {
  for (int d = 0; d < 4; ++d) {
    for (int r = sq / 8 + rays[d][0], f = sq % 8 + rays[d][1]; OnBoard(r, f); r += rays[d][0], f += rays[d][1]) {
      // The target is added before the blocker test, so the first occupied square still yields a
      // capture if an enemy stands there, and the ray then ends.
      AddTarget(out, sq, r * 8 + f, side);
      if (Board[r * 8 + f] != Empty) break;
    }
  }
}

inline void AddCastlings(std::vector<Move>& out, int side) {
  const int back = side == White ? 56 : 0, them = side ^ 1;
  const Piece king = side == White ? WhiteKing : BlackKing, rook = side == White ? WhiteRook : BlackRook;
  const CastleRights shortRight = side == White ? CastleRightWhiteShort : CastleRightBlackShort;
  const CastleRights longRight = side == White ? CastleRightWhiteLong : CastleRightBlackLong;
  if (Board[back + 4] != king) return;
  auto empty = [&](int f) { return Board[back + f] == Empty; };
  // Asked with the king still at home. It may shield a square behind it from a rook on the back
  // row, but then its own square is attacked and safe(4) already forbids castling.
  auto safe = [&](int f) { return !Attacked(Board, back + f, them); };
  if ((Castling & shortRight) && Board[back + 7] == rook && empty(5) && empty(6) && safe(4) && safe(5) && safe(6))
    out.push_back(side == White ? MoveCastleWhiteShort : MoveCastleBlackShort);
  // The b-file square must be empty for the rook to pass but may be attacked, because the king
  // crosses only the d-file square.
  if ((Castling & longRight) && Board[back] == rook && empty(1) && empty(2) && empty(3) && safe(4) && safe(3) &&
      safe(2))
    out.push_back(side == White ? MoveCastleWhiteLong : MoveCastleBlackLong);
}

// The legal moves of the side to move, sorted by move word.
inline std::vector<Move> LegalMoves() {
  const int side = SideToMove;
  std::vector<Move> pseudo;
  for (int sq = 0; sq < 64; ++sq) {
    const Piece p = Board[sq];
    // The Empty test has to come first, as SideOf means nothing for an empty square.
    if (p == Empty || SideOf(p) != side) continue;
    switch (TypeOf(p)) {
      case 1: AddPawnMoves(pseudo, sq, side); break;
      case 2: AddSteps(pseudo, sq, side, KnightSteps, 8); break;
      case 3: AddRays(pseudo, sq, side, BishopRays); break;
      case 4: AddRays(pseudo, sq, side, RookRays); break;
      case 5: AddRays(pseudo, sq, side, BishopRays); AddRays(pseudo, sq, side, RookRays); break;
      default: AddSteps(pseudo, sq, side, KingSteps, 8); break;
    }
  }
  AddCastlings(pseudo, side);
  std::vector<Move> legal;
  // Each candidate is tried on a copy of the board, so the engine's position is left untouched. An
  // empty result means checkmate or stalemate.
  for (Move m : pseudo)
    if (LeavesKingSafe(m, side)) legal.push_back(m);
  std::sort(legal.begin(), legal.end());
  return legal;
}

}  // namespace reference

}  // namespace movegentest
